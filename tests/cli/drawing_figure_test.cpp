#include <algorithm>
#include <functional>

#include <fmt/format.h>
#include <sys/resource.h>

#include "base/files.h"
#include "base/text.h"
#include "entities/figure/figure_entity.h"
#include "entities/figure/figure_labels.h"
#include "storage/connection.h"
#include "support/module.h"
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

    /// Edits the saved drawing as a hand outside the program would.
    void editDrawing(const std::function<void(Database&)>& edit) const {
        const LoadedModule module;
        std::unique_ptr<Database> drawing;
        ASSERT_EQ(Database::load(folder / "Survey.drawing", drawing), DrawingStatus::Ok);
        edit(*drawing);
        ASSERT_EQ(drawing->save(folder / "Survey.drawing"), DrawingStatus::Ok);
    }

    /// The audit fails on the one error that it reports as `said`, which a repair mends.
    void expectOneRepairedError(const std::string& said) const {
        const ProgramResult audit = velmora("drawing audit");
        EXPECT_EQ(audit.exitCode, 1);
        EXPECT_EQ(audit.out, said);
        EXPECT_THAT(ok("drawing audit --fix"), HasSubstr("Found 1 error, fixed 1"));
        EXPECT_EQ(ok("drawing audit"), "Found 0 errors\n");
    }
};

TEST_F(DrawingFigureCommands, TheDrawingAndTheProjectFollowEachOther) {
    EXPECT_THAT(ok("drawing insert figures"), HasSubstr("1 figure"));
    EXPECT_THAT(ok("drawing label add CL --segments"), HasSubstr("0 labels"));

    ok("run -", "point delete 3\npoint add 3 130 300 11\ndrawing insert figures\n");
    EXPECT_THAT(ok("drawing label list"), HasSubstr("30.000 N 00-00-00 E"));

    ok("drawing move CL --vertex 1 --by 0,-50");
    EXPECT_THAT(ok("drawing label list"), HasSubstr("150.000 S 90-00-00 E"));
    EXPECT_THAT(ok("figure list"), HasSubstr("180.0"));
    ok("drawing move CL --by 1000,0");
    EXPECT_THAT(ok("figure show CL"), HasSubstr("1130.0"));
    EXPECT_THAT(fails("drawing move CL --vertex 9 --by 1,1"), HasSubstr("vertices 1 to 3"));

    ok("figure delete CL");
    EXPECT_THAT(ok("drawing list"), Not(HasSubstr("Figure")));
}

TEST_F(DrawingFigureCommands, SegmentLabelsShowDirectionsAsTheProjectDoesAndACurveOnce) {
    ok("run -",
       "point add 4 90 300 10\npoint add 5 100 330 10\npoint add 6 110 340 11\n"
       "point add 7 120 330 12\nfigure add K 4 arc=5,6,7 1\ndrawing insert figures\ndrawing label add K --segments\n");
    EXPECT_THAT(ok("figure show K"), HasSubstr("N 71-33-54 E"));
    const std::string labels = ok("drawing label list --csv");
    EXPECT_THAT(labels, HasSubstr("K,1,31.623 N 71-33-54 E"));
    EXPECT_THAT(labels, HasSubstr("K,2-3,L=31.416 R=10.000 Δ=180-00-00"));
    EXPECT_THAT(labels, Not(HasSubstr("K,3")));

    ok("drawing label add K --segment 3");
    EXPECT_THAT(ok("drawing label list --csv"), Not(HasSubstr("K,3")));
    ok("settings set Azimuths true");
    EXPECT_THAT(ok("drawing label list"), HasSubstr("31.623 71-33-54"));
}

