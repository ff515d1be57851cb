/*
 * Runs the point, group, property and drawing commands of the program on a small project, and
 * checks what they print, how they refuse bad input and what they leave in the drawing. Every test
 * starts from the three points that SetUp adds, and the commands within a test build on one
 * another, so their order matters. Where a drawing must exist beforehand, writeDrawing makes it
 * directly through the drawing classes.
 */
#include "base/files.h"
#include "base/text.h"
#include "land/points_node.h"
#include "support/program.h"

namespace qorv {
namespace {

using testing::HasSubstr;

class PointCommands : public test::ProgramTest {
protected:
    // Point 2 is added before point 1, so a listing in number order cannot come from the order of
    // adding. The comma in 'EP, B' makes the CSV output quote a field.
    void SetUp() override {
        ok("project create . --units foot");
        ok("run -",
           "point add 2 5000 -1000.5 12 --description 'EP, B'\npoint add 1 1 2 --name Pin\npoint add Bm1 3 4\n");
    }

    /// Shows points 1 and 2 at (3, 4, 5).
    void writeDrawing() {
        Database drawing;
        drawing.setLinearUnit(HostUnit::Foot);
        for (const std::uint32_t number : {1, 2}) {
            PointsNode::open(pointsNodeId(drawing, IfMissing::Create), OpenMode::Write)
                ->ensurePoint(number, {3, 4, 5})
                ->setAttribute({PointAttribute::kIsSurveyPoint, true});
        }
        ASSERT_EQ(drawing.save(folder / "Survey.drawing"), DrawingStatus::Ok);
    }

    // Joins the first CSV field of each line, header included, so the three points give "number 1
    // 2 Bm1 ". A comma inside a later quoted field changes nothing, as only the first piece is
    // used.
    std::string numbers(const std::string& filter = "") {
        std::string numbers;
        const std::string list = ok("point list --csv " + filter);
        for (const auto line : splitLines(list)) numbers += std::string(split(line, ',')[0]) + ' ';
        return numbers;
    }
};

TEST_F(PointCommands, AddEditListAndDelete) {
    ok("point edit pin --elevation 9 --description TREE");
    EXPECT_EQ(ok("point list --csv"),
              "number,northing,easting,elevation,description,name\n"
              "1,1.0000,2.0000,9.000,TREE,Pin\n"
              "2,5000.0000,-1000.5000,12.000,\"EP, B\",\n"
              "Bm1,3.0000,4.0000,,,Bm1\n");
    EXPECT_THAT(fails("point add 2 0 0"), HasSubstr("already exists"));
    EXPECT_THAT(fails("point add 9 0 0 --name bm1"), HasSubstr("already a point named"));
    for (const char* bad : {"0 1 1", "1.5 1 1", "536870912 1 1", "9 nan 1"}) fails(std::string("point add ") + bad, 2);

    EXPECT_THAT(fails("point delete 1 77"), HasSubstr("no point 77"));
    // The range may cover numbers that have no point: it finds only 2, and BM1 finds Bm1, which
    // makes two. Point 1 is still listed afterwards, so the failed delete of 1 and 77 took
    // neither.
    EXPECT_EQ(ok("point delete 2-50 BM1"), "Deleted 2 points\n");
    EXPECT_EQ(numbers(), "number 1 ");
    EXPECT_FALSE(pathExists(folder / "Survey.drawing"));
}

TEST_F(PointCommands, GroupsHoldEachPointOnceAndHaveProperties) {
    ok("group create Trees 1-2");
    // Point 2 is in the group already and is not counted again.
    EXPECT_EQ(ok("group add trees 2 bm1"), "Added 1 point to the group Trees\n");
    ok("group remove Trees 1");
    EXPECT_THAT(fails("group create TREES"), HasSubstr("already"));
    EXPECT_EQ(numbers("--group Trees"), "number 2 Bm1 ");

    ok("run -",
       "property define point-group Crew --type text\nproperty set point-group Trees Crew North\n"
       "property define point Owner --type text\nproperty set point bm1 Owner Town\n");
    EXPECT_EQ(ok("property get point-group trees Crew") + ok("property get point BM1 Owner"), "North\nTown\n");

    // Deleting a point also takes it out of its group, which leaves Bm1 as the one member.
    ok("point delete 2");
    EXPECT_EQ(ok("group list --csv"), "name,kind,members,description\nTrees,point,1,\n");
    ok("group delete Trees");
    EXPECT_EQ(numbers(), "number 1 Bm1 ");
    ok("group create Lots --of networks");
    EXPECT_THAT(fails("group show lots"),
                HasSubstr("there is no point group lots, but a network group; add --of networks"));
}

TEST_F(PointCommands, AScriptKeepsTheDrawingOfItsGoodLines) {
    writeDrawing();
    // The failing third line does not undo the first two: the drawing loses point 1, and keeps
    // point 2 because of its option.
    EXPECT_NE(velmora("run -", "point delete 1\npoint delete 2 --keep-in-drawing\nnonsense\n").exitCode, 0);
    EXPECT_THAT(fails("point from-drawing 1"), HasSubstr("the drawing has no point 1"));
    ok("point from-drawing 2");
    // The drawing point (3, 4, 5) comes back as northing 4 and easting 3.
    EXPECT_THAT(ok("point list 2 --csv"), HasSubstr("2,4.0000,3.0000,5.000"));
}

TEST_F(PointCommands, APointTakenBackFromTheDrawingLeavesWithItsDrawingPoint) {
    ok("drawing insert points");
    ok("point delete 1 --keep-in-drawing");
    // The drawing holds names in lower case, and gives them back in upper case: the same name.
    EXPECT_THAT(ok("drawing list --csv"), HasSubstr(",pin,"));
    ok("point from-drawing Pin");
    EXPECT_EQ(ok("point list 1 --csv"), "number,northing,easting,elevation,description,name\n1,1.0000,2.0000,,,PIN\n");
    ok("point delete pin");
    EXPECT_THAT(ok("drawing list --csv"), testing::Not(HasSubstr(",pin,")));
    EXPECT_THAT(ok("drawing insert points"), HasSubstr("2 points"));
}

TEST_F(PointCommands, ADrawingThatCannotBeLoadedOrSavedStopsTheChange) {
    writeDrawing();
    ASSERT_TRUE(setReadOnly(folder / "Survey.drawing", true));
    EXPECT_THAT(velmora("point delete 1").err, HasSubstr("read-only"));
    ASSERT_TRUE(replaceFile(folder / "other.drawing", "garbage"));
    EXPECT_THAT(fails("--drawing other.drawing point delete 1"), HasSubstr("not a drawing"));
    EXPECT_EQ(readFile(folder / "other.drawing"), "garbage");
    // The list works even with a drawing that cannot be loaded, and shows that neither refused
    // delete took point 1.
    EXPECT_EQ(numbers("--drawing other.drawing"), "number 1 2 Bm1 ");
}

}  // namespace
}  // namespace qorv
