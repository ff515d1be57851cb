/*
 * Cuts a 3D segment to a box in plan by narrowing a range of fractions along the segment, one axis
 * at a time.
 */
#include "geometry/clip.h"

#include <algorithm>

namespace qorv {

std::optional<Segment3d> clipToBox(const Segment3d& segment, const Extents& box) {
    // What runs along an edge is inside, whatever the rounding.
    constexpr double kEdgeTolerance = 1e-6;
    double enters = 0;
    double leaves = 1;
    for (const auto axis : {&Point3d::x, &Point3d::y}) {
        const double start = segment.start.*axis;
        const double step = segment.end.*axis - start;
        const double low = box.min().*axis - start;
        const double high = box.max().*axis - start;
        // Dividing by a step this small would blow up rounding, so the axis only accepts or
        // rejects the whole segment.
        if (std::abs(step) <= kEdgeTolerance) {
            if (low > kEdgeTolerance || high < -kEdgeTolerance) return std::nullopt;
            continue;
        }
        // The smaller quotient is the entry whichever way the segment runs: from 0 to 10 against a
        // box from 2 to 5, the range becomes 0.2 to 0.5.
        enters = std::max(enters, std::min(low / step, high / step));
        leaves = std::min(leaves, std::max(low / step, high / step));
    }
    // A mere touch at a corner leaves a range of no length and counts as outside.
    if (enters >= leaves) return std::nullopt;
    // An uncut end is returned as it stands, because recomputing it from the start could round it
    // to a slightly different point.
    return Segment3d{segment.pointAt(enters), leaves == 1 ? segment.end : segment.pointAt(leaves)};
}

}  // namespace qorv