TEST_F(ProgramTest, ACurveOfManyShotsIsLabelledOnceAndACompoundCurveArcByArc) {
    ok("project create . --units meter");
    // KERB: a straight leg, two three-shot arcs that meet at shot 4, and a straight leg. ROAD: a straight leg, a curve
    // of five shots and a straight leg; its shots lie on no one circle, so the fit gives arcs of different radii.
    folder.write("day.csv",
                 "1,0,0,0,KERB B\n2,0,10,0,KERB CB\n3,4,14,0,KERB\n4,10,16,0,KERB CE CB\n5,16,14,0,KERB\n"
                 "6,20,10,0,KERB CE\n7,20,0,0,KERB E\n"
                 "11,100,0,0,ROAD B\n12,100,10,0,ROAD CB\n13,103,20,0,ROAD\n14,110,26,0,ROAD\n"
                 "15,120,28,0,ROAD\n16,130,27,0,ROAD CE\n17,140,26,0,ROAD E\n"
                 // PATH: two curves of four shots that meet at shot 24.
                 "21,200,0,0,PATH B CB\n22,203,10,0,PATH\n23,210,16,0,PATH\n24,220,18,0,PATH CE CB\n"
                 "25,230,17,0,PATH\n26,237,12,0,PATH\n27,240,3,0,PATH CE E\n");
    ok("import day.csv --linework");
    ok("drawing insert figures");
    ok("drawing label add --segments");
    const std::string labels = ok("drawing label list --csv");
    EXPECT_THAT(labels, HasSubstr("KERB,2-3,"));
    EXPECT_THAT(labels, HasSubstr("KERB,4-5,"));
    // The sums of the lengths and deltas of its eight arcs, and the radius of the arc over its chord that turns as far.
    EXPECT_THAT(labels, HasSubstr("ROAD,2-9,L=40.288 R=21.753 Δ=104-51-08"));
    EXPECT_THAT(labels, HasSubstr("ROAD,10,"));
    EXPECT_THAT(labels, HasSubstr("PATH,1-6,"));
    EXPECT_THAT(labels, HasSubstr("PATH,7-12,"));
    EXPECT_EQ(std::ranges::count(labels, '\n'), 1 + 4 + 3 + 2);

    // Asking again, or for a piece of it, adds nothing.
    EXPECT_THAT(ok("drawing label add ROAD --segment 5"), HasSubstr("0 labels"));
}

TEST_F(DrawingFigureCommands, EveryMoveReachesTheProject) {
    ok("run -", "figure add W ne=31,31 ne=40,40 ne=40,50 --closed\ndrawing insert figures\n");
    std::string shown = ok("figure show W");
    for (int i = 0; i < 6; ++i) {
        EXPECT_THAT(ok("drawing move W --by 0,0.5"), HasSubstr("Moved W"));
        const std::string now = ok("figure show W");
        EXPECT_NE(now, shown);
        shown = now;
    }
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
    // The plan marks where the section crosses the figure, turned along the section.
    const std::string sectionMarker = "piece=f (225.000,100.000,10.500) shape=Cross size=1 angle=-90.00";
    EXPECT_THAT(plot(""), HasSubstr(sectionMarker));

    ok("drawing view delete A");
    EXPECT_THAT(plot(""), Not(HasSubstr(sectionMarker)));
    EXPECT_THAT(fails("drawing plot -o plot.txt --view A"), HasSubstr("no view A; 'velmora drawing view list'"));
    EXPECT_THAT(fails("drawing style set figure Standard colour 3"),
                HasSubstr("'velmora drawing style show figure Standard' lists its settings"));
    EXPECT_THAT(fails("drawing view section B --along CL --station 500"), HasSubstr("stations 0 to 150"));
}

// A section cut across a figure stays at its station wherever the figure goes, and the plan holds only its new place.
TEST_F(DrawingFigureCommands, ASectionAcrossAFigureFollowsIt) {
    ok("drawing view section A --along CL --station 25 --width 40");
    const auto plot = [&](const std::string& options) {
        ok("drawing plot -o plot.txt " + options);
        return readFile(folder / "plot.txt").value_or("");
    };
    const std::string view = plot("--view A");
    ASSERT_THAT(view, HasSubstr("52.5"));

    ok("run -", "project translate --base 0,0 --by 100,200\ndrawing insert figures\n");
    EXPECT_EQ(plot("--view A"), view);
    std::string plan = plot("");
    EXPECT_THAT(plan, HasSubstr("(425.000,220.000,0.000) (425.000,180.000,0.000)"));
    EXPECT_THAT(plan, HasSubstr("piece=f (425.000,200.000,10.500) shape=Cross"));
    EXPECT_THAT(plan, Not(HasSubstr("225.000")));

    // Reshaped under the station, the figure is cut where it now runs, and the view is laid out round it anew.
    ok("drawing move CL --vertex 1 --by 0,20");
    plan = plot("");
    EXPECT_THAT(plan, HasSubstr("(445.000,220.000,0.000) (445.000,180.000,0.000)"));
    EXPECT_THAT(plot("--view A"), HasSubstr("52.5"));
}

