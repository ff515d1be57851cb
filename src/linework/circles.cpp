/*
 * Turns the one, two or three shots of a circle feature into a closed ring whose vertices each
 * carry the bulge of the arc to the next. buildCircle picks a builder by the number of shots. With
 * one or two, the vertex with the Circle command is first moved out of the list as the centre, and
 * completeRing then adds quarter points behind the vertex at the front. Three shots stay where
 * they are and only gain bulges and codes.
 */
#include "linework/circles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>

#include "geometry/arc.h"
#include "linework/feature.h"
#include "linework/tolerances.h"

namespace qorv {
namespace {

/// tan(pi / 8)
constexpr double kQuarterBulge = std::numbers::sqrt2 - 1;

/// Moves the vertex with the Circle command out of the list; null when there is none.
const QorvSvLwVertex* holdCentre(QorvSvLwFeature& feature) {
    LwVertexList& vertices = feature.vertices();
    const auto centre =
        std::ranges::find_if(vertices, [](const auto& v) { return v.hasCommand(LwCommandType::Circle); });
    if (centre == vertices.end()) return nullptr;
    centre->setCodeFlags(LwCodeFlag::CircleCentre);
    // The feature takes the vertex before the erase, which invalidates the iterator. If two
    // vertices have a Circle command, the first is the centre.
    feature.setHeldVertex(*centre);
    vertices.erase(centre);
    return feature.heldVertex();
}

QorvSvLwVertex quarterStart(const QorvSvLwVertex& centre, Vector2d spoke, LwCodeFlags codes,
                            const std::vector<QorvSvLwPoint2d>& offsets) {
    QorvSvLwVertex vertex(atElevation(centre.offsetPoint2d() + spoke, centre.offsetElevation()), 0);
    vertex.setKind(LwVertexKind::CirclePoint);
    // A bulge is the tangent of a quarter of the arc's angle: 90 degrees gives tan(22.5 degrees),
    // about 0.414.
    vertex.setBulge(kQuarterBulge);
    vertex.setCodeFlags(codes);
    vertex.setOffsetPairs(offsets);
    return vertex;
}

/// Follows the ring's first vertex, which lies at `spoke` from the centre, with the other three. They are coded as two
/// three-point arcs.
void completeRing(LwVertexList& ring, const QorvSvLwVertex& centre, Vector2d spoke) {
    for (const LwCodeFlags codes :
         std::array<LwCodeFlags, 3>{LwCodeFlag::PointOnCurve, kLwCurveCodes, LwCodeFlag::PointOnCurve}) {
        // From (5, 0) the spoke turns to (0, 5), (-5, 0) and (0, -5). The bulge of the last vertex
        // leads back to the first.
        spoke = spoke.perpendicular();
        ring.push_back(quarterStart(centre, spoke, codes, ring.front().offsetPairs()));
    }
}

LwStatus buildCircleFromCenter(QorvSvLwFeature& feature) {
    const QorvSvLwVertex* centre = holdCentre(feature);
    if (!centre) return LwStatus::InvalidCommand;
    // holdCentre returns only a vertex that has this command, so the result of findCommand is used
    // untested.
    const double radius = centre->findCommand(LwCommandType::Circle)->firstValue();
    if (isUnset(radius) || std::abs(radius) <= kLwPositionTolerance) return LwStatus::InvalidCommand;

    const Vector2d east{std::abs(radius), 0};
    // The list is empty by now, so this vertex becomes the front one, whose offsets completeRing
    // copies.
    feature.vertices().push_back(quarterStart(*centre, east, kLwCurveStart, centre->offsetPairs()));
    completeRing(feature.vertices(), *centre, east);
    return LwStatus::Ok;
}

LwStatus buildCircleFromCenterAndPoint(QorvSvLwFeature& feature) {
    const QorvSvLwVertex* centre = holdCentre(feature);
    if (!centre) return LwStatus::InvalidCommand;
    QorvSvLwVertex& shot = feature.vertices().front();
    if (coincide(shot.offsetPoint2d(), centre->offsetPoint2d())) return LwStatus::InvalidCommand;

    // The shot's own offsets win over those of the centre. They must be settled before
    // completeRing hands them to the other three vertices.
    if (shot.offsetPairs().empty()) shot.setOffsetPairs(centre->offsetPairs());
    shot.setElevation(centre->offsetElevation());
    shot.setBulge(kQuarterBulge);
    shot.setCodeFlags(kLwCurveStart | LwCodeFlag::OnCircle);
    completeRing(feature.vertices(), *centre, shot.offsetPoint2d() - centre->offsetPoint2d());
    return LwStatus::Ok;
}

LwStatus buildCircleThroughThreePoints(QorvSvLwFeature& feature) {
    QorvSvLwVertex& a = feature.vertices().front();
    QorvSvLwVertex& b = *std::next(feature.vertices().begin());
    QorvSvLwVertex& c = feature.vertices().back();
    const auto arc = arcThrough(a, b, c);
    if (!arc) return LwStatus::InvalidCommand;

    const auto [toMiddle, fromMiddle] = arc->splitAt(b.position2d());
    a.setBulge(toMiddle.bulge);
    b.setBulge(fromMiddle.bulge);
    // The closing arc covers the rest of the circle, and tan((360 - t) / 4) equals 1 / tan(t / 4).
    // If the shots span 90 degrees, bulge 0.414, it spans 270, bulge 2.414.
    c.setBulge(1 / arc->bulge);
    for (QorvSvLwVertex& shot : feature.vertices()) shot.setCodeFlags({LwCodeFlag::PointOnCurve, LwCodeFlag::OnCircle});
    return LwStatus::Ok;
}

}  // namespace

LwStatus buildCircle(QorvSvLwFeature& feature) {
    if (!feature.isCircle()) return LwStatus::InvalidCommand;
    switch (feature.vertices().size()) {
    case 1: return buildCircleFromCenter(feature);
    case 2: return buildCircleFromCenterAndPoint(feature);
    case 3: return buildCircleThroughThreePoints(feature);
    default: return LwStatus::InvalidCommand;
    }
}

}  // namespace qorv
