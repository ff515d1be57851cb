/*
 * Checks paths of straight and curved segments: measuring, locating, splitting, crossing, fitting
 * arcs through points and offsetting. A closed track with one half circle serves as the common
 * example, because its length, area and elevations can be worked out by hand. Positions along a
 * path are distances from its start, and elevations are interpolated along each segment.
 */
#include "geometry/bulge_path.h"

#include <numbers>

#include <gtest/gtest.h>

#include "geometry/curve_fit.h"
#include "geometry/matrix.h"
#include "geometry/offset.h"
#include "support/near.h"

namespace qorv {
namespace {

using std::numbers::pi;
using test::isNear;

/// A 20 by 10 rectangle, counter-clockwise, with a half circle on its east side that rises from 0 to 4.
BulgePath track() {
    return BulgePath({{{0, 0, 0}}, {{20, 0, 0}, 1}, {{20, 10, 4}}, {{0, 10, 4}}}, true);
}

TEST(BulgePath, MeasuresLengthAreaAndExtentsWhereverItLies) {
    BulgePath path = track();
    EXPECT_TRUE(isNear(path.extents().max(), {25, 10, 4}));
    // Scaling x by -1 mirrors the path before it is turned and moved. The length is unchanged,
    // while the counter-clockwise area of 200 + 12.5π turns negative.
    path.transformBy(Matrix3d::translation({4e6, 6e6, 0}) * Matrix3d::rotation(0.7) *
                     Matrix3d::scaling(Vector3d{-1, 1, 1}));
    EXPECT_NEAR(path.length(), 50 + 5 * pi, 1e-7);
    EXPECT_NEAR(path.signedArea(), -(200 + 12.5 * pi), 1e-6);
}

TEST(BulgePath, LocatesAndSplits) {
    const BulgePath path = track();
    // The south side is 20 long and the half circle 5π, so this is the arc's middle, (25, 5), at
    // half the rise from 0 to 4.
    const PathLocation apex = *path.locationAt(20 + 2.5 * pi);
    EXPECT_TRUE(isNear(apex.point, {25, 5, 2}));
    EXPECT_NEAR(apex.tangent.y, 1, 1e-12);
    EXPECT_NEAR(path.closestTo({40, 5})->distance, apex.distance, 1e-9);
    // A distance past the end is held to the end, which on a closed path is its start. An empty
    // path has no location at all.
    EXPECT_TRUE(isNear(path.locationAt(1000)->point, {0, 0, 0}));
    EXPECT_FALSE(BulgePath().locationAt(0));

    const auto [before, after] = path.splitAt(apex);
    EXPECT_NEAR(before.length(), apex.distance, 1e-9);
    EXPECT_NEAR(after.length(), path.length() - apex.distance, 1e-9);
}

TEST(BulgePath, CrossingsComeInOrderAndOncePerVertex) {
    // The line extends beyond its two points and crosses both sides. The order follows the path,
    // not the line: the arc comes first, then the west side.
    const auto across = track().crossings(Segment2d{{1, 5}, {2, 5}});
    ASSERT_EQ(across.size(), 2u);
    EXPECT_TRUE(isNear(across[0].point, {25, 5, 2}));
    EXPECT_TRUE(isNear(across[1].point, {0, 5, 2}));
    // The diagonal passes through two corners; each must count once, though two segments meet
    // there.
    EXPECT_EQ(track().crossings(Segment2d{{0, 0}, {20, 10}}).size(), 2u);
    // A path, unlike a line, ends at its ends: from x = 10 to 30 it meets just the arc.
    EXPECT_EQ(track().crossings(BulgePath({{{10, 5, 0}}, {{30, 5, 0}}})).size(), 1u);

    // A circle of two half arcs ends where it began, closed or not: a line through that vertex crosses it there once.
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        std::vector<PathVertex> circle{{{10, 0, 0}, 1}, {{30, 0, 0}, 1}};
        if (!closed) circle.push_back({{10, 0, 0}});
        const auto through = BulgePath(circle, closed).crossings(Segment2d{{0, 0}, {40, 0}});
        ASSERT_EQ(through.size(), 2u);
        EXPECT_TRUE(isNear(through[0].point, {10, 0, 0}));
        EXPECT_TRUE(isNear(through[1].point, {30, 0, 0}));
    }
}

TEST(CurveFit, KeepsThePointsAndIsTangentThroughout) {
    const std::vector<Point2d> points{{0.1, 0.2}, {10.3, 4.7}, {13.9, -2.1}, {30.7, -3.3}, {14.2, -9.9}, {15, -20}};
    const BulgePath path = *fitArcsThrough(points);
    // Each of the five gaps is bridged by two arcs, which makes ten arcs and eleven vertices. The
    // given points therefore sit at the even indices and must be met exactly.
    ASSERT_EQ(path.vertices().size(), 11u);
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(path.vertices()[2 * i].position.plan(), points[i]);
    for (std::size_t i = 1; i < path.segmentCount(); ++i)
        EXPECT_NEAR(turnBetween(path.segment(i - 1).arc().tangentAt(1), path.segment(i).arc().tangentAt(0)), 0, 1e-12);
    // Two equal neighbours leave a gap without direction, and the fit is refused.
    EXPECT_FALSE(fitArcsThrough(std::vector<Point2d>{{0, 0}, {1, 1}, {1, 1}, {2, 0}}));
}

TEST(CurveFit, UnevenShotsOnACircleGiveThatCircle) {
    std::vector<Point2d> points;
    // Uneven spacing shows that the fit finds the circle itself and does not rely on equal steps.
    for (const double angle : {0.0, 0.2, 0.9, 1.0, 2.1}) points.push_back(Point2d{} + Vector2d{30, 0}.rotated(-angle));
    const auto fitted = fitArcsThrough(points);
    ASSERT_TRUE(fitted);
    const auto segments = fitted->segments();
    ASSERT_EQ(segments.size(), 2 * (points.size() - 1));
    for (const PathSegment& segment : segments) {
        ASSERT_TRUE(segment.isArc());
        EXPECT_TRUE(isNear(segment.arc().centre(), {0, 0}));
        EXPECT_NEAR(segment.arc().radius(), 30, 1e-9);
    }
}

TEST(Offset, KeepsArcsAndMitresCorners) {
    // A positive distance moves this counter-clockwise path outwards: the straight part grows to
    // 21 by 12 and the half circle to radius 6, with area 18π.
    EXPECT_NEAR(offsetPath(track(), 1)->signedArea(), 21 * 12 + 18 * pi, 1e-9);
    EXPECT_NEAR(offsetPath(track(), -1)->signedArea(), 19 * 8 + 8 * pi, 1e-9);
    EXPECT_TRUE(isNear(offsetPath(track(), 1)->vertices()[3].position, {-1, 11, 4}));
    // Moving 6 inwards is more than half the height of 10, so nothing is left.
    EXPECT_FALSE(offsetPath(track(), -6));
}

TEST(Offset, CutsACuspShortWhereverThePathLies) {
    // A half circle, and a leg straight back along its end: the parallels meet twice, equally far from the cusp.
    for (const double heading : {0.0, 13.0, 90.0, 137.0}) {
        SCOPED_TRACE(heading);
        const Vector2d turn = Vector2d{1, 0}.rotated(heading * pi / 180);
        const Point2d origin{-2'512'345.678, 9'876'543.21};
        // Takes local coordinates along `turn` and its perpendicular, so one hand-worked answer
        // serves at any heading.
        const auto placed = [&](double x, double y) {
            return atElevation(origin + (turn * x + turn.perpendicular() * y), 0);
        };
        const BulgePath path({{placed(0, -5)}, {placed(0, 0), -1}, {placed(10, 0)}, {placed(10, 8)}});
        const std::vector<Point3d> parallel = offsetPath(path, -1)->points();
        ASSERT_EQ(parallel.size(), 4u);
        // The parallels are a circle of radius 6 about (5, 0) and the line x = 9. They meet where
        // 4² + y² = 36, at y = ±2√5, and the leg runs towards positive y. The distances tie, so
        // rounding at large coordinates must not decide between them.
        EXPECT_TRUE(isNear(parallel[2], placed(9, 2 * std::sqrt(5.0)), 1e-6));
    }
}

TEST(Offset, LeavesOutASwallowedChamfer) {
    const BulgePath corner({{{0, 0, 0}}, {{9, 0, 0}}, {{10, 1, 0}}, {{10, 10, 0}}});
    const std::vector<Point3d> inner = offsetPath(corner, -3)->points();
    ASSERT_EQ(inner.size(), 3u);
    // The parallels of the two long legs, y = 3 and x = 7, meet at (7, 3) before reaching that of
    // the chamfer, whose segment therefore vanishes.
    EXPECT_TRUE(isNear(inner[1], {7, 3, 0}));
}

}  // namespace
}  // namespace qorv
