#pragma once

#include <optional>
#include <span>
#include <vector>

#include "geometry/point.h"

namespace qorv {

/// The start of one arc of a fitted curve.
struct LwFitPoint {
    Point2d position;
    double bulge = 0;
};

/// The arcs between two neighbouring surveyed points; the first starts at the first of them.
using LwFittedSpan = std::vector<LwFitPoint>;

/// Follows a cubic spline through `points` with up to 32 arcs for each span, to about a tenth of a millimetre in
/// length.
///
/// At an inner point the spline bisects the turn. At an end it runs in the given direction, by default along the chord.
/// A span whose two ends have the same direction stays straight.
std::vector<LwFittedSpan> fitSplineArcs(std::span<const Point2d> points, std::optional<Vector2d> startDirection,
                                        std::optional<Vector2d> endDirection);

}  // namespace qorv
