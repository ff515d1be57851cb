/*
 * Checks how figures get their geometry: node codes worked out into positions, bulges and
 * azimuths, elevations filled in, and figures built from drawing paths or linework features. Most
 * tests fill the fixture's unsaved figure, compare its vertices with hand-worked values, then
 * commit and recompute to see that the shape holds. A figure must be committed before such a
 * recomputation is checked, since the check also reloads it. The free-standing tests at
 * `SurveyPolyline` and `RadiusArc` need no project.
 */
#include <cmath>

#include "drawing/database.h"
#include "figure_fixture.h"
#include "figures/curves.h"
#include "linework/feature.h"
#include "settings/user_settings.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;
using enum FigureNodeCode;

// A bulge is the tangent of a quarter of the arc's sweep, positive for a left turn: 90 degrees
// gives tan(22.5°), about 0.414, and 270 degrees gives tan(67.5°), about 2.414.
const double kQuarter = std::tan(kPi / 8);
const double kThreeQuarters = std::tan(3 * kPi / 8);

std::vector<double> elevationsOf(const QorvSvFigure& figure) {
    std::vector<double> elevations;
    for (const SvPlineVertexRecord& vertex : figure.polyline().vertices) elevations.push_back(vertex.position.z);
    return elevations;
}

class FigureGeometry : public FigureTest {
protected:
    // The name is set up front because a commit without one is refused.
    FigureGeometry() { figure.setName("TEST"); }

    QorvSvFigure figure{&project};
};

