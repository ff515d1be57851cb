#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "linework/curve_fits.h"
#include "linework/fillet.h"
#include "linework/tolerances.h"

namespace qorv {
namespace {

using Group = QorvSvLwFeatureSegmentVertexGroup;
using Segment = QorvSvLwFeatureSegment;

/// Joins `start` to `end`, by a tangent arc if there is a bulge for one.
bool addTangentArc(Group& group, QorvSvLwVertex& start, QorvSvLwVertex& end, std::optional<double> bulge) {
    if (bulge) {
        start.setBulge(*bulge);
        start.addFlags(LwVertexFlag::TangentArcEnd);
        end.addFlags(LwVertexFlag::TangentArcEnd);
    }
    group.segments.emplace_back(start, end);
    return bulge.has_value();
}

/// Slides `vertex` along the leg from `farEnd`, keeping to its grade.
void moveToTangentPoint(QorvSvLwVertex& vertex, const QorvSvLwVertex& farEnd, Point2d tangentPoint) {
    const double elevation = elevationAlongLine(farEnd.position(), vertex.position(), tangentPoint);
    vertex.setOffsetPosition(atElevation(tangentPoint, valueOr(elevation, vertex.positionElevation())));
    vertex.addFlags(LwVertexFlag::MovedToTangent);
}

/// Makes the near ends of two legs the ends of `fillet`.
void trimLegs(const Segment& prev, const Segment& next, const Arc2d& fillet, LwVertexFlag mark) {
    QorvSvLwVertex& start = prev.endVertex();
    moveToTangentPoint(start, prev.startVertex(), fillet.start);
    start.addFlags(mark);
    start.addCodeFlags(kLwCurveStart);

    QorvSvLwVertex& end = next.startVertex();
    moveToTangentPoint(end, next.endVertex(), fillet.end);
    end.addFlags(mark);
    end.addCodeFlags(kLwCurveEnd);
}

/// The bulges from the start of `fillet` to `point` and from there to its end.
std::pair<double, double> splitBulges(const Arc2d& fillet, Point2d point) {
    if (coincide(fillet.closestPoint(point), point)) {
        const auto [first, second] = fillet.splitAt(point);
        return {first.bulge, second.bulge};
    }
    // Of a near fit only the radius can be kept, since the figure has to pass through the point. A point on the line of
    // the chord leaves rounding to say on which side, so it bends the way the fillet does.
    const double across = Segment2d{fillet.start, fillet.end}.offsetOf(point);
    const double sign = std::abs(across) > kLwPositionTolerance ? (across > 0 ? 1 : -1) : (fillet.bulge < 0 ? -1 : 1);
    const auto bulgeTo = [&](Point2d end) {
        return sign * std::tan(std::asin(std::min(point.distanceTo(end) / (2 * fillet.radius()), 1.0)) / 2);
    };
    return {bulgeTo(fillet.start), bulgeTo(fillet.end)};
}

/// True when `a` lies farther from `point` than `b`. Distances that only rounding tells apart are equal, so that a tie
/// is decided the same way wherever the site lies.
bool isFarther(Point2d a, Point2d b, Point2d point) {
    return a.distanceTo(point) > b.distanceTo(point) + kLwPositionTolerance;
}

/// Which end of a two-point curve its fillet passes through: the one that lies farther along its leg towards the other.
Point2d keptEnd(const Segment2d& before, const Segment2d& after) {
    const Point2d begin = before.end;
    const Point2d end = after.start;
    const auto corner = areParallel(before.direction(), after.direction()) ? std::nullopt : intersect(before, after);
    if (!corner) return end.distanceTo(before.start) > begin.distanceTo(after.footOf(before.start)) ? end : begin;
    if (isFarther(end, begin, *corner)) return isFarther(before.end, before.start, *corner) ? end : begin;
    return isFarther(after.start, after.end, *corner) ? begin : end;
}

LwStatus fitArcThroughVertex(const Segment& prev, Group& group, const Segment& next) {
    const auto fillet = filletArc(prev.line(), next.line(), keptEnd(prev.line(), next.line()));
    if (fillet) {
        trimLegs(prev, next, *fillet, LwVertexFlag::TangentArcEnd);
        prev.endVertex().setBulge(fillet->bulge);
    }
    group.buildSegments();
    return fillet ? LwStatus::Ok : LwStatus::NoFillet;
}

}  // namespace

LwStatus fitThreePointArc(Group& group) {
    QorvSvLwVertex& start = *group.vertices[0];
    QorvSvLwVertex& middle = *group.vertices[1];
    const auto arc = arcThrough(start, middle, *group.vertices[2]);
    if (arc) {
        const auto [first, second] = arc->splitAt(middle.position2d());
        start.setBulge(first.bulge);
        middle.setBulge(second.bulge);
        for (const auto& vertex : group.vertices) vertex->addFlags(LwVertexFlag::ThreePointArc);
    }
    group.buildSegments();
    return arc ? LwStatus::Ok : LwStatus::NoThreePointArc;
}

LwStatus fitArcAfterSegment(const Segment& prev, Group& group) {
    QorvSvLwVertex& start = prev.endVertex();
    QorvSvLwVertex& end = *group.vertices.back();
    std::optional<double> bulge;
    if (prev.geometry()) bulge = tangentArcBulge(start.position2d(), prev.geometry()->tangentAt(1), end.position2d());
    return addTangentArc(group, start, end, bulge) ? LwStatus::Ok : LwStatus::NoArcAfterSegment;
}

LwStatus fitArcBeforeSegment(Group& group, const Segment& next) {
    QorvSvLwVertex& start = *group.vertices.front();
    QorvSvLwVertex& end = next.startVertex();
    std::optional<double> bulge;
    if (next.geometry()) bulge = tangentArcBulge(end.position2d(), -next.geometry()->tangentAt(0), start.position2d());
    if (bulge) bulge = -*bulge;  // it was found walking backwards
    return addTangentArc(group, start, end, bulge) ? LwStatus::Ok : LwStatus::NoArcBeforeSegment;
}

LwStatus fitArcBetweenSegments(const Segment& prev, Group& group, const Segment& next) {
    QorvSvLwVertex& shot = *group.vertices.front();
    const auto fillet = filletArc(prev.line(), next.line(), shot.position2d());
    // The closing leg starts at the last vertex itself, which leaves no vertex to move onto the second tangent point.
    if (fillet && &next.startVertex() != &shot) {
        const auto [toShot, fromShot] = splitBulges(*fillet, shot.position2d());
        trimLegs(prev, next, *fillet, LwVertexFlag::SplitFillet);
        prev.endVertex().setBulge(toShot);
        shot.setBulge(fromShot);
        shot.addFlags(LwVertexFlag::SplitFillet);
        next.startVertex().setBulge(0);
    }
    group.segments.emplace_back(prev.endVertex(), shot);
    group.segments.emplace_back(shot, next.startVertex());
    return fillet ? LwStatus::Ok : LwStatus::NoFillet;
}

LwStatus fitTwoPointCurve(const Segment* prev, Group& group, const Segment* next) {
    if (prev && !next) return fitArcAfterSegment(*prev, group);
    if (next && !prev) return fitArcBeforeSegment(group, *next);
    if (prev && prev->geometryType() == LwGeometryType::Line && next->geometryType() == LwGeometryType::Line) {
        return fitArcThroughVertex(*prev, group, *next);
    }
    return LwStatus::NoTwoPointCurve;
}

}  // namespace qorv
