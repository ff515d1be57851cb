/*
 * Drives the figure commands through the command line and checks what they print and what they
 * leave behind. Each case starts from a metric project that already holds one closed figure, LOT,
 * and reads its results back with later commands such as `figure list --csv`. Refusals are checked
 * by exit code and message, and then by showing that no figure was made or changed.
 */
#include "storage/connection.h"
#include "support/program.h"

namespace qorv::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class FigureCommands : public ProgramTest {
protected:
    FigureCommands() {
        ok("project create . --units meter");
        // The lot runs 20 m north from 5000,1000, takes a half circle of radius 5 to 5020,1010,
        // goes straight on for 20 m south and closes over 10 m. Its length is 20 + 15.708 + 20 +
        // 10 = 65.708 and its area 200 + 39.270 = 239.270.
        ok("figure add lot ne=5000,1000 az=0,20 delta=5,180 angle=180,20 --closed");
    }
};

TEST_F(FigureCommands, ALotIsEnteredOffsetAndWrittenAsFieldBookText) {
    // One metre inward leaves sides of 19, a width of 8 and a radius of 4: the length is 19 + 19 +
    // 8 + 12.566 = 58.566, the area 152 + 25.133 = 177.133.
    ok("figure offset LOT 1 SETBACK");
    EXPECT_THAT(ok("figure list --csv"),
                AllOf(HasSubstr(",4,yes,65.708,239.270,"), HasSubstr(",4,yes,58.566,177.133,")));
    // The bearing of a curve is that of its chord, due east here, although the leg before it
    // arrives heading north.
    EXPECT_THAT(ok("figure show lot --csv"), HasSubstr("2,,5020.0000,1000.0000,,S 90-00-00 E,15.708,5.000,180.0000"));

    ok("fieldbook --figures -o site.fbk");
    EXPECT_THAT(readFile(folder / "site.fbk").value(),
                AllOf(HasSubstr("UNITS METER"), HasSubstr("  CRV DELTA 5.00000000 180.00000000\n")));
    ok("figure delete LOT SETBACK");
    EXPECT_THAT(fails("figure show LOT"), HasSubstr("no figure LOT"));
}

// What the database would not keep is named, and the figure is not made.
// Any leg between two kept coordinates has a length that is kept; a vertex beyond them is refused by its value.
TEST_F(FigureCommands, AFigureIsKeptAsFarAsItsCoordinatesAre) {
    ok("point add 69 1e12 1e12 1e12");
    // The two corners lie 2e12 times the root of 2 apart, 2828427124746.190, so a length may pass
    // the 1e12 that bounds a coordinate. The elevations take no part in it.
    ok("point add 70 -1e12 -1e12 -1e12");
    ok("figure add FX 69 70");
    ok("figure add FW ne=1e12,1e12 az=225,1e12");
    // At 45 degrees the leg adds 707106781186.547 to each coordinate, giving 1707106781186.547.
    // The same leg at 225 degrees leads back inside the bounds.
    const ProgramResult result = velmora("figure add FY ne=1e12,1e12 az=45,1e12");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, testing::MatchesRegex("velmora: cannot save the figure FY: .*1707106781186\\.547.*\n"));
    const std::string figures = ok("figure list --csv");
    EXPECT_THAT(figures, AllOf(testing::ContainsRegex("\nFX,[0-9]+,2,no,2828427124746.190,"), HasSubstr("\nFW,")));
    EXPECT_EQ(figures.find("FY"), std::string::npos);
}

TEST_F(FigureCommands, ARecomputedVertexTakesTheElevationOfItsOwnPoint) {
    // The wall starts at point 2, so vertex numbers and point numbers differ: a lookup by vertex
    // number would give the first vertex the elevation 10 of point 1 instead of 3.
    ok("run -",
       "point add 1 0 0 10\npoint add 2 0 0 3\npoint add 3 0 50 12\nfigure add WALL 2 3\n"
       "point edit 3 --easting 60 --elevation 14\nfigure recompute WALL\n");
    EXPECT_THAT(ok("figure show WALL --csv"),
                AllOf(HasSubstr("1,2,0.0000,0.0000,3.000,"), HasSubstr("2,3,0.0000,60.0000,14.000,")));
}

TEST_F(FigureCommands, ARenameKeepsNamesApart) {
    ok("figure add WALL ne=0,0 ne=0,10");
    // Names are compared without regard to case and shown in capitals, so `lot` meets LOT and
    // `fence` is listed as FENCE.
    EXPECT_THAT(fails("figure edit WALL --name lot"), HasSubstr("there is a figure LOT already"));
    ok("figure edit WALL --name fence");
    EXPECT_THAT(ok("figure list --csv"), AllOf(HasSubstr("\nFENCE,"), HasSubstr("\nLOT,")));
}

