#pragma once

#include <optional>

#include "geometry/extents.h"
#include "geometry/line.h"

namespace qorv {

/// The piece of a segment that lies within the box in plan; empty when none does.
std::optional<Segment3d> clipToBox(const Segment3d& segment, const Extents& box);

}  // namespace qorv
