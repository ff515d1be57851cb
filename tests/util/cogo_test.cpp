/*
 * Checks the plane geometry helpers: angle reduction, azimuths and offsets, intersections, frame
 * changes, curve solvers and arc records. Two angle conventions meet here, azimuths clockwise from
 * north and directions counterclockwise from east, and positive offsets lie to the right of the
 * direction of travel. Many cases sit on a limit, such as a tangent line or an interval end, where
 * a small change in the code would show first.
 */
#include "project/util/cogo.h"

#include <cmath>

#include <gtest/gtest.h>

#include "project/util/angles.h"
#include "project/util/curve_solvers.h"
#include "project/util/segment_list.h"
#include "project/util/unset.h"
#include "support/near.h"

namespace qorv {
namespace {

using test::isNear;

constexpr double kDegree = kPi / 180;

TEST(Angles, ReductionsKeepTheirIntervalEnds) {
    // Adding a full turn to -1e-17 would round to exactly two pi, which lies outside the interval,
    // so the result must be 0.
    EXPECT_EQ(normalizeAngle0To2Pi(-1e-17), 0);
    EXPECT_EQ(normalizeAngle0To2Pi(1e20), kSvUnsetValue);
    EXPECT_EQ(normalizeAngleSignedPi(NAN), kSvUnsetValue);
    EXPECT_EQ(normalizeAngle(kSvUnsetValue), 0);
    // The two signed reductions differ in the end they keep: half a turn stays positive in one and
    // becomes negative in the other.
    EXPECT_EQ(normalizeAngleSignedPi(kPi), kPi);
    EXPECT_EQ(normalizeAngleSigned(kPi), -kPi);
    EXPECT_NEAR(normalizeAngle(-725 * kDegree), 355 * kDegree, 1e-12);
}

TEST(Angles, BearingsRoundTripInEveryQuadrant) {
    for (const Quadrant quadrant :
         {Quadrant::NorthEast, Quadrant::SouthEast, Quadrant::SouthWest, Quadrant::NorthWest}) {
        // A bearing of zero lies on a quadrant's edge and must still come back with the quadrant
        // it started in.
        for (const double bearing : {0.0, 0.7}) {
            const QuadrantBearing back = azimuthToQuadrantBearing(quadrantBearingToAzimuth(quadrant, bearing));
            EXPECT_EQ(back.quadrant, quadrant);
            EXPECT_NEAR(back.bearing, bearing, 1e-12);
        }
    }
    EXPECT_NEAR(bearingToAzimuth(30 * kDegree, Quadrant::SouthEast), 150 * kDegree, 1e-12);
}

TEST(Angles, MeansCrossNorth) {
    // The new angle moves the mean by its difference over the new count: 20 degrees across north,
    // divided by 4, gives 355. Averaging the plain numbers would give 265.
    EXPECT_NEAR(runningMeanOfAngles(350 * kDegree, 3, 10 * kDegree), 355 * kDegree, 1e-12);
    EXPECT_NEAR(runningMeanOfAngles(179 * kDegree, 1, 183 * kDegree), 181 * kDegree, 1e-12);
    EXPECT_EQ(runningMean(kSvUnsetValue, 0, 4), 4);
    // The fraction is taken from the floor, so -0.25 gives 0.75; a zero divisor gives 0.
    EXPECT_EQ(fractionOfQuotient(-1, 4), 0.75);
    EXPECT_EQ(fractionOfQuotient(1, 0), 0);
}

TEST(Cogo, AzimuthsRunFromNorthAndOffsetsToTheRight) {
    // The same westward line is 270 degrees as an azimuth and pi as a direction.
    EXPECT_DOUBLE_EQ(azimuthBetweenPoints({0, 0}, {-1, 0}), 270 * kDegree);
    EXPECT_DOUBLE_EQ(inverse2d({0, 0}, {-1, 0}).direction, kPi);
    EXPECT_EQ(azimuthBetweenPoints({3, 3}, {3, 3}), 0);
    EXPECT_TRUE(isNear(pointAtStationOffset({0, 0}, 0, 10, 2), {10, -2}));
    EXPECT_NEAR(projectPointOnLine({0, 0}, kHalfPi, {2, 10}).offset, 2, 1e-12);
    EXPECT_EQ(sideOfLine({0, 0}, {0, 1}, {1, 0}), 1);
    EXPECT_EQ(sideOfLine({0, 0}, {0, 1}, {0, 5}), 0);
    EXPECT_NEAR(deflectionAngle({0, 0}, {0, 1}, {1, 2}), 45 * kDegree, 1e-12);

    AreaAndLength sums;
    // The first corner is repeated at the end to close the 3-4-5 triangle. Its corners run
    // clockwise and the area comes out positive.
    for (const Point2d corner : {Point2d{1, 1}, {1, 4}, {5, 1}, {1, 1}}) accumulateAreaAndLength(sums, corner);
    EXPECT_DOUBLE_EQ(sums.area, 6);
    EXPECT_DOUBLE_EQ(sums.length, 12);
}

TEST(Cogo, Intersections) {
    EXPECT_TRUE(isNear(intersectLines({0, 1}, 0, {2, 0}, kHalfPi), {2, 1}));
    // Parallel lines yield the origin here, while the offset forms return an empty result.
    EXPECT_TRUE(isNear(intersectLines({0, 1}, 0, {2, 5}, kPi), {0, 0}));
    EXPECT_FALSE(intersectOffsetLines({0, 0}, 0.3, 1, {5, 5}, 0.3 + kPi, 2));
    // Offset -1 lifts the first line to y = 1 and offset 2 shifts the second to x = 7. With 6 the
    // crossing would be at x = 11, past the segment's end at 10.
    EXPECT_TRUE(isNear(*intersectOffsetSegments({0, 0}, {10, 0}, -1, {5, -5}, {5, 5}, 2), {7, 1}));
    EXPECT_FALSE(intersectOffsetSegments({0, 0}, {10, 0}, -1, {5, -5}, {5, 5}, 6));

    // The line meets the circle at x = -1 and x = 1, and the farther point along its direction
    // comes first.
    EXPECT_TRUE(isNear(intersectOffsetLineCircle({0, 0}, 1, {-2, 0}, 0, 0).at(0), {1, 0}));
    EXPECT_EQ(intersectOffsetLineCircle({0, 0}, 1, {-2, 0}, 0, -1).size(), 1u);
    EXPECT_TRUE(intersectOffsetLineCircle({0, 0}, 1, {-2, 0}, 0, -1.1).empty());
    // Half the distance of 8 and the radius 5 leave a height of 3; the point to the right of the
    // line between the centers comes first.
    EXPECT_TRUE(isNear(intersectCircles({0, 0}, 5, {8, 0}, 5).at(0), {4, -3}));
    // The distance equals the difference of the radii, so the circles touch from inside at one
    // point. Any closer and they do not meet.
    EXPECT_EQ(intersectCircles({0, 0}, 5, {2, 0}, 3).size(), 1u);
    EXPECT_TRUE(intersectCircles({0, 0}, 5, {1, 0}, 3).empty());
}

TEST(Cogo, FramesTurnClockwiseAndBack) {
    // The point lies 2 above its base, and a clockwise quarter turn puts it 2 to the right of the
    // new base.
    const Point2d moved = rotateTranslatePoint({1, 3}, {1, 1}, {10, 10}, kHalfPi);
    EXPECT_TRUE(isNear(moved, {12, 10}));
    EXPECT_TRUE(isNear(translateRotatePoint(moved, {1, 1}, {10, 10}, kHalfPi), {1, 3}));
}

TEST(CurveSolvers, EllipsePerimeters) {
    EXPECT_NEAR(*solveCurve(2, 2, 2), kTwoPi, 1e-4);
    // On a circle of radius 1, a depth of 0.2 leaves 0.8 to the center, hence twice the arc cosine
    // of 0.8. A depth beyond the full height has no solution.
    EXPECT_NEAR(*solveCurve(2, 2, 0.2), 2 * std::acos(0.8), 1e-4);
    EXPECT_NEAR(*solveCurve(6, 10, 5), 25.526999 / 2, 1e-4);
    EXPECT_FALSE(solveCurve(2, 2, 3));
}

TEST(CurveSolvers, RootFinderConvergesOrGivesUp) {
    const Equation square = [](double x) { return EquationValue{EquationValue::Kind::Value, x * x}; };
    EXPECT_NEAR(solveByCircleFit(square, 1e-9, 1, 0.1, 2, 50).value(), std::sqrt(2.0), 1e-9);
    // A square never reaches -1, so the search must stop and return nothing.
    EXPECT_FALSE(solveByCircleFit(square, 1e-9, 1, 0.1, -1, 50));
}

TEST(ArcRecord, HoldsTheCurveElementsForEitherTurn) {
    const SvArc quarter = *arcBy3Points({1, 0}, {0, 0}, {0, 1}, Turn::CounterClockwise);
    // The sign of the radius carries the turn, negative for counterclockwise, while the length
    // stays positive.
    EXPECT_DOUBLE_EQ(quarter.radius, -1);
    EXPECT_DOUBLE_EQ(quarter.length, kHalfPi);
    EXPECT_NEAR(quarter.external, std::sqrt(2.0) - 1, 1e-12);
    EXPECT_TRUE(isNear(quarter.tangentIntersection, {1, 1}));

    const SvArc rest = *arcBy3Points({1, 0}, {0, 0}, {0, 1}, Turn::Clockwise);
    EXPECT_DOUBLE_EQ(rest.delta, 3 * kHalfPi);
    EXPECT_DOUBLE_EQ(rest.startDirection, kHalfPi);
    EXPECT_TRUE(isNear(rest.tangentIntersection, {1, 1}));
    // The end lies 0.001 farther from the center than the start, too much for one arc.
    EXPECT_FALSE(arcBy3Points({1, 0}, {0, 0}, {0, 1.001}, Turn::Clockwise));
}

}  // namespace
}  // namespace qorv