TEST_F(FigureGeometry, EachNodeCodeLeadsWhereItShould) {
    // Large grid coordinates make lost precision visible; the offsets around them stay small
    // enough to work out by hand.
    const Point2d grid{4'512'345.678, 5'412'345.678};
    addPoint(1, grid + Vector2d{10, 10});
    addPoint(2, grid + Vector2d{10, 0});
    addPoint(3, grid + Vector2d{4, 8});
    // The distance from `grid` to point 1, and equally the chord of a quarter or three-quarter
    // circle of radius 10.
    const double chord = std::sqrt(200.0);
    // The position the tested node holds before recomputation. A node that names a missing point,
    // such as 99 with `PT`, is expected to stay here, one metre east, with azimuth 90.
    const Point3d stored = atElevation(grid + Vector2d{1, 0}, 0);

    // Each node follows a leg due north that ends at `grid`.
    struct Case {
        SvPlineVertexRecord node;
        // Expected end as an offset from `grid`.
        Vector2d end;
        // Expected bulge of the vertex at `grid`, where the curve begins, not of the node that
        // describes it.
        double bulge;
        double azimuthDegrees;
        // Bulge held at `grid` beforehand. `CRV_DELTA` takes its sweep from it; the cases with 0.3
        // show that a stale bulge is replaced by 0 when no arc results.
        double storedBulge = 0;
    };
    // A negative radius turns left. Take `CRV_PTS` with radius -10 and points 1 and 2: the centre
    // is (10, 0), the curve runs counter-clockwise from (0, 0) to (10, 10), so it sweeps 270
    // degrees and ends heading west. With point 3 at (4, 8) in place of the centre, the ends lie
    // 8.94 and 6.32 away, no circle fits, and a straight leg at 45 degrees results. The same point
    // 3 does lie on the circle of the `CRV_3PT` case, since 6² + 8² = 10².
    const Case cases[] = {
        {{.kind = NE}, {1, 0}, 0, 90},
        {{.kind = PT, .point0 = 1}, {10, 10}, 0, 45},
        {{.kind = PT, .point0 = 99}, {1, 0}, 0, 90},
        {{.double0 = 0, .double1 = -10, .kind = ZD}, {0, -10}, 0, 180},
        {{.double0 = -kHalfPi, .double1 = 5, .kind = DD}, {-5, 0}, 0, 270},
        {{.double1 = chord, .double2 = -10, .kind = CRV_DELTA}, {-10, 10}, kQuarter, 270, kQuarter},
        {{.double1 = chord, .double2 = 10, .kind = CRV_DELTA}, {10, -10}, -kThreeQuarters, 270, -kThreeQuarters},
        {{.kind = CRV_3PT, .point0 = 1, .point1 = 3}, {10, 10}, -kQuarter, 90},
        {{.kind = CRV_3PT, .point0 = 1, .point1 = 99}, {10, 10}, 0, 45},
        {{.kind = CRV_1PT, .point0 = 1}, {10, 10}, -kQuarter, 90},
        {{.double0 = kPi / 4, .double1 = chord, .double2 = 10, .kind = CRV_DD}, {10, 10}, -kQuarter, 90},
        {{.double0 = kPi / 4, .double1 = chord, .double2 = 10, .kind = CRV_DD_BULB}, {10, 10}, -kThreeQuarters, 180},
        {{.double0 = kPi / 4, .double1 = chord, .double2 = -10, .kind = CRV_ZD}, {10, 10}, kQuarter, 0},
        {{.double0 = kPi / 4, .double1 = chord, .double2 = -10, .kind = CRV_ZD_BULB}, {10, 10}, kThreeQuarters, 270},
        {{.double0 = kPi / 4, .double1 = chord, .double2 = 0, .kind = CRV_ZD}, {10, 10}, 0, 0, 0.3},
        {{.double3 = -10, .kind = CRV_PTS, .point0 = 1, .point1 = 2}, {10, 10}, kThreeQuarters, 270},
        {{.double3 = 10, .kind = CRV_PTS, .point0 = 1, .point1 = 3}, {10, 10}, 0, 45, 0.3},
    };
    for (const Case& c : cases) {
        // The loop variable is a reference into the array, so the difference of addresses is the
        // index of the case.
        SCOPED_TRACE(&c - cases);
        VertexList& vertices = figure.polyline().vertices;
        vertices = {{.position = atElevation(grid - Vector2d{0, 10}, 0), .kind = NE},
                    {.position = atElevation(grid, 0), .bulge = c.storedBulge, .kind = NE},
                    c.node};
        // Set after the list, because the case's node carries no position of its own.
        vertices[2].position = stored;
        ASSERT_OK(figure.commit());
        ASSERT_OK(figure.computePolylineFromNodes());
        EXPECT_TRUE(isNear(vertices[2].plan(), grid + c.end, 1e-8));
        EXPECT_NEAR(vertices[1].bulge, c.bulge, 1e-8);
        // Normalising the difference lets azimuths that are a full turn apart, such as 270 and -90
        // degrees, count as equal.
        EXPECT_NEAR(normalizeAngleSignedPi(figure.lastAz() - c.azimuthDegrees * kPi / 180), 0, 1e-8);
        expectRecomputingKeepsTheShape(figure);
    }
}

TEST_F(FigureGeometry, ALineworkFigureIsNotRecomputedAndAFailedWriteIsReported) {
    const auto line = saveLine("EP", 2);
    // Aborts any update of a [Figure] row, so the recomputation fails when it comes to store its
    // result.
    project.getConnection()->executeScript(
        "CREATE TRIGGER Full BEFORE UPDATE ON [Figure] BEGIN SELECT RAISE(ABORT,'full'); END");
    EXPECT_EQ(line->computePolylineFromNodes(), QorvSvStatus::DatabaseError);
    takeStorageFailure();
    figure.setGenerated(true);
    // The trigger is still in place, but this figure is new and its row is inserted, not updated.
    ASSERT_OK(figure.commit());
    EXPECT_EQ(figure.computePolylineFromNodes(), QorvSvStatus::FigureNotComputed);
}

