/*
 * Runs imports and the commands around them as a user would, from reading and refusing files
 * through conflicts, units, zones and formats to full disks and cancelling. Most cases make a
 * project `site`, write a small file beside it and compare listings before and after. The cases on
 * Ctrl-C do not guess at delays: the program is held by something that the test controls, such as
 * a narrow pipe, a database lock or its standard input, and the key is pressed while it waits.
 * Which message appears then depends on how far the work has come, and each case pins down one
 * such stage.
 */
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/encoding.h"
#include "base/scope.h"
#include "base/text.h"
#include "land/point_file_format.h"
#include "storage/connection.h"
#include "support/paths.h"
#include "support/program.h"
#include "support/sanitizers.h"
#include "support/terminal.h"

namespace qorv {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class Import : public test::ProgramTest {
protected:
    // The project lies in the subfolder `site`, so later commands name it with `-C site`, while
    // the files to import lie beside it and keep short names in the messages.
    void create(const std::string& options = "--units meter") { ok("project create site " + options); }
    std::string points() { return ok("-C site point list --csv"); }
    // The first line of the listing is its header, so an empty project gives 0.
    std::size_t pointCount() { return splitLines(points()).size() - 1; }
};

TEST_F(Import, GoodLinesComeInAndBadOnesAreNamed) {
    create();
    folder.write(
        "day1.csv",
        "\xEF\xBB\xBF# crew 2\r\n1,100.5,200.25,10,EP B\r\n\r\n2, 101 ,201,,\"WALL, \"\"old\"\"\"\r\n"
        "3,abc,202,10,X\nBM1,103,203,12,bolt, in kerb\n5\t104  204 13 TREE 6\"\n6,nan,1,1\n7,1\n600000000,1,1\n");
    const test::ProgramResult result = velmora("-C site import day1.csv");
    // Rejected lines alone do not make the import fail, as long as some points came in.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "Imported 4 points from day1.csv; 4 lines rejected\n");
    EXPECT_THAT(result.err, AllOf(HasSubstr("day1.csv, line 5 was left out: the northing \"abc\""),
                                  HasSubstr("line 9 was left out: it has no easting"), HasSubstr("line 10")));
    EXPECT_THAT(
        points(),
        AllOf(HasSubstr("1,100.5000,200.2500,10.000,EP B,"), HasSubstr("2,101.0000,201.0000,,\"WALL, \"\"old\"\"\","),
              HasSubstr("\"bolt, in kerb\",BM1"), HasSubstr("5,104.0000,204.0000,13.000,\"TREE 6\"\"\",")));
    // The import puts its points in a group named after the file without its extension.
    EXPECT_THAT(ok("-C site group list --csv"), HasSubstr("day1"));
}

TEST_F(Import, AfterTwentyWarningsOfAKindOnlyTheirCountIsShown) {
    create();
    std::string lines = "1,0,0,0,CP\n";
    // The numbers 2 to 26 give 25 bad northings and 25 conflicts with point 1. Each kind shows 20
    // warnings and counts the other 5, which makes 2 * 20 + 2 = 42 lines.
    for (int line = 2; line <= 26; ++line) lines += fmt::format("{0},x,0,0\n1,{0},0,0\n", line);
    folder.write("day1.csv", lines);
    const test::ProgramResult result = velmora("-C site import day1.csv");
    EXPECT_EQ(std::ranges::count(result.err, '\n'), 2 * 20 + 2) << result.err;
    EXPECT_THAT(result.err, AllOf(HasSubstr("warning: 5 more warnings not shown (point import)\n"),
                                  HasSubstr("warning: 5 more warnings not shown (conflicts)\n")));
}

TEST_F(Import, AFileWithoutPointsFailsAndLeavesNoEvent) {
    create();
    folder.write("empty.csv", "");
    // The length is given because a string made from the bare literal would end at the NUL.
    folder.write("binary.csv", std::string("1,2,3\0\1", 7));
    folder.write("words.csv", "point,north,east\n");
    // The first of these files is never written.
    for (const std::string file : {"missing.csv", "empty.csv", "binary.csv", "words.csv"}) {
        EXPECT_THAT(fails("-C site import " + file), HasSubstr(file));
    }
    EXPECT_THAT(fails("-C site import words.csv --format XYZ"), HasSubstr("format list"));
    // This format gives latitudes and longitudes, which a project without a zone has no way to
    // place.
    EXPECT_THAT(fails("-C site import words.csv --format PLLZD"), HasSubstr("zone"));
    // The literal is cut after each NUL because `\0` followed by a digit would be read as one
    // longer octal escape. The 12 bytes are the mark and five characters of two bytes each.
    folder.write("notepad.csv", std::string("\xFF\xFE"
                                            "1\0,\0"
                                            "2\0,\0"
                                            "3\0",
                                            12));
    EXPECT_THAT(fails("-C site import notepad.csv"), HasSubstr("notepad.csv is UTF-16 text; save it as UTF-8"));
    // Only the header remains, so no failed import left an event.
    EXPECT_EQ(splitLines(ok("-C site event list --csv")).size(), 1u);
}

// Each file is judged before any is read, and a file whose digits and separators have a NUL in every second byte is
// UTF-16 with or without its mark, whatever letters of other scripts it holds.
TEST_F(Import, AFileOfUTF16WithoutItsMarkIsRefusedBeforeAnyFileIsRead) {
    create();
    folder.write("ok.csv", "1,10,20,0,A\n");
    folder.write("ok2.csv", "2,11,21,0,B\n");
    // The text carries no mark. Its digits, commas and line ends have NUL as their second byte;
    // the delta, stored as 94 03, has none and must not hide the pattern.
    folder.write("u16.csv", toUtf16Le("3,12,22,0,C\n4,13,23,0,Δ\n"));
    // The bad file stands in the middle: were files judged one at a time, the points of the first
    // would already be in the project.
    EXPECT_THAT(fails("-C site import ok.csv u16.csv ok2.csv"),
                AllOf(HasSubstr("u16.csv is UTF-16 text; save it as UTF-8"), Not(HasSubstr("NUL"))));
    EXPECT_EQ(pointCount(), 0u);
    EXPECT_EQ(splitLines(ok("-C site event list --csv")).size(), 1u);
}

TEST_F(Import, AFileReadOtherwiseThanItsMarkSaysIsNamed) {
    create();
    // The literals are split because a hex escape takes in every hex digit that follows it. The
    // lone E9 is not valid UTF-8, so the text is read as Windows-1252 in spite of its mark, and
    // the valid pair C3 A9 in the same line turns into two letters.
    folder.write("mix.csv",
                 "\xEF\xBB\xBF"
                 "1,10,20,0,plain\n2,11,21,0,mix \xE9 and \xC3\xA9\n");
    folder.write("utf8.csv",
                 "\xEF\xBB\xBF"
                 "3,12,22,0,caf\xC3\xA9\n");
    const test::ProgramResult mixed = velmora("-C site import mix.csv");
    EXPECT_EQ(mixed.exitCode, 0);
    EXPECT_THAT(mixed.err, HasSubstr("mix.csv, line 2 holds a byte that is not UTF-8"));
    EXPECT_THAT(mixed.err, HasSubstr("read as Windows-1252"));
    // A file that agrees with its mark brings no warning.
    EXPECT_EQ(velmora("-C site import utf8.csv").err, "");
    EXPECT_THAT(points(), AllOf(HasSubstr("mix \u00E9 and \u00C3\u00A9"), HasSubstr("caf\u00E9")));
}

TEST_F(Import, ANumberBeyondItsRangeIsToldAsOutOfRange) {
    create();
    folder.write("day.csv", "1,1e308,20,0,A\n2,1e309,20,0,B\n3,-1e999999999999999999999,20,0,C\n4,1x,1,1\n");
    const test::ProgramResult result = velmora("-C site import day.csv");
    // The first fits a double but is no possible coordinate, the second overflows a double, and
    // the exponent of the third is itself too long for an integer. All three are still numbers, so
    // each is called out of range; only `1x` is not a number.
    const std::pair<int, std::string_view> northings[] = {{1, "1e308"}, {2, "1e309"}, {3, "-1e999999999999999999999"}};
    for (const auto& [line, northing] : northings) {
        EXPECT_THAT(result.err, HasSubstr(fmt::format("line {} was left out: the northing \"{}\" is out of range", line,
                                                      northing)));
    }
    EXPECT_THAT(result.err, HasSubstr("line 4 was left out: the northing \"1x\" is not a number"));
    // For a count the two kinds differ: 99999999999 is whole but too large, while 1e309 is not
    // written as a whole number at all. The shell runs these commands, and its `printf` supplies
    // the tab.
    const struct {
        std::string command, message;
    } cases[] = {
        {"-C site import day.csv --offset 99999999999",
         "--offset \"99999999999\" is out of range: it must be a whole number from"},
        {"-C site point add 9 1e309 5", "N 1e309 is out of range: a coordinate or a length lies from"},
        {"-C site point add 9 -1e309 5", "N -1e309 is out of range: a coordinate or a length lies from"},
        {"-C site point add 9 1e308 5", "N 1e308 is out of range: a coordinate or a length lies from"},
        {"-C site point add 9 1x 5", "N must be a number, not \"1x\""},
        {"format add K --columns P,N,E --every 99999999999", "--every \"99999999999\" is out of range"},
        {"format add K --columns P,N,E --every 1e309", "--every must be a whole number, not \"1e309\""},
        // The file of formats parts its fields by tabs: the column that holds one is at fault, not the name.
        {"format add K --columns \"$(printf 'P,N,E,Q\\t1:text')\"",
         "--columns must be a text without a line break, a tab"},
    };
    for (const auto& c : cases) EXPECT_THAT(fails(c.command, 2), HasSubstr(c.message)) << c.command;
}

// Each fault of a format is told as what it is, naming the column at fault; the list of types is the parser's own.
TEST_F(Import, AFormatThatCannotBeAddedSaysWhichColumnIsAtFaultAndWhy) {
    // Taken from the program, so that a new type does not break the expected messages.
    const std::string types = fmt::format("the types are {}", fmt::join(pointFileColumnTypeWords(), ", "));
    // An empty type and one of a single space are told alike, and names are compared after
    // trimming and without regard to case: ` z ` and `Z` are the same column.
    const struct {
        std::string arguments, said;
    } cases[] = {
        {"--columns P,N,E,Z,Depth:number,D", "--columns: there is no type 'number' for the column Depth; " + types},
        {"--columns P,N,E,Depth:bogus", "--columns: there is no type 'bogus' for the column Depth; " + types},
        {"--columns 'P,N,E,Depth: '", "--columns: there is no type '' for the column Depth; " + types},
        {"--columns P,N,E,P", "--columns must name each column once: P comes twice"},
        {"--columns 'P,N,E, z ,Z'", "--columns must name each column once: Z comes twice"},
        {"--columns P,N,E,:length", "--columns: the extra column ':length' needs a name before its colon"},
        {"--columns P,N,E,Q", "--columns: 'Q' is no column; a column is P (number or name), N, E"},
        {"--columns P,N,,E", "--columns has an empty column; a column is P (number or name), N, E"},
        {"--columns P,N,E --delimiter \"$(printf '\\r')\"",
         "--delimiter cannot be the control character \"\\x0D\"; give tab, space or one that can be seen"},
        {"--columns P,N,E --delimiter \"$(printf '\\001')\"", "--delimiter cannot be the control character \"\\x01\""},
        {"--columns P,N,E --delimiter '\"'", "--delimiter cannot be the double quote, which quotes a field"},
        {"--columns P,N,E --delimiter é", "--delimiter must be a character of ASCII, tab or space, not \"é\""},
        {"--columns P,N,E --delimiter ab", "--delimiter must be one character, tab or space, not \"ab\""},
    };
    for (const auto& c : cases)
        EXPECT_THAT(fails("format add K " + c.arguments, 2), testing::StartsWith("velmora: " + c.said));
    EXPECT_EQ(fails("format add ' ' --columns P,N,E", 2), "velmora: a format needs a name\n");
    // None of the refusals above left a format behind.
    EXPECT_THAT(ok("format list --csv"), testing::Not(HasSubstr("\nK,")));
    // Each type that the message offers must also be accepted. The loop leaves a format `Kreal`,
    // which the next check runs into under the name KREAL.
    for (const std::string_view type : pointFileColumnTypeWords())
        ok(fmt::format("format add K{0} --columns P,N,E,Depth:{0}", type));
    EXPECT_THAT(fails("format add KREAL --columns P,N,E"), HasSubstr("names that are taken"));
}

TEST_F(Import, AFormatWithAZoneInAProjectWithoutOneSaysThatNothingIsTransformed) {
    create();
    folder.write("sp.csv", "1,2000000,6000000,0,A\n");
    ok("format add SP --columns P,N,E,Z,D --zone EPSG:2227");
    // The points still come in and the code is 0; the missing zone is only a warning, as there is
    // nothing to transform to.
    const test::ProgramResult result = velmora("-C site import sp.csv --format SP");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.err, HasSubstr("the format SP gives coordinates in EPSG:2227, and the project has no zone"));
    EXPECT_THAT(result.err, HasSubstr("not transformed"));
}

