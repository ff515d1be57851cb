#include "project/util/cogo.h"

#include <cmath>

#include "project/util/angles.h"

namespace qorv {
namespace {

Vector2d unitVector(double direction) {
    return {std::cos(direction), std::sin(direction)};
}

}  // namespace

double azimuthFromDelta(double dx, double dy) {
    return atan2Positive(dy, dx);
}

double azimuthBetweenPoints(Point2d from, Point2d to) {
    return azimuthFromDelta(to.x - from.x, to.y - from.y);
}

double atan2Positive(double x, double y) {
    return x == 0 && y == 0 ? 0 : normalizeAngle(std::atan2(y, x));
}

double quadrantDirection(Point2d from, Point2d to) {
    return atan2Positive(to.x - from.x, to.y - from.y);
}

double distanceBetweenPoints(Point2d a, Point2d b) {
    return (b - a).length();
}

AzimuthInverse inverseDistanceAzimuth(Point2d from, Point2d to) {
    return {azimuthBetweenPoints(from, to), distanceBetweenPoints(from, to)};
}

DirectionInverse inverse2d(Point2d from, Point2d to) {
    return {quadrantDirection(from, to), distanceBetweenPoints(from, to)};
}

Point2d pointAlongAzimuth(Point2d base, double azimuth, double distance) {
    return {base.x + distance * std::sin(azimuth), base.y + distance * std::cos(azimuth)};
}

Point2d pointAlongDirection(Point2d base, double direction, double distance) {
    return base + unitVector(direction) * distance;
}

Point2d pointAtStationOffset(Point2d base, double direction, double along, double offset) {
    const Vector2d ahead = unitVector(direction);
    return base + (ahead * along + Vector2d{ahead.y, -ahead.x} * offset);
}

LineProjection projectPointOnLine(Point2d base, double direction, Point2d point) {
    const Vector2d ahead = unitVector(direction);
    const double along = (point - base).dot(ahead);
    return {base + ahead * along, along, (point - base).cross(ahead)};
}

Point2d transformPoint2d(double angle, Point2d point) {
    return Point2d{} + (point - Point2d{}).rotated(angle);
}

Point2d intersectLines(Point2d p1, double direction1, Point2d p2, double direction2) {
    constexpr double kOppositeTolerance = 0.001;
    if (std::abs(std::abs(direction1 - direction2) - kPi) < kOppositeTolerance) return {};
    return intersectOffsetLines(p1, direction1, 0, p2, direction2, 0).value_or(Point2d{});
}

std::optional<Point2d> intersectOffsetLines(Point2d p1, double direction1, double offset1, Point2d p2,
                                            double direction2, double offset2) {
    // Wider than the rounding of an angle near a full turn, or parallel lines would meet at a random far point.
    constexpr double kParallelTolerance = 1e-14;
    const double sine = std::sin(direction2 - direction1);
    if (std::abs(sine) < kParallelTolerance) return std::nullopt;
    const Point2d q1 = pointAtStationOffset(p1, direction1, 0, offset1);
    const Point2d q2 = pointAtStationOffset(p2, direction2, 0, offset2);
    return pointAlongDirection(q1, direction1, (q2 - q1).cross(unitVector(direction2)) / sine);
}

int sideOfLine(Point2d from, Point2d to, Point2d point) {
    constexpr double kOnLineTolerance = 1e-6;
    const double cross = (point - from).cross(to - from);
    if (std::abs(cross) < kOnLineTolerance) return 0;
    return cross > 0 ? 1 : -1;
}

double deflectionAngle(Point2d before, Point2d corner, Point2d after) {
    return normalizeAngleSignedPi(quadrantDirection(before, corner) - quadrantDirection(corner, after));
}

void accumulateAreaAndLength(AreaAndLength& sums, Point2d vertex) {
    if (sums.first) {
        const Vector2d leg = vertex - sums.last;
        sums.area += (sums.last.y - sums.first->y + leg.y / 2) * leg.x;
        sums.length += leg.length();
    } else {
        sums.first = vertex;
    }
    sums.last = vertex;
}

}  // namespace qorv
