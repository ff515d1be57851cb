#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "linework/status.h"

// The four steps that turn a feature's shots and codes into its final shape, in the order in which they run. Each
// raises the problems that it meets as `QorvSvLwCommandInterpreterEvent`s of `events`, and carries on.

namespace qorv {

class QorvSvLwEventSource;
class QorvSvLwFeature;
class QorvSvLwPointSequence;

/// How a curve of four or more points is fitted.
enum class LwCurveFitMethod : std::uint32_t {
    /// Two tangent arcs between each pair of points.
    TwoArcs = 0,
    /// A cubic spline, followed by up to 32 arcs between each pair of points.
    Spline = 1,
    /// The same, and tangent to the segments before and after the curve.
    TangentSpline = 2,
};

/// Carries out the commands on the vertices: collects offsets, inserts recalled points, right turns and rectangle
/// corners, extends legs, marks curves and builds a circle. Fails for a circle that cannot be built, and with
/// `TooFewVertices` for a figure left with one shot, naming the codes on it. A code that cannot be carried out where
/// it stands, or would place a vertex beyond the coordinates that a project keeps, is raised and left out. Recalled
/// points are looked up in `points`; without one, none is found.
LwStatus applyVertexCommands(QorvSvLwFeature& feature, QorvSvLwPointSequence* points,
                             const QorvSvLwEventSource& events);

/// Fits the curves, which sets bulges and may move or insert vertices, and gives the feature its segments.
void buildSegmentGeometry(QorvSvLwFeature& feature, LwCurveFitMethod method, const QorvSvLwEventSource& events);

/// Gives each vertex without an elevation one, interpolated along the chords between those that have one. Before the
/// first of those, and after the last on an open feature, the figure is level; with none at all it lies at 0.
void computeElevations(QorvSvLwFeature& feature);

/// Makes a child feature "NAME.n" of each run of n-th offsets. `TooFewVertices` when the feature has fewer than two.
/// An offset figure with a vertex beyond the coordinates that a project keeps is raised against its offset code and
/// left out.
LwStatus buildOffsetFeatures(QorvSvLwFeature& feature, const QorvSvLwEventSource& events);

/// Elevation at `position` on the grade from `a` to `b`, extended past both ends.
/// Unset when the two coincide in plan or either has no elevation.
double elevationAlongLine(Point3d a, Point3d b, Point2d position);

}  // namespace qorv
