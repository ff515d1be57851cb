#include "project/util/segment_list.h"

#include <cmath>

#include "project/util/angles.h"
#include "project/util/cogo.h"

namespace qorv {

SvSegment2d fillSegmentRecord(Point2d start, Point2d end) {
    const auto [direction, distance] = inverse2d(start, end);
    return {start, end, distance, direction};
}

double SvArc::bulge() const {
    const double size = std::tan(std::abs(delta) / 4);
    return radius < 0 ? size : -size;
}

double SvArc::endAzimuth() const {
    return normalizeAngle(azimuthBetweenPoints(centre, end) + (radius < 0 ? -kHalfPi : kHalfPi));
}

std::optional<SvArc> arcBy3Points(Point2d start, Point2d centre, Point2d end, Turn turn) {
    constexpr double kRadiusTolerance = 1e-6;
    const auto [toStart, radius] = inverse2d(centre, start);
    const auto [toEnd, endRadius] = inverse2d(centre, end);
    if (!(std::abs(endRadius - radius) <= kRadiusTolerance)) return std::nullopt;

    SvArc arc{.start = start, .centre = centre, .end = end, .counterClockwise = turn == Turn::CounterClockwise};
    const double sense = arc.counterClockwise ? -1 : 1;
    arc.radius = radius * sense;
    arc.startDirection = arc.counterClockwise ? toStart : toEnd;
    arc.endDirection = arc.counterClockwise ? toEnd : toStart;
    arc.delta = normalizeAngle(arc.endDirection - arc.startDirection);
    arc.length = arc.delta * radius;
    arc.chord = distanceBetweenPoints(start, end);
    // Past a half circle the tangents meet behind the arc, where this turns negative.
    const double signedTangent = std::tan(arc.delta / 2) * radius;
    arc.tangent = std::abs(signedTangent);
    arc.tangentIntersection = pointAtStationOffset(centre, toStart, radius, sense * signedTangent);
    arc.external = std::tan(arc.delta / 4) * arc.tangent;
    arc.middleOrdinate = (1 - std::cos(arc.delta / 2)) * arc.radius;
    return arc;
}

double SvPlineSegment::length() const {
    const SvArc* arc = std::get_if<SvArc>(&shape);
    return arc ? arc->length : std::get<SvSegment2d>(shape).distance;
}

double getSegmentListLength(const SvPlineSegmentList& list) {
    double length = 0;
    for (const SvPlineSegment& segment : list.segments) length += segment.length();
    return length;
}

}  // namespace qorv
