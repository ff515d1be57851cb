/*
 * Derives the line or arc of a leg from vertex positions and bulges, with an empty result where
 * the points define none.
 */
#include "linework/segment.h"

#include "linework/tolerances.h"

namespace qorv {

std::optional<Arc2d> buildGeometry(const QorvSvLwVertex& start, const QorvSvLwVertex& end) {
    // A leg between coinciding points has no direction, and no bulge could give it a shape.
    if (coincide(start.position2d(), end.position2d())) return std::nullopt;
    return Arc2d{start.position2d(), end.position2d(), start.bulge()};
}

std::optional<Arc2d> arcThrough(const QorvSvLwVertex& a, const QorvSvLwVertex& b, const QorvSvLwVertex& c) {
    // Points on one line define no circle, so this test must come before `through`.
    if (areCollinear(a.position2d(), b.position2d(), c.position2d())) return std::nullopt;
    return Arc2d::through(a.position2d(), b.position2d(), c.position2d());
}

QorvSvLwFeatureSegment::QorvSvLwFeatureSegment(QorvSvLwVertex& start, QorvSvLwVertex& end)
    : start_(&start), end_(&end), geometry_(buildGeometry(start, end)) {}

LwGeometryType QorvSvLwFeatureSegment::typeOf(const std::optional<Arc2d>& geometry) {
    if (!geometry) return LwGeometryType::None;
    return geometry->isStraight() ? LwGeometryType::Line : LwGeometryType::Arc;
}

}  // namespace qorv
