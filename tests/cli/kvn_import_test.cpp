/*
 * Imports small KVN files with the velmora program and checks what it prints and what the project
 * then lists. The fixture makes the project and both code tables anew for each test, which adds
 * its own day1.kvn and options. A record's code is looked up in the .sym table and its values in
 * the .rpt table; the texts found join the record's own description, and linework reads the result
 * for figures. The later tests cover records, table lines and whole files that are refused.
 */
#include "support/kvn_lines.h"
#include "support/program.h"

namespace qorv {
namespace {

using test::kvnLine;
using test::kvnValues;
using test::symLine;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class KvnImport : public test::ProgramTest {
protected:
    KvnImport() {
        ok("project create site --units foot");
        folder.write("codes.sym", symLine(1, "----", "WALL") + symLine(2, "A3--", "TREE"));
        folder.write("codes.rpt", "A 01 OAK\n3    TRUNK xx.x' DIA\n");
    }
};

TEST_F(KvnImport, CodesBecomeNamesDescriptionsPropertiesAndFigures) {
    folder.write("day1.kvn", ":job\n# crew 2\n" + kvnLine(1, 1, kvnValues(5, 0, 0, 0), "EDGE") +
                                 kvnLine(2, 2, kvnValues(1, 150, 0, 0), "OLD") + kvnLine(3, 1, "     12x") +
                                 kvnLine(4, 1, kvnValues(5, 0, 0, 705)) + kvnLine(5, 9, "", "BOLT"));
    // As each text starts in a comment, WALL EDGE opens no figure; what follows the | is read as
    // codes, and points 1 and 4 make WALL-G1.
    ok("codeset create KVN --escape '|' --start-in-comment yes");
    ok("codeset use KVN");
    ok("settings --user set RPTFileName " + (folder / "codes.rpt").string());

    const test::ProgramResult result = velmora("-C site import day1.kvn --format kvn --sym codes.sym --linework");
    EXPECT_EQ(result.out, "Imported 4 points from day1.kvn; 1 line rejected\nMade 1 figure from 4 points\n");
    EXPECT_THAT(result.err, AllOf(HasSubstr("day1.kvn, line 5 was left out: it has \"12x\""),
                                  HasSubstr("line 7: point 5 has the code 9")));
    EXPECT_THAT(ok("-C site point list --csv"),
                AllOf(HasSubstr("1,101.0000,200.0000,10.000,WALL EDGE |WALL-G1 B,WALL1\n"),
                      HasSubstr("\"TREE OLD,OAK,TRUNK 1.5' DIA\",TREE2\n"), HasSubstr(",WALL |WALL-G1,WALL4\n"),
                      HasSubstr(",BOLT,5\n")));
    // The values of point 2 begin with 1 and 150: 1 finds OAK, and 150 fills xx.x as 1.5.
    EXPECT_EQ(ok("-C site property get point 2 KVN/Comment"), "OLD,OAK,TRUNK 1.5' DIA\n");
    EXPECT_EQ(ok("-C site property get point 1 CgPoint.DTMAttribute"), "feature\n");
    EXPECT_EQ(ok("-C site property get point 4 CgPoint.DTMAttribute"), "ground\n");
    EXPECT_THAT(ok("-C site figure list --csv"), HasSubstr("\nWALL-G1,"));
    EXPECT_THAT(ok("-C site group list --csv"), HasSubstr("day1,"));
}

TEST_F(KvnImport, ACancelFailsAndKeepsThePointsBeforeIt) {
    // The second record repeats number 1 and stops the import, so WALL1 stays and point 2 is never
    // added.
    folder.write("day1.kvn", kvnLine(1, 1, "") + kvnLine(1, 1, "") + kvnLine(2, 1, ""));
    EXPECT_THAT(fails("-C site import day1.kvn --format KVN --sym codes.sym --on-conflict cancel"),
                HasSubstr("stopped at a conflict"));
    EXPECT_THAT(ok("-C site point list --csv"), AllOf(HasSubstr("WALL1"), Not(HasSubstr("WALL2"))));
}

TEST_F(KvnImport, ALineThatHoldsANulIsLeftOutAsInAnyOtherPointFile) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL and the EE after it; as a C string the literal would end at TR.
    folder.write("day1.kvn", kvnLine(1, 1, "", "TR\0EE"s) + kvnLine(2, 1, "", "OK"));
    const test::ProgramResult result = velmora("-C site import day1.kvn --format KVN --sym codes.sym");
    EXPECT_EQ(result.out, "Imported 1 point from day1.kvn; 1 line rejected\n");
    EXPECT_THAT(result.err, HasSubstr("day1.kvn, line 1 was left out: it holds a NUL byte, which is not text"));
    const std::string points = ok("-C site point list --csv");
    EXPECT_THAT(points, AllOf(HasSubstr(",WALL OK,"), Not(HasSubstr("TR"))));
}

TEST_F(KvnImport, ALineOfACodeTableThatHoldsANulIsLeftOutWithAWarning) {
    using namespace std::string_literals;
    folder.write("nul.sym", symLine(1, "----", "WA\0LL"s) + symLine(2, "A3--", "TREE"));
    folder.write("nul.rpt", "A 01 O\0AK\n3    TRUNK xx.x' DIA\n"s);
    folder.write("day1.kvn", kvnLine(1, 1, "", "EDGE") + kvnLine(2, 2, kvnValues(1, 150, 0, 0), "OLD"));
    ok("settings --user set RPTFileName " + (folder / "nul.rpt").string());
    const test::ProgramResult result = velmora("-C site import day1.kvn --format KVN --sym nul.sym");
    EXPECT_EQ(result.out, "Imported 2 points from day1.kvn\n");
    EXPECT_THAT(result.err, AllOf(HasSubstr("nul.sym, line 1 was left out: it holds a NUL byte, which is not text"),
                                  HasSubstr("nul.rpt, line 1 was left out: it holds a NUL byte")));
    const std::string points = ok("-C site point list --csv");
    EXPECT_EQ(points.find('\0'), std::string::npos) << points;
    EXPECT_THAT(points, HasSubstr("\"TREE OLD,TRUNK 1.5' DIA\",TREE2\n"));
}

TEST_F(KvnImport, NoPointsOrNoTableIsAFailure) {
    folder.write("day1.kvn", ":job\n# nothing yet\n");
    EXPECT_THAT(fails("-C site import day1.kvn --format KVN"), HasSubstr("holds no points"));
    // The missing table is reported even though the point file holds no points.
    EXPECT_THAT(fails("-C site import day1.kvn --format KVN --dis lost.dis"), HasSubstr("there is no file lost.dis"));
    fails("-C site import day1.kvn --sym codes.sym", 2);
}

}  // namespace
}  // namespace qorv