TEST_F(FigureGeometry, MissingElevationsComeFromPointsOrFromTheDistanceAlong) {
    // Lies 0.1 from the vertex at x = 20, near enough to lend it elevation 20.
    addPoint(1, {20.1, 0}, 20);
    const Point3d vertices[] = {{-5, 0, kSvUnsetValue}, {0, 0, 10},
                                {5, 0, kSvUnsetValue},  {10, 0, 0},
                                {20, 0, kSvUnsetValue}, {-5, 0, kSvUnsetValue}};
    for (const Point3d vertex : vertices) figure.addVertex(vertex, 0);
    // The 0 at x = 10 counts as missing too. Between 10 at x = 0 and 20 at x = 20 the grade is 0.5
    // per metre, which gives 12.5 at x = 5 and 15 at x = 10. Vertices before the first or after
    // the last known elevation take that elevation unchanged, so the two at x = -5 end up with 10
    // and 20.
    ASSERT_OK(figure.fillMissingElevations(ZeroIsUnset::Yes));
    EXPECT_THAT(elevationsOf(figure), ElementsAre(10, 10, 12.5, 15, 20, 20));
    // A vertex answers for a place 0.04 away but not for one 0.06 away.
    EXPECT_EQ(figure.elevationAt({5.04, 0}), 12.5);
    EXPECT_FALSE(figure.elevationAt({5.06, 0}));

    ASSERT_OK(figure.commit());
    EXPECT_EQ(countNodeRows(), 6);
    EXPECT_EQ(countNodeRows("[FigureId]>0 AND [Z]=12.5"), 1);
}

TEST_F(FigureGeometry, DensifyingGradesArcsAndClosesAtTheFirstElevation) {
    figure.polyline().vertices = {
        {.position = {0, 0, 1}}, {.position = {20, 0, 2}, .bulge = 1}, {.position = {20, 20, 4}}};
    figure.setClosed(true);
    ASSERT_OK(figure.commit());
    // With 0 no points are put into the arc; the closing point repeats the first vertex with its
    // elevation 1.
    EXPECT_THAT(figure.getVertexPoints3d(Exaggerate::No, 0),
                ElementsAre(Point3d{0, 0, 1}, Point3d{20, 0, 2}, Point3d{20, 20, 4}, Point3d{0, 0, 1}));

    QorvSvUserSettings::getCurrent()->setPreviewVerticalExaggeration(10);
    // The half circle of radius 10 gains one point at its middle, (30, 10). Its elevation is
    // halfway between 2 and 4, so 3, and tenfold exaggeration makes it 30. Two quarter arcs stray
    // 2.93 from their chords, less than the 3 passed here.
    const std::vector<Point3d> points = figureVertexPoints(figure.getId(), project, Exaggerate::Yes, 3);
    // Put back before the assertions, since a failing ASSERT leaves the test at once and the
    // setting is shared.
    QorvSvUserSettings::getCurrent()->setPreviewVerticalExaggeration(1);
    ASSERT_EQ(points.size(), 5U);
    EXPECT_TRUE(isNear(points[2], {30, 10, 30}));
    EXPECT_EQ(points.back().z, 10);
}

TEST_F(FigureGeometry, ThePathToDrawDropsRepeatsAndShowsTheMiddleOfACurve) {
    addPoint(7, {5, -5}, 9);
    // The first two vertices coincide, and the second carries the bulge: dropping the repeat must
    // not lose the curve. The half circle from (0, 0) to (10, 0) passes point 7 at (5, -5), which
    // appears in the path, and the end without elevation takes that point's 9.
    figure.polyline().vertices = {{.position = {0, 0, 1}},
                                  {.position = {0, 0, 1}, .bulge = 1},
                                  {.position = {10, 0, kSvUnsetValue}, .kind = CRV_3PT, .point1 = 7}};
    const BulgePath path = figure.polyline().fillDrawingPolyline(&project);
    EXPECT_THAT(path.points(), ElementsAre(Point3d{0, 0, 1}, Point3d{5, -5, 9}, Point3d{10, 0, 9}));
    // Half the circumference of a circle of radius 5; the inserted middle point must split the
    // arc, not flatten it.
    EXPECT_NEAR(path.length(), 5 * kPi, 1e-9);
}

