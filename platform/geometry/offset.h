#pragma once

#include <optional>

#include "geometry/bulge_path.h"

namespace qorv {

/// The path that runs parallel to `path` at `distance` to its right (to its left when negative), at the same
/// elevations.
///
/// Arcs stay arcs and corners are mitred; where two neighbours cannot meet, a straight piece joins them. Segments that
/// the offset swallows are left out. Loops between segments that are not neighbours stay. Empty when nothing remains.
std::optional<BulgePath> offsetPath(const BulgePath& path, double distance);

}  // namespace qorv
