#pragma once

#include <optional>
#include <span>

#include "geometry/bulge_path.h"
#include "geometry/point.h"

namespace qorv {

/// A smooth open chain of circular arcs through `points`: exactly two pieces between each pair of neighbours.
///
/// Vertex 2i of the result is point i, bit for bit; the odd vertices are the joints. All elevations are 0. Points on
/// one circle give that circle, and points on one line give bulges of 0. Empty with fewer than two points or when two
/// neighbours coincide.
std::optional<BulgePath> fitArcsThrough(std::span<const Point2d> points);

}  // namespace qorv