TEST_F(FigureGeometry, VerticesOfAPolylineBindToTheNearestSurveyPoints) {
    // Both points are near the vertex at (10, 0). Point 7 is nearer, 0.05 against 0.1, so the
    // vertex takes its position and its elevation 8.
    addPoint(6, {10, 0.1}, 7);
    addPoint(7, {10, 0.05}, 8);
    // A path of a single vertex is refused.
    ASSERT_FALSE(figure.setFromPolyline(nullptr, BulgePath(std::vector<PathVertex>{{.position = {0, 0, 5}}})));
    ASSERT_TRUE(
        figure.setFromPolyline(nullptr, BulgePath({{{0, 0, 5}}, {{10, 0, 5}}, {{10, 10, 5}, 2}, {{0, 10, 6}}}, true)));
    // Four vertices give five codes because closing repeats the first. The 12 stands at the end of
    // the arc with bulge 2, which is more than a half circle.
    EXPECT_THAT(codesOf(figure), ElementsAre(1, 2, 1, 12, 1));
    EXPECT_EQ(figure.polyline().vertices[1].position, (Point3d{10, 0.05, 8}));
    EXPECT_THAT(elevationsOf(figure), ElementsAre(5, 8, 5, 6, 5));
    EXPECT_TRUE(figure.isClosed());
    ASSERT_OK(figure.commit());
    expectRecomputingKeepsTheShape(figure);
}

TEST(SurveyPolyline, AnArcByItsChordIsMajorOnlyBeyondAHalfCircle) {
    const struct {
        double bulge;
        FigureNodeCode kind;
    } cases[] = {{0.999, CRV_ZD}, {1, CRV_ZD}, {std::nextafter(1.0, 2.0), CRV_ZD}, {1.001, CRV_ZD_BULB}};
    for (const auto& test : cases) {
        for (const double sign : {1.0, -1.0}) {
            SCOPED_TRACE(sign * test.bulge);
            svPLINE line("T");
            line.addPoint2d({-5, 0}, 0);
            line.addArcByBulge(5, sign * test.bulge, {0, 0}, {5, 0, kSvUnsetValue}, 0, 0);
            EXPECT_EQ(line.vertices.back().kind, test.kind);
        }
    }
}

TEST(RadiusArc, KeepsItsOwnAngleOnBothSidesOfAHalfCircle) {
    constexpr double kRadius = 52.2;
    constexpr double kDiameter = 2 * kRadius;
    // The chord is the diameter times the sine of half the angle: 90 degrees gives 104.4 × 0.7071,
    // about 73.8.
    const auto chordOf = [](double degrees) { return kDiameter * std::sin(degrees * kPi / 360); };
    const struct {
        double chord;
        // Picks between the two arcs that share a chord: 179.9971 and 180.0029 degrees have the
        // same one.
        bool major;
        double degrees;
        // Looser near 180 degrees, where the chord barely changes with the angle, so a tiny
        // rounding of the chord becomes a much larger one of the angle.
        double tolerance;
    } cases[] = {
        {chordOf(90), false, 90, 1e-12},
        {chordOf(179.9971), false, 179.9971, 1e-9},
        {chordOf(179.9971), true, 180.0029, 1e-9},
        {chordOf(179.99999), true, 180.00001, 1e-7},
        {kDiameter, false, 180, 1e-12},
        {kDiameter, true, 180, 1e-12},
        // Only a chord longer than the diameter by rounding is taken for a half circle.
        {kDiameter + 1e-7, false, 180, 1e-12},
        {kDiameter + 1e-7, true, 180, 1e-12},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.chord << (test.major ? " major" : " minor"));
        const auto arc = radiusArc({0, 0}, {test.chord, 0}, kRadius, test.major);
        ASSERT_TRUE(arc);
        EXPECT_NEAR(std::abs(arc->sweep()), test.degrees * kPi / 180, test.tolerance);
    }
    // An excess of 1e-7 passes for rounding, but 1e-5 is too long for the radius and gives no arc;
    // neither do coincident ends.
    EXPECT_FALSE(radiusArc({0, 0}, {kDiameter + 1e-5, 0}, kRadius, false));
    EXPECT_FALSE(radiusArc({0, 0}, {0, 0}, kRadius, false));
}