TEST_F(FigureCommands, AFigureThatCannotBeSavedSaysWhyAfterWhatWasSaved) {
    // The connection is a temporary, closed at the end of this statement, so it holds no lock when
    // the program runs. The trigger refuses one name only, which lets the first figure of the
    // script through.
    SqlConnection(folder / "Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript(
            "CREATE TRIGGER broken BEFORE INSERT ON Figure WHEN new.Name='NEW' "
            "BEGIN SELECT RAISE(ABORT,'full'); END");
    const ProgramResult result = velmora("run -", "figure add OLD ne=1,1 ne=2,2\nfigure add NEW ne=1,1 ne=5,5\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.out, testing::ContainsRegex("OLD(.|\n)*could not be read or written"));
    EXPECT_THAT(result.out, testing::Not(HasSubstr("NEW")));
    EXPECT_THAT(result.err, HasSubstr("cannot save the figure NEW"));
}

// The legs are echoed with the figure that they make once it is kept. A command that keeps nothing, whichever leg or
// write refuses it, says nothing on standard output of a leg or a figure: the database's own refusal at most.
TEST_F(FigureCommands, AFigureThatIsNotKeptEchoesNoneOfItsLegs) {
    ok("run -", "point add 1 100 100\npoint add 2 200 100\npoint add 3 900000000000 0\npoint add 4 900000000000 10");
    EXPECT_EQ(ok("figure add NEW 1 2"),
              "     Northing: 100.0000      Easting: 100.0000\n"
              "     Bearing: N 00-00-00 E              Distance: 100.0000            \n"
              "     Northing: 200.0000      Easting: 100.0000\n"
              "Added figure NEW: 2 vertices, 100.000 m\n");
    const std::string figures = ok("figure list --csv");
    const struct {
        const char* command;
        int exitCode;
        const char* said;
        // A case that gives no `out` demands that standard output be empty.
        const char* out = "";
    } cases[] = {
        {"figure add F 1 99", 1, "there is no point 99 with coordinates"},
        {"figure add F 1 2 99", 1, "there is no point 99 with coordinates"},
        {"figure add F 1 ne=1e13,5", 2, "1e13 is out of range"},
        {"figure add F 1 az=0,10 bogus=1", 2, "bogus=1 is no leg"},
        {"figure add F 3 4 az=0,200000000000", 1, "cannot save the figure F: the ",
         "A value computed for the survey database lies outside what its column keeps, so nothing was written.\n"},
        {"figure continue NEW 99", 1, "there is no point 99 with coordinates"},
        {"figure continue NEW ne=1e13,5", 2, "1e13 is out of range"},
        {"run -", 1, "line 2: there is no point 99",
         "     Northing: 100.0000      Easting: 100.0000\n"
         "     Bearing: N 00-00-00 E              Distance: 100.0000            \n"
         "     Northing: 200.0000      Easting: 100.0000\n"
         "Added figure KEPT: 2 vertices, 100.000 m\n"},
    };
    // Coordinates typed out of range are refused while the command line is read, with code 2. The
    // leg of 2e11 from 9e11 reaches 1.1e12 only by computing, so it fails at the save, with code
    // 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const ProgramResult result = velmora(c.command, "figure add KEPT 1 2\nfigure add LOST 1 2 99\n");
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_THAT(result.err, HasSubstr(c.said));
        EXPECT_EQ(result.out, c.out);
        // The kept figure has to go before the listing can equal the one taken at the start.
        if (std::string_view(c.command) == "run -") ok("figure delete KEPT");
        EXPECT_EQ(ok("figure list --csv"), figures);
    }
}

TEST_F(FigureCommands, AContinuedFigureIsSavedWithItsPrefix) {
    ok("prefix add FN --layer FENCES");
    ok("figure add fn1 ne=0,0 az=N90E,10");
    // A right turn from due east leads 5 m south, to northing -5. With the 2 m put before the
    // start the length is 10 + 5 + 2 = 17.
    ok("figure continue FN1 right=5");
    ok("figure continue FN1 right=2 --at-start");
    ok("figure recompute");
    EXPECT_THAT(ok("figure show FN1"), AllOf(HasSubstr("FENCES"), HasSubstr("17.000 m"), HasSubstr("-5.0000")));
}

TEST_F(FigureCommands, APropertyValueGoesWithItsFigure) {
    ok("property define figure Owner --type text");
    ok("property set figure lot Owner Town");
    EXPECT_EQ(ok("property get figure LOT Owner"), "Town\n");
    // Ids are counted on from the highest stored, so this one gets the id of the deleted one.
    ok("figure delete LOT");
    ok("figure add lot ne=0,0 az=0,1 az=1,1 az=2,1");
    // A value left behind under the old id would now show up on the new lot.
    EXPECT_THAT(ok("property get figure LOT Owner"), Not(HasSubstr("Town")));
}

TEST_F(FigureCommands, AWrongLegLeavesNoFigure) {
    EXPECT_THAT(fails("figure add A ne=0,0 ne=1,1 77"), HasSubstr("no point 77"));
    EXPECT_THAT(fails("figure add A ne=0,0 right=5", 2), HasSubstr("needs a leg"));
    // A chord of 5 does not fit in a circle of radius 1, whose diameter is 2.
    EXPECT_THAT(fails("figure add A ne=0,0 ne=1,1 chord=1,5"), HasSubstr("no curve"));
    EXPECT_THAT(fails("figure add A ne=0", 2), HasSubstr("ne=N,E"));
    // The lot is 10 m wide, so 6 m inward leaves nothing between its sides.
    EXPECT_THAT(fails("figure offset LOT 6 A"), HasSubstr("no parallel"));
    EXPECT_THAT(fails("figure show A"), HasSubstr("no figure A"));
}

}  // namespace
}  // namespace qorv::test
