#include "base/files.h"
#include "support/program.h"

namespace qorv::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class DrawingFigureCommands : public ProgramTest {
protected:
    DrawingFigureCommands() {
        ok("project create . --units foot");
        ok("run -",
           "point add 1 100 200 10\npoint add 2 100 300 12\npoint add 3 140 330 11\n"
           "figure add CL 1 2 3\ndrawing insert\ndrawing label add --segments\n");
    }
};

TEST_F(DrawingFigureCommands, TheDrawingAndTheProjectFollowEachOther) {
    EXPECT_THAT(ok("drawing insert figures"), HasSubstr("1 figure"));
    EXPECT_THAT(ok("drawing label add CL --segments"), HasSubstr("0 labels"));

    ok("run -", "point delete 3\npoint add 3 130 300 11\ndrawing insert figures\n");
    EXPECT_THAT(ok("drawing label list"), HasSubstr("30.000 0°00'00\""));

    ok("drawing move CL --vertex 1 --by 0,-50");
    EXPECT_THAT(ok("drawing label list"), HasSubstr("150.000 90°00'00\""));
    EXPECT_THAT(ok("figure list"), HasSubstr("180.0"));
    ok("drawing move CL --by 1000,0");
    EXPECT_THAT(ok("figure show CL"), HasSubstr("1130.0"));
    EXPECT_THAT(fails("drawing move CL --vertex 9 --by 1,1"), HasSubstr("vertices 1 to 3"));

    ok("figure delete CL");
    EXPECT_THAT(ok("drawing list"), Not(HasSubstr("Figure")));
}

TEST_F(DrawingFigureCommands, ViewsAreMadePlottedAndKeptOutOfThePlan) {
    ok("drawing view profile Road --along CL");
    ok("drawing view section A --along CL --station 25 --width 40");
    EXPECT_THAT(ok("drawing view list --csv"), HasSubstr("Road,Profile View,0.000,150.000"));

    const auto plot = [&](const std::string& options) {
        ok("drawing plot -o plot.txt " + options);
        return readFile(folder / "plot.txt").value_or("");
    };
    // The section cuts the centre line at the elevation 10.5, drawn five times as high.
    EXPECT_THAT(plot("--view A"), HasSubstr("52.5"));
    EXPECT_THAT(plot("--view Road"), testing::AllOf(HasSubstr("Station"), Not(HasSubstr("52.5"))));
    EXPECT_THAT(plot(""), Not(HasSubstr("Station")));

    ok("drawing view delete A");
    EXPECT_THAT(fails("drawing plot -o plot.txt --view A"), HasSubstr("no view A; 'velmora drawing view list'"));
    EXPECT_THAT(fails("drawing style set figure Standard colour 3"),
                HasSubstr("'velmora drawing style show figure Standard' lists its settings"));
    EXPECT_THAT(fails("drawing view section B --along CL --station 500"), HasSubstr("stations 0 to 150"));
}

TEST_F(DrawingFigureCommands, AShownTraverseFollowsItsNetwork) {
    ok("run -",
       "network create Main\ncontrol add --network Main 10 0 0\ncontrol add --network Main 11 100 0\n"
       "setup add --network Main 10 --backsight 11\nshot add --network Main 12 --angle 90 --horizontal 50\n"
       "setup add --network Main 12 --backsight 10\nshot add --network Main 13 --angle 180 --horizontal 20\n"
       "traverse add --network Main Loop --backsight 11 --start 10 --stations 12 --foresight 13\n"
       "drawing insert\n");
    EXPECT_THAT(ok("drawing list"), Not(HasSubstr("Loop")));

    ok("run -",
       "drawing insert traverses\ncontrol add --network Main 10 0 700\ncontrol add --network Main 11 100 700\n"
       "drawing insert\n");
    EXPECT_THAT(ok("drawing show Loop"), HasSubstr("770.000"));
    EXPECT_THAT(ok("drawing show Main"),
                testing::ContainsRegex("^Points are listed by number, easting, northing and elevation\n(.*\n)*"
                                       "Backsight\n +11 +700.000 +100.000\n"));
}

}  // namespace
}  // namespace qorv::test