TEST_F(FigureGeometry, TwoArcsOfOneCircleBecomeAThreePointCurve) {
    addPoint(1, {5, 5});
    addPoint(2, {10, 0});
    // Both quarter turns lie on the circle about (5, 0) with radius 5. They merge into one half
    // circle of bulge -1, and the joint at (5, 5) survives as survey point 1, through which the
    // curve passes.
    ASSERT_TRUE(
        figure.setFromFeatureLine(nullptr, BulgePath({{{0, 0, 0}, -kQuarter}, {{5, 5, 0}, -kQuarter}, {{10, 0, 0}}})));
    ASSERT_THAT(codesOf(figure), ElementsAre(1, 6));
    EXPECT_EQ(figure.nodes()[1].point1(), 1U);
    EXPECT_NEAR(figure.nodes()[0].bulge(), -1, 1e-12);
}

TEST_F(FigureGeometry, AFigureThatBeginsWithAnArcKeepsItsStartingTangent) {
    addPoint(1, {10, 10});
    // No leg comes before this arc to give it a direction, so the figure has to keep the tangent,
    // due east, by itself.
    ASSERT_TRUE(figure.setFromArc(nullptr, {{0, 0, 0}, {10, 10, 0}, kQuarter}));
    ASSERT_THAT(codesOf(figure), ElementsAre(1, 7));
    ASSERT_OK(figure.commit());
    expectRecomputingKeepsTheShape(figure);

    ASSERT_TRUE(continueCurrentPolylineAtStart("TEST"));
    // The new leg between (-5, -5) and the arc's old start lies on a 45 degree line, not on the
    // arc's tangent. Were the tangent taken from that leg, the arc would change its shape.
    addCurrentPolylineNE(-5, -5);
    expectRecomputingKeepsTheShape(finish());
}

TEST_F(FigureGeometry, ADrawingInFeetIsConvertedBothWays) {
    Database drawing;
    drawing.setLinearUnit(HostUnit::Foot);
    const PathSegment arc{{0, 0, 10}, {100, 100, 20}, kQuarter};
    // A coordinate that is not a number makes the conversion refuse the line.
    EXPECT_FALSE(figure.setFromLine(&drawing, {arc.start, {NAN, 0, 0}}));
    ASSERT_TRUE(figure.setFromArc(&drawing, arc));
    // 100 feet are 30.48 metres and 20 feet are 6.096, so elevations are scaled along with the
    // plan. The radius is scaled as well and is negative for a left turn.
    EXPECT_TRUE(isNear(figure.polyline().vertices.at(1).position, {30.48, 30.48, 6.096}));
    EXPECT_NEAR(figure.nodes()[1].double2(), -30.48, 1e-9);
    // Given the drawing, the path comes back in its unit, feet.
    EXPECT_TRUE(isNear(figure.polyline().fillDrawingPolyline(&project, &drawing).segment(0).end, arc.end));
}

TEST_F(FigureGeometry, EachPartBecomesAClosedFigure) {
    // Left open on purpose: the figures must come out closed nevertheless. Both parts are saved
    // under the same name without replacing one another.
    const BulgePath part({{{0, 0, 0}}, {{10, 0, 0}}, {{10, 10, 0}}});
    ASSERT_TRUE(figure.setFromFeatureLineParts(nullptr, std::vector{part, part}));
    EXPECT_EQ(project.queryValue<int>("SELECT COUNT(*) FROM [Figure] WHERE [Name]='TEST' AND [Closed]"), 2);
}