TEST_F(Import, ANulByteSpoilsOnlyItsLine) {
    create();
    // The NUL is appended as a character, since inside a plain literal it would end the string. It
    // stands within the northing of the second line, and the lines on both sides must survive.
    folder.write("day.csv", std::string("1,10,20,0,A\n2,1") + '\0' + "1,21,0,B\n3,12,22,0,C\n");
    const test::ProgramResult result = velmora("-C site import day.csv");
    EXPECT_EQ(result.out, "Imported 2 points from day.csv; 1 line rejected\n");
    EXPECT_THAT(result.err, HasSubstr("day.csv, line 2 was left out: it holds a NUL byte"));
    EXPECT_THAT(points(), AllOf(HasSubstr("\n1,"), HasSubstr("\n3,"), Not(HasSubstr("\n2,"))));
}

TEST_F(Import, OnlyRegularFilesAreRead) {
    create();
    std::filesystem::create_directory(folder / "day");
    folder.write("day/a.csv", "1,10,20,0,A\n");
    // The link has a harmless name, so the refusal has to look at what it leads to.
    std::filesystem::create_symlink("/dev/null", folder / "null.csv");
    const struct {
        std::string command, message;
    } cases[] = {
        {"-C site import day", "day is a folder, not a file; name a file in it"},
        {"-C site import null.csv", "null.csv is a device or a pipe, not a file"},
        {"-C site import /dev/null", "/dev/null is a device or a pipe, not a file"},
        {"-C site settings import day", "day is a folder, not a file"},
        {"-C site settings --user import null.csv", "null.csv is a device or a pipe, not a file"},
        {"-C site property import null.csv", "null.csv is a device or a pipe, not a file"},
        {"-C site run day", "day is a folder, not a file"},
        {"-C site --drawing day drawing list", "day is a folder, not a file"},
        {"-C site --drawing null.csv drawing insert points", "null.csv is a device or a pipe, not a file"},
    };
    for (const auto& c : cases) EXPECT_THAT(fails(c.command), HasSubstr(c.message)) << c.command;
    // The commands that read settings, properties, scripts and drawings share the same refusal,
    // and none of them adds a point.
    EXPECT_EQ(pointCount(), 0U);
}

TEST_F(Import, AFileTooLargeForMemoryIsNamedWithTheReason) {
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves more memory than the limit allows";
    create();
    const std::string before = points();
    const std::string tooLarge = ": it is too large to hold in memory";
    const struct {
        std::string command, file, message;
    } cases[] = {
        {"import huge.csv", "huge.csv", "velmora: cannot read huge.csv" + tooLarge},
        {"property import huge.csv", "huge.csv", "velmora: cannot read huge.csv" + tooLarge},
        {"property import huge.xml", "huge.xml", "velmora: cannot read huge.xml" + tooLarge},
        {"run huge.csv", "huge.csv", "velmora: cannot read huge.csv" + tooLarge},
        {"settings import huge.csv", "huge.csv", "velmora: cannot read huge.csv" + tooLarge},
        {"settings --user import huge.csv", "huge.csv", "velmora: cannot read huge.csv" + tooLarge},
        {"--drawing huge.drawing drawing list", "huge.drawing", "velmora: cannot read huge.drawing" + tooLarge},
        {"project info", "site/Survey.sdxx",
         "site/Survey.sdxx, which holds its extended properties, cannot be read" + tooLarge},
    };
    for (const auto& c : cases) {
        const Path file = folder / c.file;
        // The project's own side file is among the cases, so its contents are kept and written
        // back before the next command needs it. For a file that does not exist yet this is empty.
        const std::string kept = readFile(file).value_or("");
        // Sparse: it takes no room on the disk.
        std::filesystem::resize_file(folder.write(c.file, ""), std::uintmax_t{3} << 30);
        rlimit saved{};
        ::getrlimit(RLIMIT_AS, &saved);
        // The file claims 3 GiB and the address space is limited to half of that, 1.5 GiB, so it
        // cannot be held whole. Only the soft limit is lowered, which lets the test raise it
        // again.
        const rlimit small{std::uintmax_t{3} << 29, saved.rlim_max};
        ::setrlimit(RLIMIT_AS, &small);
        // The child inherits the limit from this process. The lambda confines it to the run of the
        // program, so the checks afterwards have their memory back.
        const test::ProgramResult result = [&] {
            const ScopeExit restore([&] { ::setrlimit(RLIMIT_AS, &saved); });
            return velmora("-C site " + c.command);
        }();
        folder.write(c.file, kept);
        EXPECT_EQ(result.exitCode, 1) << c.command;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.command;
    }
    EXPECT_EQ(points(), before);
}