// A vertex keeps the point that it lies on when another vertex moves, also where a second point lies at its place.
TEST_F(ProgramTest, AVertexThatIsNotMovedKeepsItsPoint) {
    ok("project create . --units meter");
    ok("run -",
       "point add 1 0 0 0\npoint add 3 0 0 5\npoint add 4 10 0 0\npoint add 5 10 10 0\nfigure add K1 3 4 5\n"
       "drawing insert\n");
    ok("drawing move K1 --by 1,1 --vertex 3");
    const std::string shown = ok("figure show K1");
    EXPECT_THAT(shown, testing::ContainsRegex("\n +1 +3 +0.0000 +0.0000 +5.000 "));
    EXPECT_THAT(shown, testing::ContainsRegex("\n +2 +4 "));
    ok("run -", "point edit 3 --elevation 7\npoint edit 1 --elevation 9\nfigure recompute\n");
    EXPECT_THAT(ok("figure show K1"), testing::ContainsRegex("\n +1 +3 +0.0000 +0.0000 +7.000 "));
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

TEST_F(DrawingFigureCommands, AFigureRecomputedToNoLengthIsKeptAndTheDrawingIsNamed) {
    ok("run -", "point edit 2 --northing 100 --easting 200\npoint edit 3 --northing 100 --easting 200");
    const ProgramResult result = velmora("figure recompute CL");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("Recomputed 1 figure"));
    EXPECT_THAT(result.err, HasSubstr("the figure CL has no length in its new shape"));
    EXPECT_THAT(ok("figure list"), HasSubstr("0.000"));
    ok("drawing plot -o plan.txt");
    EXPECT_THAT(*readFile(folder / "plan.txt"), HasSubstr("(330.000,140.000"));
}

// A drawing edited by hand so that the name label of CL is anchored on another figure, which is live.
TEST_F(DrawingFigureCommands, TheAuditFindsALabelAnchoredOnAnotherFigureAndPutsItBack) {
    ok("run -", "point add 4 0 0 0\nfigure add K2 3 4\ndrawing insert figures\ndrawing label add CL\n");
    const std::string labels = ok("drawing label list");
    editDrawing([](Database& drawing) {
        ObjectId other;
        for (const ObjectId figure : drawing.objectsOfClass(QorvDbSvFigure::desc()))
            if (QorvDbSvFigure::open(figure)->name() == "K2") other = figure;
        ASSERT_TRUE(other);
        for (const ObjectId id : drawing.objectsOfClass(QorvDbSvFigureLabel::desc()))
            QorvDbSvFigureLabel::open(id, OpenMode::Write)->impForWrite().anchor.objectId = other;
    });
    expectOneRepairedError(
        "Survey Figure Label: the feature that its anchor lies on: it is not the one that it labels; --fix sets the "
        "feature that it labels\n");
    EXPECT_EQ(ok("drawing label list"), labels);
}

// A drawing edited by hand so that a segment label of CL, a figure of two segments, lies on a third.
TEST_F(DrawingFigureCommands, TheAuditFindsASegmentLabelOnASegmentThatTheFigureLacksAndDeletesIt) {
    const std::string labels = ok("drawing label list");
    editDrawing([](Database& drawing) {
        for (const ObjectId id : drawing.objectsOfClass(QorvDbSvFigureSegmentLabel::desc())) {
            auto label = QorvDbSvFigureSegmentLabel::open(id, OpenMode::Write);
            if (label->imp().segmentValue >= 1) label->impForWrite().segmentValue = 2;
        }
    });
    expectOneRepairedError(
        "Survey Figure Segment Label: the segment that it labels: it lies on segment 3, and the feature has 2; --fix "
        "deletes the label\n");
    EXPECT_EQ(ok("drawing label list"), labels.substr(0, labels.rfind('\n', labels.size() - 2) + 1));
}

