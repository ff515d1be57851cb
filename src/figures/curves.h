#pragma once

#include <optional>

#include "figures/vertex_record.h"
#include "geometry/arc.h"

// The arcs that the curve nodes of a figure define. Entry, recomputation and the field book all go through these.

namespace qorv {

/// Empty when the points lie on a line, as `sideOfLine` judges it.
std::optional<Arc2d> threePointArc(Point2d start, Point2d middle, Point2d end);

/// The arc that leaves `start` at `azimuth`.
Arc2d tangentArc(Point2d start, double azimuth, Point2d end);

/// Of a signed radius, positive to the right. Empty when the chord has no length or exceeds the diameter.
std::optional<Arc2d> radiusArc(Point2d start, Point2d end, double radius, bool major);

/// Turning right for a positive `sense`. Empty when the ends are not equally far from the centre.
std::optional<Arc2d> centredArc(Point2d start, Point2d centre, Point2d end, double sense);

/// The direction of travel at the arc's end.
double endAzimuth(const Arc2d& arc);

/// The chord and the arc of a node of the kinds CRV_DD and CRV_ZD and their major forms.
struct ChordCurve {
    double chordAzimuth = 0;
    Point2d end;
    std::optional<Arc2d> arc;
};

/// `closingPoint` is where the curve must end when it closes a figure and its chord has an azimuth of its own.
ChordCurve chordCurve(const SvPlineVertexRecord& node, Point2d start, double azimuthOfTravel,
                      std::optional<Point2d> closingPoint);

/// True when the first and the last vertex lie within the closing distance.
bool endsMeet(const VertexList& vertices);

}  // namespace qorv