class FigureFromLinework : public FigureGeometry {
protected:
    // Appends a vertex and returns it for further settings. Use the reference at once, since the
    // next append may move the vertices.
    QorvSvLwVertex& add(Point3d position, PointNumber number, double bulge = 0,
                        LwVertexKind kind = LwVertexKind::Surveyed) {
        QorvSvLwVertex& vertex = feature.vertices().emplace_back(position, number);
        vertex.setBulge(bulge);
        vertex.setKind(kind);
        return vertex;
    }

    QorvSvLwFeature feature;
};

TEST_F(FigureFromLinework, ARightTurnAfterAMultiPointCurveStartsFromItsEnd) {
    add({0, 0, 1}, 1, -kQuarter);
    add({10, 10, 1}, 2).addFlags(LwVertexFlag::MultiPointCurve);
    // The curve starts north and ends at (10, 10) heading east, so a right turn of 3 leads south
    // to (10, 7). Measured from the chord, at 45 degrees, it would lead to about (12.12, 7.88).
    add({10, 7, 1}, 0, 0, LwVertexKind::RightTurn).setRightTurnDistance(3);
    add({14, 7, 2}, 0, 0, LwVertexKind::RightTurn);
    ASSERT_TRUE(figure.buildFromFeature(feature));
    ASSERT_THAT(codesOf(figure), ElementsAre(2, 13, 4, 4));
    EXPECT_TRUE(isNear(figure.polyline().vertices[3].position, {14, 7, 2}));
    EXPECT_TRUE(figure.isReversed());
}

TEST_F(FigureFromLinework, RecordsNameTheirPointsAndKeepTheirPlaces) {
    // A decoy 0.1 from the second vertex, with elevation 50. That vertex already names point 2 and
    // must stay at (10, 10, 2).
    addPoint(9, {10.1, 10}, 50);
    add({0, 0, 1}, 1, -kQuarter);
    add({10, 10, 2}, 2);
    // Repeats the place of the vertex before it and leaves no record, so five vertices give four.
    add({10, 10, 2}, 3, 0, LwVertexKind::RightTurn);
    add({20, 10, 3}, 4).addFlags(LwVertexFlag::Extended);
    add({20, 20, 4}, 5, 0, LwVertexKind::RectangleCorner);
    for (const auto& [origin, corner] : {std::pair{FeatureOrigin::Chain, 0U}, {FeatureOrigin::FieldCodes, 5U}}) {
        ASSERT_TRUE(figure.buildFromFeature(feature, origin));
        std::vector<std::pair<PointNumber, PointNumber>> numbers;
        for (const SvPlineVertexRecord& vertex : figure.polyline().vertices)
            numbers.emplace_back(vertex.point0, vertex.point1);
        // The extended vertex names its point in `point1`, not `point0`. The rectangle corner
        // names point 5 when the feature comes from field codes, and none when it comes from a
        // chain. The second build replaces the records of the first.
        EXPECT_THAT(numbers, ElementsAre(std::pair(1, 0), std::pair(2, 0), std::pair(0, 4), std::pair(corner, 0)));
        EXPECT_EQ(figure.polyline().vertices[1].position, (Point3d{10, 10, 2}));
    }
}

TEST_F(FigureFromLinework, ACurveOfOnlyTwoVerticesIsFoundOut) {
    add({0, 0, 0}, 1).setCodeFlags(kLwCurveStart);
    add({5, 5, 0}, 2).setCodeFlags(kLwCurveEnd);
    // The build still succeeds; the curve without a middle point is reported by the flag alone.
    ASSERT_TRUE(figure.buildFromFeature(feature));
    EXPECT_TRUE(figure.hasInvalidPolyline());

    // The former end becomes a point on the curve and a third vertex ends it. Building again must
    // clear the flag.
    feature.vertices().back().setCodeFlags(LwCodeFlag::PointOnCurve);
    add({10, 0, 0}, 3).setCodeFlags(kLwCurveEnd);
    ASSERT_TRUE(figure.buildFromFeature(feature));
    EXPECT_FALSE(figure.hasInvalidPolyline());
}

}  // namespace
}  // namespace qorv::test
