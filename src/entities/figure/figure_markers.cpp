/*
 * Places a figure's marker symbols on its path: at vertices, at segment midpoints, at regular
 * spacings and at the two ends. Each draw method first asks `isShown`, then makes a `MarkerPen`,
 * which keeps the group's traits and selection marker on the drawing context until the method
 * returns. Angles come from the tangents of the path, and pass through `angleOr` so that a stretch
 * without direction takes a fallback.
 */
#include <cmath>
#include <numbers>

#include "entities/figure/figure_implementation.h"
#include "land/marker_style.h"

namespace qorv {
namespace {

bool isZero(Vector2d direction) {
    return direction.length() <= kTolerance;
}

double angleOr(Vector2d direction, double fallback) {
    if (isZero(direction)) return fallback;
    const double angle = std::atan2(direction.y, direction.x);
    // `atan2` gives a negative angle below the x axis, so (0, -1) turns from -π/2 into 3π/2. The
    // `fmod` matters for a tiny negative angle, whose sum with 2π rounds to 2π itself and must
    // become 0.
    return angle < 0 ? std::fmod(angle + 2 * std::numbers::pi, 2 * std::numbers::pi) : angle;
}

Vector2d startDirection(const PathSegment& segment) {
    return segment.arc().tangentAt(0);
}

Vector2d endDirection(const PathSegment& segment) {
    return segment.arc().tangentAt(1);
}

// The draw methods read segment 0 straight after this test, so a path without segments has to fail
// it. A group without a component counts as visible.
bool isShown(const MarkerGroup& group, const BulgePath& path) {
    return path.segmentCount() > 0 && (!group.component || group.component->visible);
}

/// Draws the markers of one group, whose traits and selection marker the context has while this lives.
class MarkerPen {
public:
    // The group is held by reference and must outlive the pen. Without a component the context's
    // present traits are kept.
    MarkerPen(const MarkerGroup& group, GsMarker piece)
        : group_(group),
          traits_(group.context.withComponent(group.component ? *group.component : group.context.traits())),
          piece_(group.context.withSelectionMarker(piece)) {}

    void draw(const MarkerStyle& style, Point3d point, double angle) const {
        point.z = group_.elevations.apply(point.z);
        style.drawMarker(group_.context, point, group_.scale, group_.aligned ? angle : 0);
    }

    /// Where the path has no direction, the marker is turned like the one before.
    void drawAlong(const MarkerStyle& style, const BulgePath& path, double distance) {
        // The location is dereferenced untested, so `distance` must lie on the path.
        const PathLocation location = *path.locationAt(distance);
        angle_ = angleOr(location.tangent, angle_);
        draw(style, location.point, angle_);
    }

private:
    const MarkerGroup& group_;
    ScopedValue<DisplayProperties> traits_;
    ScopedValue<GsMarker> piece_;
    double angle_ = 0;
};

// For `Divide`, a length of 100 and a count of 4 give a step of 25. A result of 0 means that there
// is nothing to place.
double stepOf(const MarkerSpacing& spacing, double length, const MarkerStyle& style) {
    switch (spacing.method) {
    case SvMarkerPlacementMethod::Interval: return spacing.interval;
    case SvMarkerPlacementMethod::Divide: return spacing.divideBy > 0 ? length / spacing.divideBy : 0;
    case SvMarkerPlacementMethod::Continuous: return style.size();
    default: return 0;
    }
}

}  // namespace

// Both directions are normalized first, so that neither outweighs the other: (5, 0) and (0, 1)
// give π/4. Opposite directions cancel out, and the fallback is used.
double markerBisectorAngle(Vector2d incoming, Vector2d outgoing, double fallback) {
    if (isZero(incoming)) return angleOr(outgoing, fallback);
    if (isZero(outgoing)) return angleOr(incoming, fallback);
    return angleOr((incoming.normalized() + outgoing.normalized()) / 2, fallback);
}

void QorvImpSvFigure::drawVertexMarkers(const MarkerGroup& group, const MarkerStyle& style) const {
    if (!isShown(group, path())) return;
    const MarkerPen pen(group, markerOf(FigurePiece::VertexMarkers));
    const PathSegment first = path().segment(0);
    PathSegment previous = first;
    double angle = 0;
    for (std::size_t i = 1; i < path().segmentCount(); ++i) {
        const PathSegment segment = path().segment(i);
        // A segment whose ends coincide is passed over, and `previous` stays at the last one with
        // an extent. The vertex is then marked once, by the next segment or as the end of the
        // path.
        if (segment.start.isEqualTo(segment.end)) continue;
        angle = markerBisectorAngle(endDirection(previous), startDirection(segment), angle);
        pen.draw(style, segment.start, angle);
        previous = segment;
    }

    // A loop gets a single marker where it closes, turned midway between its last and first
    // segments.
    if (isLoop())
        return pen.draw(style, first.start, markerBisectorAngle(endDirection(previous), startDirection(first), 0));
    const double startAngle = angleOr(startDirection(first), 0);
    pen.draw(style, first.start, startAngle);
    pen.draw(style, previous.end, angleOr(endDirection(previous), startAngle));
}

void QorvImpSvFigure::drawMidpointMarkers(const MarkerGroup& group, const MarkerStyle& style) const {
    if (!isShown(group, path())) return;
    MarkerPen pen(group, markerOf(FigurePiece::MidpointMarkers));
    for (std::size_t i = 0; i < path().segmentCount(); ++i) {
        // Half the arc length is measured along the curve, not the chord. Segments of lengths 10
        // and 4 get their markers at distances 5 and 12.
        const double half = path().segment(i).arc().length() / 2;
        if (half > kTolerance) pen.drawAlong(style, path(), path().distanceAtVertex(i) + half);
    }
}

void QorvImpSvFigure::drawAdditionalMarkers(const MarkerGroup& group, const MarkerStyle& style,
                                            const MarkerSpacing& spacing) const {
    const double length = path().length();
    const double step = stepOf(spacing, length, style);
    // A step of 0 would never end the loop below. Written as a negation, the test turns away a NaN
    // step too.
    if (!isShown(group, path()) || length <= kTolerance || !(step > kTolerance)) return;
    MarkerPen pen(group, markerOf(FigurePiece::AdditionalMarkers));
    // Both ends of the path are left out: a length of 10 with an interval of 3 gives markers at 3,
    // 6 and 9.
    for (double distance = step; distance < length; distance += step) pen.drawAlong(style, path(), distance);
}

void QorvImpSvFigure::drawStartEndMarkers(const MarkerGroup& group, const MarkerStyle* start,
                                          const MarkerStyle* end) const {
    if (!isShown(group, path()) || (!start && !end)) return;
    const MarkerPen pen(group, markerOf(FigurePiece::StartEndMarkers));
    const PathSegment first = path().segment(0);
    const PathSegment last = path().segment(path().segmentCount() - 1);
    // On a loop both ends share one marker, and the start style wins when both are given.
    if (isLoop())
        return pen.draw(start ? *start : *end, first.start,
                        markerBisectorAngle(endDirection(last), startDirection(first), 0));
    if (start) pen.draw(*start, first.start, angleOr(startDirection(first), 0));
    if (end) pen.draw(*end, last.end, angleOr(endDirection(last), 0));
}

}  // namespace qorv
