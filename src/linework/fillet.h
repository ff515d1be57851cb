#pragma once

#include <array>
#include <optional>

#include "geometry/arc.h"
#include "geometry/line.h"
#include "geometry/point.h"

namespace qorv {

/// The bulge of the arc that leaves `start` along `direction` and reaches `end`.
/// Empty when the two coincide or `end` lies straight behind `start`.
std::optional<double> tangentArcBulge(Point2d start, Vector2d direction, Point2d end);

/// The circles through `point` that touch both directed lines on the same side, the smaller first; they are one and the
/// same when the point is on a line. Empty when the lines are parallel or the point is left of one and right of the
/// other.
std::optional<std::array<Circle2d, 2>> circlesThroughPointTangentToLines(const Segment2d& line1, const Segment2d& line2,
                                                                         Point2d point);

/// The arc through `point` from its tangent point on the endless line 1 to that on line 2, leaving in the direction of
/// line 1. Between parallel lines it is a half circle. Empty when there is none.
///
/// No fillet passes through a point outside the corner. Such a point, often a shot a few millimetres across a leg, gets
/// a near fit: the fillet of its mirror image in line 2 or, failing that, an arc from line 1's end to line 2's start.
std::optional<Arc2d> filletArc(const Segment2d& line1, const Segment2d& line2, Point2d point);

/// True when the end of `line` is farther from `point` than its start, by more than rounding.
bool leadsAwayFrom(const Segment2d& line, Point2d point);

}  // namespace qorv