TEST_F(Import, AFullDiskLeavesTheProjectAsItWas) {
    create();
    folder.write("first.csv", "1,10,20,30,OLD\n");
    ok("-C site import first.csv");
    const std::string before = points() + ok("-C site event list") + ok("-C site group list");
    std::string lines;
    // The numbers 2 to 4999 make 4998 points, far more than the room that the limit leaves.
    for (int number = 2; number < 5000; ++number) lines += fmt::format("{},1,2,3,NEW\n", number);
    folder.write("second.csv", lines);

    folder.write("one.csv", "9000,1,2,3,ONE\n");

    // Acts out a full disk: no file may grow past the present size of the database plus 100,000
    // bytes. The size is taken anew at each call, so the second run has the same room over
    // whatever the database has become.
    const auto importWithLittleRoom = [&](const std::string& files) {
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        const rlimit small{fileStamp(folder / "site/Survey.sqlite")->size + 100'000, saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const ScopeExit restore([&] { ::setrlimit(RLIMIT_FSIZE, &saved); });
        return velmora("-C site import " + files);
    };
    const test::ProgramResult failed = importWithLittleRoom("second.csv");
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_THAT(failed.err, HasSubstr("were not kept"));
    // Nothing claims an import that was not kept.
    EXPECT_EQ(failed.out, "");
    // Points, events and groups are compared together, because a half-undone import could leave an
    // event or an empty group with no points to show for it.
    EXPECT_EQ(points() + ok("-C site event list") + ok("-C site group list"), before);

    // Of several files, each that was saved is told of, and only those.
    const test::ProgramResult partly = importWithLittleRoom("one.csv second.csv");
    EXPECT_EQ(partly.exitCode, 1);
    EXPECT_EQ(partly.out, "Imported 1 point from one.csv\n");
    // Point 1 from the first import and point 9000.
    EXPECT_EQ(pointCount(), 2u);

    // With the limit gone the same file goes in, so the two failures did not spoil the database.
    EXPECT_THAT(ok("-C site import second.csv"), HasSubstr("4,998 points"));
}

TEST_F(Import, EachBuiltInLayoutPlacesItsColumns) {
    create();
    // The numbers leave 3 and 4 free, which the two layouts without a number column then take in
    // turn.
    folder.write("first.csv", "1,0,0,0,A\n2,0,0,0,B\n5,0,0,0,C\n");
    ok("-C site import first.csv");
    // The rows build on each other within one project, so the order of the last two decides which
    // gets 3 and which 4. Layouts with E before N give 200 first, and each must still show
    // northing 100 and easting 200.
    const struct {
        std::string format;
        std::string line;
        std::string shown;
    } cases[] = {
        {"PENZD", "10,200,100,7,kerb", "10,100.0000,200.0000,7.000,kerb,"},
        {"PNEZ", "11 100 200 7", "11,100.0000,200.0000,7.000,,"},
        {"PENZ", "12\t200\t100\t7", "12,100.0000,200.0000,7.000,,"},
        // Points without a number fill the gaps between the numbers in use.
        {"NEZ", "100,200,7", "3,100.0000,200.0000,7.000,,"},
        {"ENZ", "200,100,8", "4,100.0000,200.0000,8.000,,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        folder.write("next.txt", c.line + "\n");
        EXPECT_THAT(ok("-C site import next.txt --format " + c.format), HasSubstr("Imported 1 point"));
        EXPECT_THAT(points(), HasSubstr("\n" + c.shown));
    }
}

TEST_F(Import, AScriptTellsOfItsChangesOnlyOnceTheyAreSaved) {
    create();
    folder.write("one.csv", "1,10,20,30,ONE\n");
    folder.write("two.csv", "2,10,20,30,TWO\n");
    // The lines before the failing one are kept, and said in their order with the results between them.
    const test::ProgramResult result =
        velmora("-C site run -", "import one.csv\npoint list --csv\nimport two.csv\npoint delete 77\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.out, testing::StartsWith("Imported 1 point from one.csv\nnumber,"));
    // The failure itself goes to standard error and adds nothing here.
    EXPECT_THAT(result.out, testing::EndsWith("Imported 1 point from two.csv\n"));
    EXPECT_EQ(pointCount(), 2u);
}

TEST_F(Import, EachConflictDecisionAndItsDeletion) {
    create();
    folder.write("a.csv", "1,10,10,0,OLD\n");
    // The conflict stands on the second line, with a new point on either side of it. Cancelling
    // there therefore keeps point 2 and never reaches point 3.
    folder.write("b.csv", "2,20,20,0,BEFORE\n1,30,30,0,NEW\n3,40,40,0,AFTER\n");
    ok("-C site import a.csv");
    const std::string before = points();

    // Starting from one point, skipping gives 1 + 2 = 3, keeping or renaming 1 + 3 = 4 and
    // cancelling 1 + 1 = 2. An offset of 100 turns number 1 into 101, so no conflict arises.
    const struct {
        std::string options;
        int exitCode;
        std::size_t count;
        std::string shown, warning, said;
    } cases[] = {{"", 0, 3, "AFTER", "b.csv, line 2: there is already a point 1; the new one was skipped\n",
                  "Imported 2 points from b.csv; 1 conflict skipped\n"},
                 {"--on-conflict keep", 0, 4, "1,30.0000", "", "Imported 3 points from b.csv; 1 conflict kept\n"},
                 {"--on-conflict rename", 0, 4, "NEW,1", "there is already a point 1; it is now 1.1\n",
                  "Imported 3 points from b.csv; 1 conflict renamed\n"},
                 // A failure tells on standard error alone what it kept.
                 {"--on-conflict cancel", 1, 2, "BEFORE",
                  "there is already a point 1; the import stopped there\nvelmora: the import of b.csv stopped at a "
                  "conflict; 1 point before it stays, and 'velmora -C site event delete ",
                  ""},
                 {"--offset 100", 0, 4, "101,30.0000", "", "Imported 3 points from b.csv\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const test::ProgramResult result = velmora("-C site import b.csv " + c.options);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.out, c.said);
        // Every text contains the empty one, so the cases without a warning need a check of their
        // own.
        if (c.warning.empty())
            EXPECT_THAT(result.err, Not(HasSubstr("warning")));
        else
            EXPECT_THAT(result.err, HasSubstr(c.warning));
        EXPECT_EQ(pointCount(), c.count);
        EXPECT_THAT(points(), HasSubstr(c.shown));
        const std::string events = ok("-C site event list --csv");
        // The last event listed is the import just made, and its first field is its id. Deleting
        // it must bring back exactly the earlier points, which also gives the next case the same
        // start.
        ok("-C site event delete " + std::string(split(splitLines(events).back(), ',')[0]));
        EXPECT_EQ(points(), before);
    }
}

TEST_F(Import, AGroupTakenOverHoldsOnlyTheNewFilesPoints) {
    // The three files differ only in their folder, so each import claims the same group, `site`.
    folder.write("old/site.csv", "1,0,0,0,a\n2,1,1,0,b\n");
    folder.write("new/site.csv", "1,5,5,0,new1\n3,2,2,0,c\n");
    folder.write("again/site.csv", "1,5,5,0,new1\n2,2,2,0,b\n");
    const struct {
        std::string file, options, members;
    } cases[] = {
        {"new/site.csv", "--on-conflict keep", "1\n3\n"},
        {"new/site.csv", "--on-conflict skip", "3\n"},
        {"new/site.csv", "--on-conflict rename", "1.1\n3\n"},
        // Every point is skipped, and the group still leaves the earlier file.
        {"again/site.csv", "--on-conflict skip", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " " + c.options);
        // A new project for each case, since the group of an earlier one would change the members.
        std::filesystem::remove_all(folder / "site");
        create();
        ok("-C site import old/site.csv");
        ok("-C site import " + c.file + " " + c.options);
        // Point 2 came with the old file only, so it is in none of these lists. Under `skip` point
        // 1 stays with the old file, and 3 is the only new member.
        EXPECT_EQ(ok("-C site group show site"), c.members);
        const std::string events = ok("-C site event list --csv");
        // Deleting the second import removes the group altogether; it does not go back to the
        // first file.
        ok("-C site event delete " + std::string(split(splitLines(events).back(), ',')[0]));
        EXPECT_THAT(ok("-C site group list --csv"), Not(HasSubstr("site")));
    }
}

// A point without a number takes the lowest that no point has and no line of the file gives, in the file's numbering.
TEST_F(Import, APointWithoutANumberTakesOneThatTheFileDoesNotGive) {
    // The point without a number stands before the line that gives 2. Counting on from 1 would
    // hand it that number and make a conflict with the next line, so it has to get 3.
    folder.write("fence.csv", "1,0,0,0,FENCE B\n,5,5,5,TREE\n2,10,0,0,FENCE E\n");
    // The high number must not draw the other after it: the lowest free number is 1.
    folder.write("top.csv", "536870911,1,1,1,TOP\n,7,7,7,TREE\n");
    const struct {
        std::string import, points;
    } cases[] = {
        {"fence.csv --linework", "1,0.0000,0.0000,0.000,FENCE B,\n2,10.0000,0.0000,0.000,FENCE E,\n3,5.0000,5.0000"},
        {"fence.csv --linework --on-conflict rename", "2,10.0000,0.0000,0.000,FENCE E,\n3,5.0000,5.0000"},
        {"fence.csv --linework --offset 1000", "1002,10.0000,0.0000,0.000,FENCE E,\n1003,5.0000,5.0000"},
        {"top.csv", "1,7.0000,7.0000,7.000,TREE,\n536870911,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.import);
        std::filesystem::remove_all(folder / "site");
        create();
        const test::ProgramResult result = velmora("-C site import " + c.import);
        // A clash between a given and an assigned number would show here as a warning.
        EXPECT_EQ(result.err, "");
        if (c.import.find("--linework") != std::string::npos) {
            // The tree counts among the points looked at, although only the two fence points form
            // the figure.
            EXPECT_THAT(result.out, HasSubstr("Made 1 figure from 3 points\n"));
        }
        EXPECT_THAT(points(), HasSubstr(c.points));
    }
}

TEST_F(Import, PointsKeptUnderOneNumberAreToldApartByTheirIds) {
    create();
    folder.write("a.csv", "1,10,10,0,OLD\n");
    folder.write("b.csv", "1,30,30,0,NEW\n");
    // Keeping both leaves two rows with the number 1, which only their ids tell apart.
    ok("-C site run -", "import a.csv\nimport b.csv --on-conflict keep\n");

    const std::string named = fails("-C site point show 1");
    EXPECT_THAT(named, testing::MatchesRegex(
                           "velmora: the number 1 names 2 points, with the ids [0-9]+ \\(from a\\.csv\\) and [0-9]+ "
                           "\\(from b\\.csv\\); name one of them with --id ID\n"));
    // The commands that write refuse an ambiguous number in the same words as the one that shows
    // it, so none of them picks a row by chance.
    EXPECT_EQ(fails("-C site point edit 1 --description CHANGED"), named);
    ok("-C site property define point Owner --type text");
    EXPECT_EQ(fails("-C site property set point 1 Owner Town"), named);
    // Cuts out the digits between the last "and " and " (from b". It relies on the shape of the
    // message that the expression above has just checked.
    const std::string newer = named.substr(named.rfind("and ") + 4, named.rfind(" (from b") - named.rfind("and ") - 4);

    // Each writes its own row, whichever is the older.
    ok("-C site point edit 1 --id " + newer + " --description CHANGED");
    // The older row must still say OLD: the id, and not the number, has to choose the row that is
    // written.
    EXPECT_THAT(points(),
                AllOf(HasSubstr("1,10.0000,10.0000,0.000,OLD,"), HasSubstr("1,30.0000,30.0000,0.000,CHANGED,")));
    EXPECT_THAT(ok("-C site point show 1 --id " + newer), HasSubstr("CHANGED"));
    ok("-C site property set point 1 --id " + newer + " Owner Town");
    EXPECT_EQ(ok("-C site property get point 1 --id " + newer + " Owner"), "Town\n");
    // An id is accepted only together with the point that it belongs to.
    EXPECT_THAT(fails("-C site point show 1 --id 99999"), HasSubstr("point 1 has no id 99999"));
}

TEST_F(Import, FeetBecomeMetersInCoordinatesAndExtraColumns) {
    create("--units us-foot");
    // A US survey foot is 1200/3937 m, so 3937 feet are exactly 1200 m, 39.37 feet are 12 m and
    // the depth of 3.937 feet is 1.2 m.
    folder.write("mh.txt", "1;3937;7874;39.37;3.937;cast iron;yes;MH\n2;0;0;0;unknown;;0;MH\n");
    // The semicolon is quoted to keep the shell from ending the command there. The import names
    // the format in lower case, which has to find it all the same.
    ok("format add Manholes --delimiter ';' --columns P,N,E,Z,Depth:length,Lid:text,Open:boolean,D");
    ok("-C site import mh.txt --format manholes");
    // From here on the values are shown in metres, so the checks see the stored lengths and not
    // the feet that were typed.
    ok("-C site settings set DistanceUnit 2");
    EXPECT_THAT(points(), HasSubstr("1,1200.0000,2400.0000,12.000,MH"));
    EXPECT_THAT(ok("-C site property get point 1 Depth"), HasSubstr("1.2"));
    EXPECT_EQ(ok("-C site property get point 1 Lid"), "cast iron\n");
    // "unknown" is no length, so the property has no value, yet the point itself was imported.
    EXPECT_EQ(trim(ok("-C site property get point 2 Depth")), "");
}

TEST_F(Import, AnExtraValueThatCannotBeReadIsLeftOut) {
    create();
    // 12.0 is a whole number in effect and is kept as 12, while 12.5 is not. "7 pipes" is refused
    // as a whole and not cut to 7, and the blanks around -3 do no harm. Any number but 0 serves as
    // true, so 2 does, and "maybe" gives no value.
    folder.write("counts.txt",
                 "1,0,0,12,Y\n2,0,0,12.0,off\n3,0,0,n/a,maybe\n4,0,0,99999999999,2\n"
                 "5,0,0,7 pipes,No\n6,0,0, -3 ,\n7,0,0,12.5,y\n");
    ok("format add Counts --columns P,N,E,Pipes:integer,Open:boolean");
    ok("-C site import counts.txt --format counts");
    const struct {
        int point;
        std::string pipes, open;
    } cases[] = {{1, "12", "true"}, {2, "12", "false"}, {3, "", ""},    {4, "", "true"},
                 {5, "", "false"},  {6, "-3", ""},      {7, "", "true"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        // An extra value is judged by itself: point 7 loses its count but keeps the answer beside
        // it.
        EXPECT_EQ(trim(ok(fmt::format("-C site property get point {} Pipes", c.point))), c.pipes);
        EXPECT_EQ(trim(ok(fmt::format("-C site property get point {} Open", c.point))), c.open);
    }
}

// A value that its property's type does not hold is never stored, by `property set` nor by a column of an import, which
// names the line and the value, keeps the point and the line's other values.
TEST_F(Import, AValueOutsideItsTypeIsRefusedByEveryWriter) {
    create();
    // Several of the inside values are the bounds themselves, such as -90, 180 and 1e12, so the
    // bounds belong to the range. The limit of an area, 4e24, is that of a square reaching from
    // -1e12 to 1e12 both ways.
    const struct {
        const char *name, *type, *outside, *said, *inside, *shown;
    } cases[] = {
        {"Lat", "latitude", "91", "out of the range of a latitude, -90.000 to 90.000 degrees", "-90", "-90.00000000"},
        {"Lon", "longitude", "-181", "a longitude, -180.000 to 180.000 degrees", "180", "180.00000000"},
        {"Turn", "angle", "400", "an angle, -360.000 to 360.000 degrees", "-360", "-360.0000"},
        {"Bearing", "azimuth", "-400", "an angle", "359", "359.0000"},
        {"Depth", "length", "2e12", "a coordinate or a length, -1e12 to 1e12 metres", "1e12", "1000000000000.000"},
        {"Invert", "elevation", "-2e12", "a coordinate or a length", "-3", "-3.000"},
        {"Lot", "area", "5e24", "an area, -4e24 to 4e24 square metres", "12", "12.000"},
        {"Fill", "volume", "-1e37", "a volume", "8", "8.000"},
        {"Pipes", "integer", "99999999999", "not a whole number", "7", "7"},
        {"Grade", "real", "1e309", "not a number", "1e308", "1e+308"},
    };
    std::string columns = "P,N,E";
    std::string outside = "1,0,0";
    std::string inside = "2,0,0";
    std::string gets;
    for (const auto& c : cases) {
        columns += fmt::format(",{}:{}", c.name, c.type);
        outside += fmt::format(",{}", c.outside);
        inside += fmt::format(",{}", c.inside);
        gets += fmt::format("property get point 1 {0}\nproperty get point 2 {0}\n", c.name);
    }
    ok("format add Every --columns " + columns);
    folder.write("every.csv", outside + '\n' + inside + '\n');
    const test::ProgramResult imported = velmora("-C site import every.csv --format Every");
    EXPECT_EQ(imported.exitCode, 0);
    EXPECT_THAT(imported.out, HasSubstr("Imported 2 points"));
    std::string expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_THAT(imported.err,
                    HasSubstr(fmt::format("every.csv, line 1: the {} \"{}\" was left out: it is ", c.name, c.outside)));
        EXPECT_THAT(imported.err, HasSubstr(c.said));
        // For each type the first point answers with an empty line and the second with its value.
        expected += fmt::format("\n{}\n", c.shown);
        // Typed on the command line, the same value is a fault of the arguments and gives code 2,
        // whereas the import warns and goes on.
        EXPECT_EQ(velmora(fmt::format("-C site property set point 1 {} {}", c.name, c.outside)).exitCode, 2);
    }
    EXPECT_THAT(imported.err, Not(HasSubstr("line 2")));
    // Read back after both writers have tried, so an empty answer for point 1 speaks for the
    // import and for `property set`.
    EXPECT_EQ(ok("-C site run -", gets), expected);
}

TEST_F(Import, AnAngleIsReadInTheUnitOfTheDrawing) {
    create();
    folder.write("turns.txt", "1,0,0,90\n2,0,0,-45.5\n");
    ok("format add Turns --columns P,N,E,Turn:angle");
    ok("-C site import turns.txt --format turns");
    // The file holds decimal degrees. Half a degree is 30 minutes, so -45.5 is shown as -45.3000.
    EXPECT_EQ(ok("-C site property get point 1 Turn"), "90.0000\n");
    // Shown in degrees, minutes and seconds.
    EXPECT_EQ(ok("-C site property get point 2 Turn"), "-45.3000\n");
}

TEST_F(Import, OtherZonesAndGeographicPositionsAreTransformed) {
    // 6 degrees east lies three degrees from the central meridians of both zones, 3 and 9 degrees
    // east. That is why the two eastings, 705928.9189 and 294071.0811, add up to 1,000,000.
    create("--zone EPSG:32631");
    // By cs2cs, 52 N 6 E is (5765288.2549, 705928.9189) in UTM 31 and mirrored about 500 km east in UTM 32.
    folder.write("utm32.csv", "1,5765288.2549,294071.0811,5,A\n2,1e11,1e11,0,FAR\n");
    folder.write("gps.csv", "3,52,6,5,B\n");
    ok("format add UTM32 --columns P,N,E,Z,D --zone EPSG:32632");
    // The second point lies far outside what the zone can transform, so its line is left out while
    // the first still comes in.
    EXPECT_THAT(velmora("-C site import utm32.csv --format UTM32").err, HasSubstr("line 2 was left out"));
    ok("-C site import gps.csv --format PLLZD");
    // Point 1 came from the neighbouring zone and point 3 from a latitude and longitude, yet both
    // must land on the same spot.
    EXPECT_THAT(points(), AllOf(HasSubstr("1,5765288.2549,705928.919"), HasSubstr("3,5765288.2549,705928.9189,5.000"),
                                Not(HasSubstr("FAR"))));
}

TEST_F(Import, LatitudesAndLongitudesShowInTheAngleUnitAndPrecisionOfTheProject) {
    create("--zone EPSG:32631");
    folder.write("gps.csv", "3,52.5123456,-6.25,5,B\n");
    ok("-C site import gps.csv --format PLLZD");
    // 0.5123456 degrees are 30 minutes and 44.444 seconds. The precision counts the digits after
    // the point, minutes and seconds included: four digits give 52.3044 and six give 52.304444. In
    // decimal degrees five digits give 52.51235.
    const struct {
        const char *angleUnit, *precision, *shown;
    } cases[] = {
        {"1", "4", "Latitude     52.3044\nLongitude    -6.1500\n"},
        {"1", "6", "Latitude     52.304444\nLongitude    -6.150000\n"},
        {"3", "5", "Latitude     52.51235\nLongitude    -6.25000\n"},
    };
    for (const auto& c : cases) {
        ok(fmt::format("-C site settings set AngleUnit {}", c.angleUnit));
        ok(fmt::format("-C site settings set LatLongPrecision {}", c.precision));
        EXPECT_THAT(ok("-C site point show 3"), HasSubstr(c.shown));
    }
}

TEST_F(Import, AFormatThinsTheFileAndCanTakeCodesFromItsColumns) {
    create();
    folder.write("scan.csv", "1,0,EP,B,kerb\n2,0\n3,0\n4,0,EP,,\n5,0\n6,0\n7,0\n");
    // Every third line means 1, 4 and 7, and the limit of two stops before the last. The format
    // has no number column, so the points are numbered 1 and 2.
    ok("format add Scan --columns N,E,Code:text,Command:text,D --every 3 --max 2");
    const Path profile = Path(std::getenv("VELMORA_HOME")) / "profile.ini";
    // Appends to the profile instead of replacing it, so that any settings already there stay. The
    // pattern `Sc*` has to match the name of the format for its columns to be combined.
    ASSERT_TRUE(replaceFile(
        profile,
        readFile(profile).value_or("") +
            "[QorvSvPointImportController]\nCombineFieldsPointFormatFilter=Sc*\nCombineFields=Code,Command\n"));
    ok("-C site import scan.csv --format Scan");
    EXPECT_THAT(splitLines(points()).size(), 3u);
    // The named columns are joined by a space and set before the description with a slash: EP, B
    // and kerb become "EP B/kerb". Where the others are empty, neither the space nor the slash is
    // left over.
    EXPECT_THAT(points(), AllOf(HasSubstr("1,1.0000,0.0000,,EP B/kerb,"), HasSubstr("2,4.0000,0.0000,,EP,")));
}

/// Runs `velmora` with `arguments` and presses Ctrl-C once its standard error shows `cue`, or sends `signal` in its
/// place; once it has answered, the key is pressed `presses` times in all. Gives what it wrote; the exit code is -1 for
/// a program that a signal ended.
/// The error goes through a pipe of one page, read no further than the cue before the key is pressed: a program that
/// writes more than a page after the cue is held in that write until the key is down, however fast it runs.
test::ProgramResult interruptAt(const test::TempFolder& folder, const std::vector<std::string>& arguments,
                                std::string_view cue, int signal = SIGINT, int presses = 1) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("cannot make a pipe");
    // A pipe on Linux usually holds 64 KiB, which could take in all the warnings and let the
    // program run on before the key is pressed.
    if (::fcntl(pipeEnds[1], F_SETPIPE_SZ, 4096) < 0) throw std::runtime_error("cannot narrow the pipe");
    const Path output = folder / "interrupted.out";
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::dup2(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        ::close(pipeEnds[0]);
        // The child has to become the program here; were it to return, it would run the rest of
        // the test a second time.
        test::becomeProgram(folder, arguments);
    }
    ::close(pipeEnds[1]);
    // The parent has closed its own writing end by now. With that end open the loop below would
    // never see the end of the pipe.
    std::string err;
    bool pressed = false;
    // The first press goes out at the cue and is not counted here.
    int morePresses = presses - 1;
    char chunk[256];
    for (ssize_t size; (size = ::read(pipeEnds[0], chunk, sizeof chunk)) != 0;) {
        if (size < 0) {
            // A signal that interrupts the read is no error; the read is simply tried again.
            if (errno == EINTR) continue;
            break;
        }
        err.append(chunk, static_cast<std::size_t>(size));
        // Searches all that has been read so far, since the cue may be split between two chunks.
        // It is pressed once only, whatever follows.
        if (!pressed && err.find(cue) != std::string::npos) pressed = ::kill(child, signal) == 0;
        // Presses that come together are one signal.
        if (pressed && morePresses > 0 && err.find("a second Ctrl-C stops at once\n") != std::string::npos) {
            // These wait for the answer to the first press. Sent earlier, they could merge with it
            // while it is still pending, and the program would see a single press.
            for (; morePresses > 0; --morePresses) static_cast<void>(::kill(child, signal));
        }
    }
    ::close(pipeEnds[0]);
    // Reading has gone on to the end of the pipe, so the program was never left blocked in a write
    // before it is waited for.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(pressed) << err;
    // A program cancelled by one press still ends by itself, with code 1. After a second press or
    // another signal it may end by the signal, which the caller judges.
    if (signal == SIGINT && presses <= 1) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << err;
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(output).value_or(""), err};
}

/// A day of points whose first wrong code, "code RP", is the cue. The warnings after it, long with their figure names,
/// fill the pipe, so the key is down before the linework can pass its next look at the keyboard.
void writeDayWithWrongCodes(const test::TempFolder& folder) {
    std::string day;
    // Twenty warnings of a kind are shown at most, and with names of 500 letters those alone take
    // over 10,000 bytes, more than twice what the pipe holds.
    const std::string longName(500, 'W');
    for (int number = 1; number <= 30; ++number)
        day += fmt::format("{},{},0,0,F{}{} B RP999999 E\n", number, number, number, longName);
    // Plain points up to 3000 carry the linework past several thousandth points, where it looks at
    // the key.
    for (int number = 31; number <= 3000; ++number)
        day += fmt::format("{},{},{},0,TREE\n", number, number % 1000, number / 1000);
    folder.write("day.csv", day);
}

TEST_F(Import, CtrlCDuringTheLineworkLeavesTheProjectAsItWas) {
    create();
    writeDayWithWrongCodes(folder);

    // By the time the warnings appear the points have been read, so the cancel has to undo the
    // import and not just the figures.
    const test::ProgramResult cancelled =
        interruptAt(folder, {"-C", "site", "import", "day.csv", "--linework"}, "code RP");
    EXPECT_THAT(cancelled.err, HasSubstr("velmora: the import of day.csv was cancelled; nothing of it was kept"));
    // Standard error tells of the cancel, whichever part of the work saw the key.
    EXPECT_EQ(cancelled.out, "");
    EXPECT_EQ(pointCount(), 0U);
    EXPECT_EQ(splitLines(ok("-C site event list --csv")).size(), 1U);

    // A run of its own over all points gives back the figures of the run before.
    folder.write("fence.csv", "900001,0,0,0,FENCE B\n900002,0,9,0,FENCE E\n");
    // This figure exists before the run that is cancelled, and 3000 points with wrong codes are
    // then added without linework.
    ok("-C site import fence.csv --linework");
    ok("-C site import day.csv");
    EXPECT_THAT(interruptAt(folder, {"-C", "site", "linework"}, "code RP").err,
                HasSubstr("velmora: linework was cancelled; the figures are as they were"));
    // A run over all points replaces the figures, so a cancel that kept the half-done work would
    // have lost this one.
    EXPECT_THAT(ok("-C site figure list --csv"), HasSubstr("FENCE,"));
}

TEST_F(Import, CtrlCIsAnsweredAtOnceWhereTheWorkShowsNoProgressNorLooksAtTheKey) {
    create();
    writeDayWithWrongCodes(folder);
    ok("-C site import day.csv");
    // Without a terminal nothing draws progress, and the linework looks at the key only at every thousandth point,
    // long after its warnings, which are held in the pipe once the key is down.
    for (const std::string_view command : {"import day.csv --offset 5000 --linework", "linework"}) {
        SCOPED_TRACE(command);
        // The import takes an offset so that its numbers do not meet those already there; conflict
        // warnings would otherwise mix with the cue.
        std::vector<std::string> arguments = {"-C", "site"};
        for (const std::string_view word : split(command, ' ')) arguments.emplace_back(word);
        const std::string err = interruptAt(folder, arguments, "code RP").err;
        const std::size_t said =
            err.find("cancelling: what this command has done is being undone; a second Ctrl-C stops at once\n");
        // An assertion, because the checks below compute with this position and mean nothing
        // without it.
        ASSERT_NE(said, std::string::npos) << err;
        // Warnings still follow the answer, which shows that it was given while the work went on
        // and not at the next look at the key.
        EXPECT_LT(said, err.rfind("code RP")) << err;
        EXPECT_EQ(err.find("cancelling", said + 1), std::string::npos) << err;
    }
    // The points of the first, complete import; the cancelled one added none.
    EXPECT_EQ(pointCount(), 3000U);
}

TEST_F(Import, ASecondCtrlCStopsTheProgramAtOnceAndSaysSo) {
    create();
    writeDayWithWrongCodes(folder);
    // Three presses in all: the second and third follow the answer to the first and may merge, but
    // at least one of them arrives.
    const test::ProgramResult stopped =
        interruptAt(folder, {"-C", "site", "import", "day.csv", "--linework"}, "code RP", SIGINT, 3);
    // -1 stands for an end by a signal, unlike the ordinary cancel with its code 1.
    EXPECT_EQ(stopped.exitCode, -1);
    EXPECT_THAT(stopped.err,
                HasSubstr("velmora: stopped at once by a second Ctrl-C; what this command had not yet saved is not "
                          "kept\n"));
    // There was no time to undo anything in order, so the unsaved work must vanish by itself.
    EXPECT_EQ(pointCount(), 0U);
    EXPECT_EQ(splitLines(ok("-C site event list --csv")).size(), 1U);
}

/// Whether the main thread of `program` sits in a read of its standard input.
bool readsItsInput(pid_t program) {
    // For a blocked thread Linux puts the number of the system call first in this file and its
    // arguments after it in hex, so `0x0` is descriptor 0. While the thread is running there is no
    // number, and the answer is no.
    const std::string call = readFile(fmt::format("/proc/{}/syscall", program)).value_or("");
    return call.starts_with(fmt::format("{} 0x0 ", SYS_read));
}

/// Reads `from` until what it gave ends in `end`, or to its end.
void readUntil(int from, std::string& text, std::string_view end = {}) {
    char chunk[256];
    // Without an `end` only the end of the pipe or an error stops the loop. With one, the text has
    // to end in exactly those words, so a partial answer keeps it reading.
    while (end.empty() || !text.ends_with(end)) {
        const ssize_t size = ::read(from, chunk, sizeof chunk);
        if (size < 0 && errno == EINTR) continue;
        if (size <= 0) return;
        text.append(chunk, static_cast<std::size_t>(size));
    }
}

TEST_F(Import, CtrlCIsAnsweredWhileTheWorkSitsInACallOfTheSystemAndLeavesThatCallAlone) {
    create();
    const std::string cancelling =
        "cancelling: what this command has done is being undone; a second Ctrl-C stops at once\n";
    // A script from standard input is read whole before its first line runs; the test holds the other end of that read,
    // as a sync of the disk would hold the work, and presses the key while the program waits in it.
    for (const int presses : {1, 2}) {
        SCOPED_TRACE(presses);
        int input[2];
        int error[2];
        ASSERT_EQ(::pipe(input), 0);
        ASSERT_EQ(::pipe(error), 0);
        const pid_t program = ::fork();
        if (program == 0) {
            ::dup2(input[0], STDIN_FILENO);
            ::dup2(error[1], STDERR_FILENO);
            ::close(input[1]);
            ::close(error[0]);
            test::becomeProgram(folder, {"-C", "site", "run", "-"});
        }
        ::close(input[0]);
        ::close(error[1]);
        // The lambda looks at the descriptors when it runs. A branch below closes the writing end
        // early and leaves -1 in its place, so a number that may since have been given to another
        // file is not closed twice.
        const ScopeExit closeEnds([&] {
            ::close(input[1]);
            ::close(error[0]);
        });
        // Ten bytes without an end of file: the program takes the comment and then waits for the
        // rest of the script.
        ASSERT_EQ(::write(input[1], "# the day\n", 10), 10);
        while (!readsItsInput(program)) {
            // A result of 0 means that the child is still running. Without this check a program
            // that had ended would keep the loop going for ever.
            ASSERT_EQ(::waitpid(program, nullptr, WNOHANG), 0);
            ::usleep(1000);
        }

        std::string err;
        ASSERT_EQ(::kill(program, SIGINT), 0);
        readUntil(error[0], err, cancelling);
        // Compared whole, so nothing else may have been written, such as a complaint about an
        // interrupted read.
        EXPECT_EQ(err, cancelling);
        // Answered at once, and the read goes on as if no key had been pressed: the program waits in it again, and
        // has not taken what it read so far for the whole script.
        while (!readsItsInput(program)) {
            ASSERT_EQ(::waitpid(program, nullptr, WNOHANG), 0) << err;
            ::usleep(1000);
        }

        // One press lets the script end in the usual way; two presses must stop the program
        // although its input is still open.
        if (presses == 1) {
            // What comes after the press is read with the rest.
            ASSERT_EQ(::write(input[1], "point add 1 1 1\n", 16), 16);
            ::close(std::exchange(input[1], -1));
        } else {
            ASSERT_EQ(::kill(program, SIGINT), 0);
        }
        readUntil(error[0], err);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        if (presses == 1) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << err;
            EXPECT_EQ(err, cancelling + "velmora: standard input, line 2: cancelled; no command came before it\n");
        } else {
            // The program ends by the signal itself and not by an exit code, so a calling shell
            // can tell that it was interrupted.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << err;
            EXPECT_EQ(err, cancelling +
                               "velmora: stopped at once by a second Ctrl-C; what this command had not yet saved is "
                               "not kept\n");
        }
    }
    EXPECT_EQ(pointCount(), 0U);
}

TEST_F(Import, CtrlCInALargeImportSaysAtOnceThatItIsCancelledAndShowsNoSavingOfWhatIsThrownAway) {
    create();
    std::string lines;
    // Large enough for the terminal to show progress and for saving to take a step of its own.
    for (int number = 1; number <= 200'000; ++number)
        lines += fmt::format("{},{},{},0,TREE\n", number, number % 1000, number / 1000);
    folder.write("large.csv", lines);
    bool pressed = false;
    const test::ProgramResult run = test::runOnTerminal(
        folder, {"-C", "site", "import", "large.csv"}, [&](std::string_view written, pid_t program) {
            // By then the groups of the points read would take a long step of their own.
            if (!pressed && written.find(" 10% Importing") != written.npos) pressed = ::kill(program, SIGINT) == 0;
        });
    ASSERT_TRUE(pressed) << run.out;
    EXPECT_EQ(run.exitCode, 1);
    const std::size_t said = run.out.find("cancelling: what this command has done is being undone");
    ASSERT_NE(said, std::string::npos) << run.out;
    // Only the text after the answer counts, so the closing message has to follow the first
    // notice.
    EXPECT_THAT(run.out.substr(said),
                HasSubstr("velmora: the import of large.csv was cancelled; nothing of it was kept"));
    EXPECT_THAT(run.out, Not(HasSubstr("Saving")));
    EXPECT_EQ(pointCount(), 0U);
}

TEST_F(Import, CtrlCPastTheLastLookAtTheKeyIsAnsweredAtOnceAndTheWorkIsKept) {
    create();
    folder.write("fence.csv", "1,0,0,0,FENCE B\n2,0,9,0,FENCE E\n");
    // Imported without linework, so that the later `linework` case has the figure WALL still to
    // make. The cases share one project and build on each other in this order.
    folder.write("wall.csv", "11,5,0,0,WALL B\n12,5,9,0,WALL E\n");
    folder.write("more.txt", "point add 31 1 1\npoint add 32 2 2\n");
    // Each waits in its commit for a reader that the test holds, which is past all that looks at the key.
    const struct {
        std::vector<std::string> command;
        std::string answer;
        std::string kept;
    } cases[] = {
        {{"import", "fence.csv", "--linework"},
         "too late to cancel: the import of fence.csv is being kept; a second Ctrl-C stops at once",
         "FENCE"},
        {{"import", "wall.csv"},
         "too late to cancel: the import of wall.csv is being kept; a second Ctrl-C stops at once",
         "\n12,"},
        {{"linework"}, "too late to cancel: the new figures are being kept; a second Ctrl-C stops at once", "WALL"},
        {{"run", "more.txt"},
         "too late to cancel: what the script did is being kept; a second Ctrl-C stops at once",
         "\n32,"},
        {{"project", "translate", "--base", "0,0", "--by", "1,1"},
         "cannot cancel: this command goes on to its end; a second Ctrl-C stops at once\n",
         "\n1,1.0000,1.0000"},
    };
    for (const auto& [command, said, kept] : cases) {
        // clang 14 cannot capture a structured binding in a lambda.
        const std::string_view answer = said;
        SCOPED_TRACE(answer);
        std::optional<SqlConnection> reader(std::in_place, folder / "site/Survey.sqlite",
                                            SqlConnection::Access::ReadOnly);
        // `BEGIN` alone locks nothing in SQLite; it is the `SELECT` that takes the shared lock,
        // which lets others read and prepare but holds up their commit.
        reader->executeScript("BEGIN; SELECT count(*) FROM Point;");
        std::vector<std::string> arguments = {"-C", "site"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        bool pressed = false;
        bool answeredWhileWaiting = false;
        const test::ProgramResult run =
            test::runOnTerminal(folder, arguments, [&](std::string_view written, pid_t program) {
                // This notice shows that the command has reached its commit, so the press falls
                // after the last point at which it could be cancelled.
                if (!pressed && written.find("waiting for another program") != written.npos)
                    pressed = ::kill(program, SIGINT) == 0;
                // The reader is let go only once the answer is on the screen. That proves the
                // answer came during the wait, and it lets the commit finish.
                if (pressed && reader && written.find(answer) != written.npos) {
                    answeredWhileWaiting = true;
                    reader.reset();
                }
            });
        EXPECT_TRUE(answeredWhileWaiting) << run.out;
        // The work was kept, so the command succeeds in spite of the press.
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_THAT(run.out, Not(HasSubstr("cancelling")));
        EXPECT_THAT(ok("-C site point list --csv") + ok("-C site figure list --csv"), HasSubstr(kept));
    }
}

TEST_F(Import, CtrlCInACommandThatCannotBeCancelledPromisesNothingThatItsSaveMayNotKeep) {
    create();
    ok("-C site point add 1 1 1");
    ok("-C site drawing insert");
    // The point is also in the drawing, so deleting it has to write to a file that cannot be
    // written, and the save is bound to fail.
    ASSERT_TRUE(setReadOnly(folder / "site/Survey.drawing", true));
    // The command waits to read the project, which the test holds to itself; the key is pressed meanwhile.
    std::optional<SqlConnection> writer(std::in_place, folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite);
    // An exclusive lock keeps out readers too, so the command is held before it has seen the
    // project.
    writer->executeScript("BEGIN EXCLUSIVE;");
    bool pressed = false;
    const test::ProgramResult run = test::runOnTerminal(
        folder, {"-C", "site", "point", "delete", "1"}, [&](std::string_view written, pid_t program) {
            if (!pressed && written.find("waiting for another program") != written.npos)
                pressed = ::kill(program, SIGINT) == 0;
            if (pressed && writer && written.find("cannot cancel") != written.npos) writer.reset();
        });
    EXPECT_TRUE(pressed) << run.out;
    EXPECT_EQ(run.exitCode, 1) << run.out;
    // The answer comes before anyone knows how the save will end. A promise that the work is kept
    // would turn out wrong here, as the read-only drawing refuses the change.
    EXPECT_THAT(run.out,
                AllOf(HasSubstr("cannot cancel: this command goes on to its end; a second Ctrl-C stops at once\n"),
                      Not(HasSubstr("kept")),
                      HasSubstr("the drawing site/Survey.drawing is read-only, so nothing was changed")));
    EXPECT_THAT(points(), HasSubstr("\n1,"));
}

TEST_F(Import, CtrlCBeforeAnImportOrLineworkHasOpenedTheProjectCancelsItAndSaysSoAtOnce) {
    create();
    folder.write("fence.csv", "1,0,0,0,FENCE B\n2,0,9,0,FENCE E\n");
    // Imported without linework, so any figure found at the end would come from a run that was
    // meant to be cancelled.
    ok("-C site import fence.csv");
    for (const std::string_view command : {"import fence.csv --offset 10 --linework", "linework"}) {
        SCOPED_TRACE(command);
        // It waits to open the project, which the test holds to itself, and is told of the cancel meanwhile.
        std::optional<SqlConnection> writer(std::in_place, folder / "site/Survey.sqlite",
                                            SqlConnection::Access::ReadWrite);
        // Here the lock holds the command at its opening of the project, before it has changed
        // anything. The same press that other commands turn down must cancel these two.
        writer->executeScript("BEGIN EXCLUSIVE;");
        std::vector<std::string> arguments = {"-C", "site"};
        for (const std::string_view word : split(command, ' ')) arguments.emplace_back(word);
        bool pressed = false;
        bool answeredWhileWaiting = false;
        const test::ProgramResult run =
            test::runOnTerminal(folder, arguments, [&](std::string_view written, pid_t program) {
                if (!pressed && written.find("waiting for another program") != written.npos)
                    pressed = ::kill(program, SIGINT) == 0;
                if (pressed && writer && written.find("cancelling") != written.npos) {
                    answeredWhileWaiting = true;
                    writer.reset();
                }
                // The wrong answer also frees the project, so the program ends and the test fails
                // on its checks instead of waiting for ever.
                if (pressed && writer && written.find("cannot cancel") != written.npos) writer.reset();
            });
        EXPECT_TRUE(answeredWhileWaiting) << run.out;
        EXPECT_EQ(run.exitCode, 1) << run.out;
        EXPECT_THAT(run.out,
                    AllOf(HasSubstr("cancelling: what this command has done is being undone; a second Ctrl-C stops at "
                                    "once"),
                          HasSubstr("was cancelled"), Not(HasSubstr("cannot cancel"))));
    }
    // The two points of the first import, and below only the header of the figure list: neither
    // run left a trace.
    EXPECT_EQ(pointCount(), 2U);
    EXPECT_EQ(splitLines(ok("-C site figure list --csv")).size(), 1U);
}

TEST_F(Import, CtrlCInALineOfAScriptThatCannotBeCancelledSaysWhatBecomesOfTheScript) {
    create();
    const struct {
        std::string script;
        std::string answer;
        int exitCode;
        std::string said;
    } cases[] = {
        {"point add 41 1 1\n# done\n\n",
         "cannot cancel line 1 of s.txt, its last: it goes on to its end; a second Ctrl-C stops at once\n", 0, ""},
        {"point add 42 1 1\npoint add 43 1 1\n",
         "cannot cancel line 1 of s.txt: it goes on to its end, and the script stops after it; a second Ctrl-C stops "
         "at once\n",
         1, "velmora: s.txt, line 2: cancelled; what line 1 did is kept\n"},
    };
    for (const auto& [script, answer, exitCode, said] : cases) {
        SCOPED_TRACE(answer);
        folder.write("s.txt", script);
        // Its first line waits to read the project, which the test holds to itself; the key is pressed meanwhile.
        std::optional<SqlConnection> writer(std::in_place, folder / "site/Survey.sqlite",
                                            SqlConnection::Access::ReadWrite);
        writer->executeScript("BEGIN EXCLUSIVE;");
        bool pressed = false;
        const test::ProgramResult run =
            test::runOnTerminal(folder, {"-C", "site", "run", "s.txt"}, [&](std::string_view written, pid_t program) {
                if (!pressed && written.find("waiting for another program") != written.npos)
                    pressed = ::kill(program, SIGINT) == 0;
                if (pressed && writer && written.find("cannot cancel") != written.npos) writer.reset();
            });
        EXPECT_THAT(run.out, HasSubstr(answer));
        EXPECT_EQ(run.exitCode, exitCode) << run.out;
        // The first case expects no closing message; its empty text matches whatever was written.
        EXPECT_THAT(run.out, HasSubstr(said));
    }
    // Each first line was carried out in spite of the press, and the line after it never ran.
    EXPECT_THAT(points(), AllOf(HasSubstr("\n41,"), HasSubstr("\n42,"), Not(HasSubstr("\n43,"))));
}

TEST_F(Import, CtrlCInAScriptNamesTheLinesThatAreKept) {
    create();
    writeDayWithWrongCodes(folder);
    folder.write("day.txt",
                 "# the day\nformat list\n\npoint add 9000 1 1\nimport day.csv --linework\npoint add 9001 2 2\n");
    EXPECT_THAT(interruptAt(folder, {"-C", "site", "run", "day.txt"}, "code RP").err,
                HasSubstr("velmora: day.txt, line 5: the import of day.csv was cancelled; nothing of it was kept; what "
                          "lines 2 to 4 did is kept\n"));
    EXPECT_THAT(points(), AllOf(HasSubstr("\n9000,"), Not(HasSubstr("9001"))));
    EXPECT_EQ(pointCount(), 1U);
}

TEST_F(Import, CtrlCInAScriptSaysThatTheLinesBeforeAreKeptOnlyOnceTheyAreSaved) {
    writeDayWithWrongCodes(folder);
    folder.write("day.txt", "point delete 7\nimport day.csv --linework\n");
    const struct {
        std::string project;
        bool drawingReadOnly;
        std::string said;
    } cases[] = {
        {"kept", false, "nothing of it was kept; what line 1 did is kept\n"},
        {"unsaved", true,
         "nothing of it was kept; the drawing unsaved/Survey.drawing is read-only, so nothing was changed\n"},
    };
    for (const auto& [project, drawingReadOnly, said] : cases) {
        ok("project create " + project);
        ok("-C " + project + " point add 7 1 1");
        // The drawing shows point 7, so deleting the point has to change the drawing as well.
        // Where that file is read-only, the deletion fails.
        ok("-C " + project + " drawing insert");
        ASSERT_TRUE(setReadOnly(folder / project / "Survey.drawing", drawingReadOnly));
        const std::string err = interruptAt(folder, {"-C", project, "run", "day.txt"}, "code RP").err;
        EXPECT_THAT(err, HasSubstr("velmora: day.txt, line 2: the import of day.csv was cancelled; " + said));
        // Point 7 is still there exactly when the drawing could not be written, so what the
        // message says is held against the project itself.
        EXPECT_EQ(ok("-C " + project + " point list --csv").find("\n7,") != std::string::npos, drawingReadOnly) << err;
    }
}

TEST_F(Import, ACancelledImportLeavesNoneOfItsEventsInTheChangeLogOrItsReport) {
    create();
    // The change log is written only with this setting on, and it is a file beside the database,
    // which a rollback of the database does not touch by itself.
    ok("-C site settings set LoggingEnabled true");
    writeDayWithWrongCodes(folder);
    const auto logged = [&] { return readFile(folder / "site/site.log").value(); };
    interruptAt(folder, {"-C", "site", "import", "day.csv", "--linework"}, "code RP");
    EXPECT_THAT(logged(), testing::Not(HasSubstr("day.csv")));

    // The next import takes the record that the cancelled one gave back, and the log tells of it once.
    folder.write("fence.csv", "900001,0,0,0,FENCE B\n900002,0,9,0,FENCE E\n");
    ok("-C site import fence.csv");
    // Record 1 is the id that the cancelled import had held, so a leftover entry would appear to
    // speak of the new import.
    EXPECT_THAT(logged(), HasSubstr("Added the import fence.csv (record 1)"));
    const std::string report = ok("-C site log report");
    // The command prints the path of the page, and the newline after it is cut off to open the
    // file.
    const std::string page = readFile(report.substr(0, report.size() - 1)).value();
    EXPECT_THAT(page, HasSubstr("fence.csv"));
    EXPECT_THAT(page, testing::Not(HasSubstr("day.csv")));
    EXPECT_THAT(page, testing::Not(HasSubstr("Not finished")));
}

TEST_F(Import, TheReportShowsAKilledImportAtWorkOnlyWhileAnotherRunHoldsTheProject) {
    create();
    ok("-C site settings set LoggingEnabled true");
    ok("-C site point add 9000 1 1");
    writeDayWithWrongCodes(folder);
    // SIGKILL cannot be caught, so the program has no chance to take its entry back out of the
    // log.
    interruptAt(folder, {"-C", "site", "import", "day.csv", "--linework"}, "code RP", SIGKILL);
    // Confirms that the entry was written before the kill; the rest of the case would prove
    // nothing otherwise.
    ASSERT_THAT(readFile(folder / "site/site.log").value(), HasSubstr("day.csv"));
    const auto report = [&] {
        const std::string path = ok("-C site log report");
        return readFile(std::string(trimRight(path))).value();
    };
    {
        // With the lock held by the test, the report has to take the unfinished import for the
        // work of a run that is still going. The lock ends with this block, before the second
        // report.
        const std::optional<FileLock> writer = FileLock::tryLock(folder / "site");
        ASSERT_TRUE(writer);
        EXPECT_THAT(report(), testing::ContainsRegex(
                                  "Added the import day.csv \\(record [0-9]+\\) \\(Not finished: another run"));
    }
    // Nobody holds the project now, so the import can no longer finish and is left out, while the
    // point added before it is still reported.
    const std::string page = report();
    EXPECT_THAT(page, HasSubstr("Added point 9000"));
    EXPECT_THAT(page, AllOf(Not(HasSubstr("day.csv")), Not(HasSubstr("Not finished"))));
}

}  // namespace
}  // namespace qorv