TEST_F(DrawingFigureCommands, AFullDiskIsGivenAsTheCauseFirst) {
    ok("run -", "settings set LoggingEnabled true\npoint add 9 1 1\n");
    const struct {
        std::string command;
        rlim_t room;
        std::string said;
    } cases[] = {
        // Within the database's first page the engine can begin its journal, but not save the page that it changes.
        {"drawing move CL --by 1,1", 4096, "velmora: cannot update the figure: disk I/O error (the "},
        {"log report", 1024,
         fmt::format("velmora: cannot make the change report {}: file too large\n",
                     (folder / (folder.path().filename().string() + ".html")).string())},
    };
    for (const auto& c : cases) {
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        const rlimit small{c.room, saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const ProgramResult result = velmora(c.command);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(result.exitCode, 1) << c.command;
        // The log, which cannot grow either, is warned of before.
        const std::size_t failure = result.err.find("velmora: ");
        ASSERT_NE(failure, std::string::npos) << result.err;
        EXPECT_THAT(result.err.substr(failure), testing::StartsWith(c.said)) << c.command;
    }
}

class DrawnLinework : public ProgramTest {
protected:
    DrawnLinework() {
        ok("project create . --units meter");
        // Two fences of one name, which a second run must not swap.
        folder.write("day.csv",
                     "1,0,0,0,FENCE B\n2,0,9,0,FENCE E\n3,10,0,0,FENCE B\n4,10,12,0,FENCE E\n"
                     "5,20,0,0,WALL B\n6,20,7,0,WALL E\n");
        ok("import day.csv --linework");
        ok("drawing insert figures");
    }

    std::vector<std::string> handlesOf(std::string_view name) const {
        std::vector<std::string> handles;
        const std::string rows = ok("drawing list --csv");
        for (const std::string_view row : splitLines(rows)) {
            if (row.find(fmt::format(",{},", name)) != std::string_view::npos)
                handles.emplace_back(row.substr(0, row.find(',')));
        }
        return handles;
    }
};

TEST_F(DrawnLinework, TheFiguresWithoutALengthAreNamed) {
    // Control points described by their numbers connect each to itself.
    folder.write("control.csv", "7,30,0,0,CP7\n8,40,0,0,CP8\n");
    ok("import control.csv --linework");
    const ProgramResult result = velmora("drawing insert figures");
    EXPECT_EQ(result.out, "The drawing shows 3 figures (but not 2 without a length)\n");
    EXPECT_EQ(result.err,
              "warning: the figure CP7.7 has no length, so the drawing does not show it\n"
              "warning: the figure CP8.8 has no length, so the drawing does not show it\n");
}

TEST_F(DrawnLinework, ARunThatFailsLeavesTheDrawingAsItWas) {
    ok("drawing label add WALL");
    const std::string labels = ok("drawing label list");
    const auto alter = [&](const std::string& sql) {
        SqlConnection(folder / "Survey.sqlite", SqlConnection::Access::ReadWrite).executeScript(sql);
    };
    alter("CREATE TRIGGER broken BEFORE INSERT ON Figure WHEN new.Name='WALL' BEGIN SELECT RAISE(ABORT,'full'); END");
    fails("linework");
    alter("DROP TRIGGER broken");
    EXPECT_THAT(ok("drawing insert figures"), HasSubstr("3 figures"));
    EXPECT_EQ(ok("drawing label list"), labels);
}

TEST_F(DrawnLinework, LabelsStayOnTheFiguresOfTheirNamesWhenLineworkRunsAgain) {
    ok("drawing label add WALL");
    for (const std::string& fence : handlesOf("FENCE")) ok("drawing label add --segments " + fence);
    const std::string labels = ok("drawing label list");
    ASSERT_THAT(labels, testing::AllOf(HasSubstr("WALL"), HasSubstr("9.000"), HasSubstr("12.000")));

    EXPECT_THAT(ok("linework"), HasSubstr("in place of 3 earlier figures"));
    EXPECT_EQ(ok("drawing label list"), labels);
    EXPECT_THAT(ok("drawing insert figures"), HasSubstr("3 figures"));
    EXPECT_EQ(ok("drawing label list"), labels);

    // A figure that the new run does not make goes, and takes its labels along.
    ok("point delete 5 6");
    ok("linework");
    EXPECT_THAT(ok("drawing label list"), testing::AllOf(Not(HasSubstr("WALL")), HasSubstr("12.000")));
    EXPECT_TRUE(handlesOf("WALL").empty());
    EXPECT_EQ(handlesOf("FENCE").size(), 2U);

    // Of two fences the first goes: the label that stays is the one that was on the second.
    const auto labelOfTheSecond = [&] {
        const std::string rows = ok("drawing label list --csv");
        for (const std::string_view row : splitLines(rows)) {
            if (row.find("12.000") != std::string_view::npos) return std::string(row.substr(0, row.find(',')));
        }
        return std::string();
    };
    const std::string label = labelOfTheSecond();
    ok("point delete 1 2");
    ok("linework");
    EXPECT_EQ(handlesOf("FENCE").size(), 1U);
    EXPECT_THAT(ok("drawing label list"), Not(HasSubstr("9.000")));
    EXPECT_EQ(labelOfTheSecond(), label);
}

TEST_F(ProgramTest, SegmentLabelsFollowTheirCurvesAndLinesWhenLineworkDrawsAFigureAnew) {
    ok("project create . --units meter");
    // A straight leg, a curve of five shots and a straight leg, which the fits draw with different numbers of arcs.
    folder.write("day.csv",
                 "11,100,0,0,ROAD B\n12,100,10,0,ROAD CB\n13,103,20,0,ROAD\n14,110,26,0,ROAD\n"
                 "15,120,28,0,ROAD\n16,130,27,0,ROAD CE\n17,140,26,0,ROAD E\n");
    ok("import day.csv --linework");
    ok("drawing insert figures");
    ok("drawing label add --segments");
    ok("property define project Project.LineworkMPCurveFitMethod --type integer");
    const std::string twoArcs =
        "ROAD,1,10.000 S 90-00-00 E\nROAD,2-9,L=40.288 R=21.753 Δ=104-51-08\n"
        "ROAD,10,10.050 N 05-42-38 W\n";
    const std::string spline =
        "ROAD,1,10.000 S 90-00-00 E\nROAD,2-14,L=40.160 R=27.133 Δ=78-54-04\n"
        "ROAD,15,10.050 N 05-42-38 W\n";
    const auto labels = [&] {
        const std::string listed = ok("drawing label list --csv");
        std::string rows;
        const std::vector<std::string_view> lines = splitLines(listed);
        // The header line names the columns.
        for (std::size_t i = 1; i < lines.size(); ++i)
            rows += std::string(lines[i].substr(lines[i].find(',') + 1)) + '\n';
        return rows;
    };
    ASSERT_EQ(labels(), twoArcs);

    ok("drawing plot -o plan.txt");
    const std::string plan = *readFile(folder / "plan.txt");
    for (const auto& [method, expected] : {std::pair{"1", spline}, std::pair{"0", twoArcs}}) {
        ok(std::string("property set project Project.LineworkMPCurveFitMethod ") + method);
        ok("linework");
        EXPECT_EQ(labels(), expected) << "fit method " << method;
    }
    // Back in the first shape, each label stands where it stood.
    ok("drawing plot -o again.txt");
    EXPECT_EQ(*readFile(folder / "again.txt"), plan);

    // Without its last shot the last leg is gone, and so is its label.
    ok("point delete 17");
    ok("linework");
    EXPECT_EQ(labels(), "ROAD,1,10.000 S 90-00-00 E\nROAD,2-9,L=40.288 R=21.753 Δ=104-51-08\n");
}

}  // namespace
}  // namespace qorv::test
