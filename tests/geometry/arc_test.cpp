/*
 * Checks the plane geometry beneath the paths: arcs given by two ends and a bulge, intersections,
 * matrices and point lists. Expected values come from the circle or figure itself, not from a
 * second run of the same code. Arcs are tested at large grid coordinates, with tolerances widened
 * to the precision left there.
 */
#include "geometry/arc.h"

#include <numbers>

#include <gtest/gtest.h>

#include "geometry/matrix.h"
#include "geometry/point_lists.h"
#include "support/near.h"

namespace qorv {
namespace {

using std::numbers::pi;
using test::isNear;

constexpr Point2d kGrid{512'345.678, 5'412'345.678};

/// The arc about `centre` that starts at the angle `start` and turns by `sweep`.
Arc2d arcAbout(Point2d centre, double radius, double start, double sweep) {
    const Vector2d spoke{radius, 0};
    return {centre + spoke.rotated(start), centre + spoke.rotated(start + sweep), bulgeOfSweep(sweep)};
}

TEST(Arc, MatchesItsCircleAtGridCoordinates) {
    for (const double sweep : {0.01, pi / 2, pi, 5.5, -0.3, -pi, -6.0}) {
        SCOPED_TRACE(sweep);
        const Arc2d arc = arcAbout(kGrid, 25, 1.0, sweep);
        // The radius vector at 0.3 of the sweep. The point, tangent and fraction checks below are
        // all measured against it.
        const Vector2d spoke = Vector2d{25, 0}.rotated(1.0 + 0.3 * sweep);
        EXPECT_TRUE(isNear(arc.centre(), kGrid, 1e-6));
        EXPECT_NEAR(arc.length(), 25 * std::abs(sweep), 1e-7);
        EXPECT_TRUE(isNear(arc.pointAt(0.3), kGrid + spoke, 1e-7));
        EXPECT_NEAR(turnBetween(spoke, arc.tangentAt(0.3)), sweep > 0 ? pi / 2 : -pi / 2, 1e-7);
        // Twice the radius from the centre, so the point lies off the arc; its direction alone
        // decides the fraction.
        EXPECT_NEAR(arc.fractionOf(kGrid + spoke * 2.0), 0.3, 1e-6);
        EXPECT_NEAR(Arc2d::through(arc.start, arc.pointAt(0.9), arc.end)->sweep(), sweep, 1e-6);
        EXPECT_NEAR(arc.splitAt(arc.pointAt(0.25)).second.sweep(), 0.75 * sweep, 1e-6);
        // The arc and its complement make the full circle, 2π × 25.
        EXPECT_NEAR(arc.length() + arc.complement().length(), 50 * pi, 1e-5);
    }
}

TEST(Arc, NoneRunsThroughCollinearOrCoincidentPoints) {
    EXPECT_FALSE(Arc2d::through({0, 0}, {1, 1}, {3, 3}));
    EXPECT_FALSE(Arc2d::through({0, 0}, {3, 3}, {1, 1}));
    EXPECT_FALSE(Arc2d::through({0, 0}, {0, 0}, {1, 1}));
    EXPECT_FALSE(Arc2d::through({0, 0}, {1, 1}, {0, 0}));
}

TEST(Arc, SamplesStayWithinTheDeviationWithoutWaste) {
    const Arc2d arc = arcAbout({0, 0}, 100, 0, pi);
    // A step may be at most 2·acos(0.999), about 0.0895 radians. The half circle then needs 36
    // pieces of 0.0873, each straying about 0.095, which is why the sag must lie between 0.09 and
    // 0.1.
    const std::vector<Point2d> points = arc.sample(0.1);
    const double sag = 100 - (Segment2d{points[0], points[1]}.pointAt(0.5) - Point2d{}).length();
    EXPECT_LE(sag, 0.1);
    EXPECT_GT(sag, 0.09);
    EXPECT_EQ(points.back(), arc.end);
    // A deviation of 0 gives just the two ends.
    EXPECT_EQ(arc.sample(0).size(), 2u);
}

TEST(Intersections, CountCutsTouchesAndMisses) {
    const Circle2d circle{{0, 0}, 5};
    // The segment stands for its whole line: it ends at x = -8, yet both cuts at x = -4 and x = 4
    // are found, in the line's direction.
    const auto cuts = intersect(Segment2d{{-9, 3}, {-8, 3}}, circle);
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_TRUE(isNear(cuts[0], {-4, 3}));
    EXPECT_EQ(intersect(Segment2d{{0, 5}, {1, 5}}, circle).size(), 1u);
    EXPECT_TRUE(isNear(intersect(circle, Circle2d{{8, 0}, 5}).at(1), {4, 3}));
    // The smaller circle lies wholly inside the larger, so they share no point.
    EXPECT_TRUE(intersect(circle, Circle2d{{1, 0}, 2}).empty());
    EXPECT_TRUE(isNear(*intersect(Segment2d{{0, 0}, {1, 1}}, Segment2d{{4, 0}, {4, 1}}), {4, 4}));
    EXPECT_FALSE(intersect(Segment2d{{0, 0}, {1, 1}}, Segment2d{{4, 0}, {3, -1}}));
}

TEST(Matrix, ComposesRightToLeft) {
    // The point (2, 1, 1) is doubled to (4, 2, 2), turned a quarter about (1, 1) to (0, 4, 2),
    // then raised by 7 to 9. Another order would give another point.
    const Matrix3d matrix =
        Matrix3d::translation({0, 0, 7}) * Matrix3d::rotation(pi / 2, {0, 0, 1}, {1, 1, 0}) * Matrix3d::scaling(2.0);
    EXPECT_TRUE(isNear(matrix * Point3d{2, 1, 1}, {0, 4, 9}));
    EXPECT_TRUE(matrix.isUniformScale());
    EXPECT_FALSE(Matrix3d::scaling(Vector3d{1, 2, 1}).isUniformScale());
}

TEST(PointLists, CentroidOfAnLShapeAndNearestPiece) {
    const std::vector<Point3d> corners{{0, 0, 3}, {4, 0, 3}, {4, 2, 3}, {2, 2, 3}, {2, 4, 3}, {0, 4, 3}, {0, 0, 3}};
    // The L is a 4 by 2 block about (2, 1) and a 2 by 2 block about (1, 3), so x = (8·2 + 4·1) /
    // 12 = 5/3, and y is the same. Collinear corners enclose no area and have no centroid.
    EXPECT_TRUE(isNear(*QorvGeUtils::polygonCentroid(corners), {5.0 / 3, 5.0 / 3, 3}));
    EXPECT_FALSE(QorvGeUtils::polygonCentroid(std::vector<Point3d>{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}));
    EXPECT_EQ(QorvGeUtils::getClosestSegment(corners, {2.2, 3, 0}), 3u);
}

}  // namespace
}  // namespace qorv
