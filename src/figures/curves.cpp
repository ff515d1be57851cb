#include "figures/curves.h"

#include <cmath>

#include "figures/pline.h"
#include "project/util/angles.h"
#include "project/util/cogo.h"
#include "project/util/segment_list.h"

namespace qorv {

std::optional<Arc2d> threePointArc(Point2d start, Point2d middle, Point2d end) {
    if (sideOfLine(start, middle, end) == 0) return std::nullopt;
    return Arc2d::through(start, middle, end);
}

Arc2d tangentArc(Point2d start, double azimuth, Point2d end) {
    const double turn = normalizeAngleSignedPi(azimuthBetweenPoints(start, end) - azimuth);
    // No arc reaches a point that lies straight behind.
    constexpr double kBehind = kPi - 1e-9;
    const bool straight = start == end || std::abs(turn) > kBehind;
    return {start, end, straight ? 0 : bulgeOfSweep(-2 * turn)};
}

std::optional<Arc2d> radiusArc(Point2d start, Point2d end, double radius, bool major) {
    // A chord that comes out a hair longer than the diameter, as one stored for a half circle may, is that diameter.
    // A shorter one keeps its own angle, however close to a half circle: else a recompute would move arcs that did not.
    constexpr double kDiameterTolerance = 1e-6;
    const double chord = start.distanceTo(end);
    const double diameter = 2 * std::abs(radius);
    if (chord == 0 || !(chord <= diameter + kDiameterTolerance)) return std::nullopt;

    // The half angle from its sine and cosine, which keeps its digits near a half circle, where an arcsine loses them.
    const double minor =
        chord >= diameter ? kPi : 2 * std::atan2(chord, std::sqrt((diameter - chord) * (diameter + chord)));
    const double sweep = major ? kTwoPi - minor : minor;
    return Arc2d{start, end, bulgeOfSweep(radius > 0 ? -sweep : sweep)};
}

std::optional<Arc2d> centredArc(Point2d start, Point2d centre, Point2d end, double sense) {
    const auto arc = arcBy3Points(start, centre, end, turnOfRadius(sense));
    if (!arc) return std::nullopt;
    return Arc2d{start, end, arc->bulge()};
}

double endAzimuth(const Arc2d& arc) {
    return endTangentAzimuth(arc.start, arc.end, arc.bulge);
}

ChordCurve chordCurve(const SvPlineVertexRecord& node, Point2d start, double azimuthOfTravel,
                      std::optional<Point2d> closingPoint) {
    using enum FigureNodeCode;
    const bool deflected = node.kind == CRV_DD || node.kind == CRV_DD_BULB;
    const double azimuth = deflected ? azimuthOfTravel + node.double0 : node.double0;
    const Point2d end = closingPoint && !deflected ? *closingPoint : pointAlongAzimuth(start, azimuth, node.double1);
    return {azimuth, end, radiusArc(start, end, node.double2, node.kind == CRV_DD_BULB || node.kind == CRV_ZD_BULB)};
}

bool endsMeet(const VertexList& vertices) {
    return !vertices.empty() && vertices.front().plan().distanceTo(vertices.back().plan()) <= kClosingDistance;
}

}  // namespace qorv
