/*
 * Enters figures leg by leg through the current-polyline functions and compares the result with
 * shapes whose size is known in closed form. The functions act on one current polyline, so a test
 * begins it, adds legs or shots, and then finishes it into a figure or commits the multi-point
 * curves that took its points. Several tests go on to move a point or recompute the nodes, to show
 * that the stored nodes are enough to rebuild the shape. The last two tests cover the paged output
 * file and the lookup in extended data.
 */
#include <cmath>

#include "figure_fixture.h"
#include "figures/command_files.h"
#include "figures/multi_point_curve.h"

namespace qorv::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// East, then north, at the size of real grid coordinates. Doubles near 5.4 million are about 1e-9
// apart, which is why positions are compared to 1e-8.
constexpr Point2d kGrid{512'345.678, 5'412'345.678};

class FigureEntry : public FigureTest {
protected:
    // Stores the point before entering it, so the number given to the polyline already belongs to
    // a point.
    void shoot(PointNumber number, double east, double north, double z = kSvUnsetValue) {
        addCurrentPolylinePoint(addPoint(number, kGrid + Vector2d{east, north}, z), number);
    }

    /// A leg of 10 due north, which ends at the grid origin.
    static void beginNorthwards(std::string_view name) {
        beginCurrentPolyline(name);
        // North comes before east here, the reverse of the x, y order of Point2d.
        addCurrentPolylineNE(kGrid.y - 10, kGrid.x);
        addCurrentPolylineAzimuthDistance(0, 10);
    }
};

// The lot runs 10 north, round a half circle of radius 4 to the right, 10 south, then 8 to the
// right, back to its start at (0, -10).
TEST_F(FigureEntry, ALotHasItsClosedFormSizeAtGridCoordinates) {
    beginNorthwards("lot");
    addCurrentPolylineCurve(CurveElement::Delta, 4, kPi);
    // The angle is measured from the leg behind, so pi means straight on: here due south, along
    // the end tangent of the curve.
    addCurrentPolylineAngleDistance(kPi, 10);
    addCurrentPolylineOffset(8);
    QorvSvFigure& lot = finish();

    const BulgePath path = lot.polyline().toPath();
    EXPECT_NEAR(path.length(), 28 + 4 * kPi, 1e-8);
    // Clockwise, hence negative: a rectangle of 10 by 8 and a half circle of 8 pi. Products of raw
    // grid coordinates are near 2.8e12, where doubles are about 0.0005 apart, so a sum of such
    // products could not meet this tolerance.
    EXPECT_NEAR(path.signedArea(), -(80 + 8 * kPi), 1e-7);
    EXPECT_NEAR(getSegmentListLength(lot.polyline().toSegmentList().value()), 28 + 4 * kPi, 1e-8);
    EXPECT_TRUE(lot.polyline().toSegmentList()->closed);
    EXPECT_TRUE(getCommittedFigureIds().contains(lot.getId()));
    EXPECT_THAT(messages, Contains(AllOf(HasSubstr("N 00-00-00 E"), HasSubstr("10.0000"))));
    expectRecomputingKeepsTheShape(lot);
}

TEST_F(FigureEntry, EveryElementGivesTheSameCurve) {
    const double root = std::sqrt(2.0);
    // For radius 10 and a quarter turn the tangent is 10 tan 45, the middle ordinate 10 (1 - cos
    // 45) and the external 10 (1 / cos 45 - 1).
    const std::pair<CurveElement, double> quarterOfRadius10[] = {
        {CurveElement::Delta, kHalfPi},          {CurveElement::HalfDelta, kPi / 4},
        {CurveElement::Length, 5 * kPi},         {CurveElement::Tangent, 10},
        {CurveElement::Chord, 10 * root},        {CurveElement::MiddleOrdinate, 10 - 5 * root},
        {CurveElement::External, 10 * root - 10}};
    for (const auto& [element, size] : quarterOfRadius10) {
        for (const double side : {1, -1}) {
            beginNorthwards("");
            // Radius and size change sign together: positive curves to the right and ends 10 east,
            // negative to the left and ends 10 west.
            ASSERT_TRUE(addCurrentPolylineCurve(element, 10 * side, size * side));
            EXPECT_TRUE(isNear(getCurrentPolyline()->lastPoint, kGrid + Vector2d{10 * side, 10}, 1e-8))
                << toUnderlying(element);
            // The vertex where the arc begins carries its bulge, tan(90 / 4) = root 2 - 1, which
            // is negative for a turn to the right.
            EXPECT_NEAR(getCurrentPolyline()->vertices[1].bulge, -side * (root - 1), 1e-12);
        }
    }
}

TEST_F(FigureEntry, ImpossibleCurvesAddNothingOrGoStraight) {
    beginNorthwards("");
    EXPECT_FALSE(addCurrentPolylineCurve(CurveElement::Delta, 0, 1));
    // A circle of radius 5 has no chord longer than 10.
    EXPECT_FALSE(addCurrentPolylineCurve(CurveElement::Chord, 5, 10.1));
    EXPECT_FALSE(addCurrentPolylineCurve(CurveElement::Length, 5, NAN));
    EXPECT_EQ(getCurrentPolyline()->vertices.size(), 2U);

    setCurrentPolylineCurveMode(CurveMode::ThreePoint);
    // The first shot falls on the vertex where the leg ended, so three shots bring the count from
    // 2 to 4, not 5. The three lie on one line and no circle passes through them, hence the zero
    // bulges.
    shoot(1, 0, 0);
    shoot(2, 1, 1);
    shoot(3, 2, 2);
    const VertexList& vertices = getCurrentPolyline()->vertices;
    ASSERT_EQ(vertices.size(), 4U);
    for (const SvPlineVertexRecord& vertex : vertices) EXPECT_EQ(vertex.bulge, 0);
    EXPECT_FALSE(setCurrentPolyline(nullptr)) << "a figure needs a name";
}

// The points lie on a circle of radius 5 about the grid origin, at 0, 233 and 270 degrees. The
// short way from first to last is 90 degrees clockwise and misses the middle one, so the arc must
// sweep 270 the other way.
TEST_F(FigureEntry, AThreePointCurvePassesAMiddlePointBeyondTheHalfCircle) {
    beginCurrentPolyline("ISLAND");
    setCurrentPolylineCurveMode(CurveMode::ThreePoint);
    shoot(1, 5, 0);
    shoot(2, -3, -4);
    shoot(3, 0, -5);
    QorvSvFigure& figure = finish();
    EXPECT_THAT(codesOf(figure), ElementsAre(2, 6));
    EXPECT_NEAR(figure.polyline().toPath().segment(0).arc().sweep(), 3 * kHalfPi, 1e-9);
    expectRecomputingKeepsTheShape(figure);
}

// The leg arrives heading east, so the arc from the origin to (5, 5) has its centre due north at
// (0, 5). It ends heading north, and the last leg goes on from there for 3.
TEST_F(FigureEntry, ATangentCurveLeavesAlongTheLastLegAndFollowsItsPoints) {
    beginCurrentPolyline("KERB");
    shoot(1, -10, 0);
    setCurrentPolylineCurveMode(CurveMode::Tangent);
    shoot(2, 0, 0);
    shoot(3, 5, 5);
    addCurrentPolylineAngleDistance(kPi, 3);
    QorvSvFigure& figure = finish();
    EXPECT_TRUE(isNear(figure.polyline().toPath().segment(1).arc().centre(), kGrid + Vector2d{0, 5}, 1e-8));

    // From the same tangent an arc to (0, -8) is a half circle to the right, bulge -1. It ends
    // heading west, so the leg of 3 now ends at (-3, -8).
    movePoint(3, kGrid + Vector2d{0, -8});
    ASSERT_OK(figure.computePolylineFromNodes());
    EXPECT_NEAR(figure.polyline().vertices[1].bulge, -1, 1e-9);
    EXPECT_TRUE(isNear(figure.polyline().vertices[3].plan(), kGrid + Vector2d{-3, -8}, 1e-8));
}

// Legs are entered outwards from (0, -10), first heading south: a quarter to the right reaches
// (-5, -15), 2 south gives (-5, -17) and 1 to the right (-6, -17). The figure still runs towards
// the grid origin, so the curve, entered first, becomes segment 2.
TEST_F(FigureEntry, LegsAddedBackwardsStayWhereTheyWereEntered) {
    beginNorthwards("FENCE");
    // The name is found although its case differs.
    ASSERT_TRUE(continueCurrentPolylineAtStart("fence"));
    addCurrentPolylineCurve(CurveElement::Delta, 5, kHalfPi);
    addCurrentPolylineAzimuthDistance(kPi, 2);
    addCurrentPolylineOffset(1);
    QorvSvFigure& figure = finish();
    EXPECT_TRUE(isNear(figure.polyline().firstPoint, kGrid + Vector2d{-6, -17}, 1e-8));
    EXPECT_EQ(figure.polyline().lastPoint, kGrid);
    EXPECT_TRUE(isNear(figure.polyline().toPath().segment(2).arc().centre(), kGrid + Vector2d{-5, -10}, 1e-8));
    expectRecomputingKeepsTheShape(figure);
    EXPECT_FALSE(continueCurrentPolylineAtEnd("NO SUCH"));
}

TEST_F(FigureEntry, AMultiPointCurveTakesTheVerticesOfItsFigureAndIsFittedAgainWhenOneMoves) {
    beginCurrentPolyline("EDGE");
    shoot(1, -10, 0, 100);
    shoot(2, 0, 0, 100);
    getMpcDataArray().add("edge");
    // Point 2 is entered again so that the curve starts where the straight leg ends. From here on
    // shots go to the curve, and the polyline stays at 2 vertices until commitAll.
    addCurrentPolylinePoint(kGrid, 2);
    shoot(3, 10, 4, 101);
    shoot(4, 18, 3, 102);
    shoot(5, 30, -6, 103);
    EXPECT_EQ(getCurrentPolyline()->vertices.size(), 2U);
    ASSERT_TRUE(getMpcDataArray().commitAll());

    QorvSvFigure& figure = *project.findFigureByName("EDGE");
    // Each of the three spans between shots gives two nodes: a fitted one between the shots, code
    // 14, then the shot itself, code 13. Fitted nodes are left out of vertexCount, so the eight
    // nodes count as 5.
    EXPECT_THAT(codesOf(figure), ElementsAre(2, 2, 14, 13, 14, 13, 14, 13));
    EXPECT_EQ(figure.vertexCount(), 5U);
    EXPECT_NEAR(figure.nodes()[2].z(), 100.5, 0.01);
    expectRecomputingKeepsTheShape(figure);

    movePoint(4, kGrid + Vector2d{18, 9});
    ASSERT_OK(figure.computePolylineFromNodes());
    const BulgePath path = figure.polyline().toPath();
    // Index 5 is point 4, since fitted nodes stand at 2, 4 and 6. The move changes the plan
    // position and keeps elevation 102.
    EXPECT_EQ(path.vertices()[5].position, atElevation(kGrid + Vector2d{18, 9}, 102));
    // Starts at 2 because segment 0 is the straight leg; from there on each arc must leave along
    // the end tangent of the one before.
    for (std::size_t i = 2; i < path.segmentCount(); ++i)
        EXPECT_NEAR(turnBetween(path.segment(i - 1).arc().tangentAt(1), path.segment(i).arc().tangentAt(0)), 0, 1e-8);
}

TEST_F(FigureEntry, AMultiPointCurveThatBeginsStraightStaysAsFitted) {
    getMpcDataArray().add("PATH");
    beginCurrentPolyline("PATH");
    shoot(1, 0, 0);
    shoot(2, 10, 0);
    shoot(3, 20, 0);
    shoot(4, 28, 5);
    shoot(5, 30, 15);
    ASSERT_TRUE(getMpcDataArray().commitAll());
    QorvSvFigure& figure = *project.findFigureByName("PATH");
    // Five shots give 1 + 4 x 2 nodes. The first span is straight, so its nodes have codes 1 and 2
    // in place of 14 and 13.
    EXPECT_THAT(codesOf(figure), ElementsAre(2, 1, 2, 14, 13, 14, 13, 14, 13));
    expectRecomputingKeepsTheShape(figure);
}

TEST_F(FigureEntry, TheOutputFileIsPagedAndOutlivesAFailedReopen) {
    using enum CommandFileFlag;
    const Path file = folder / "output.txt";
    ASSERT_TRUE(appendToOutputFile(TextIsPath, file.string()));
    // A reopen that fails leaves the first file open, and the lines below still go there.
    EXPECT_FALSE(appendToOutputFile({Reopen, TextIsPath}, (folder / "no" / "such").string()));
    for (int line = 1; line <= 60; ++line) ASSERT_TRUE(appendToOutputFile(WriteLine, std::to_string(line)));
    ASSERT_TRUE(appendToOutputFile(Close, ""));
    EXPECT_THAT(readFile(file).value(), AllOf(testing::StartsWith("\nPage 1\nProject: Site\n\n1\n"),
                                              testing::EndsWith("\n59\n\n\n\n\r\nPage 2\nProject: Site\n\n60\n")));
    EXPECT_FALSE(appendToBatchFile(WriteLine, "there is no current network"));
}

// The first 250 is followed by an entry of type 1040 and is passed over; the second is followed by
// a 1070, the 7 at index 3. Key 101 ends the chain and has no value after it.
TEST(ExtendedData, AKeyFindsOnlyAValueOfItsType) {
    const std::vector<XDataEntry> chain{{1070, 250}, {1040, 1.5}, {1070, 250}, {1070, 7}, {1070, 101}};
    EXPECT_EQ(findXDataValue(chain, 250), &chain[3]);
    EXPECT_FALSE(findXDataValue(chain, 101));
}

}  // namespace
}  // namespace qorv::test
