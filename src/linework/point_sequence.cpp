/*
 * Rewrites a point reference in place by the offset that is stored for one import event.
 */
#include "linework/point_sequence.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace qorv {

LwStatus LwPointIdOffsets::adjust(QorvSvLwCommandParam& reference, std::uint32_t importEventId) const {
    if (reference.isEmpty()) return LwStatus::Unavailable;
    const auto found = offsets_.find(importEventId);
    if (importEventId == 0 || found == offsets_.end() || found->second <= 0) return LwStatus::Ok;

    const std::int32_t offset = found->second;
    if (const auto number = reference.asInteger()) {
        // Limits the number before adding, so the sum cannot overflow: with offset 1000, 7 becomes
        // 1007, and 2147483000 ends at 2147483647.
        reference.setInteger(std::min(*number, std::numeric_limits<std::int32_t>::max() - offset) + offset);
    } else if (const auto value = reference.asDouble()) {
        reference.setDouble(*value + offset);
    } else if (const auto name = reference.asText()) {
        // An empty text stays empty instead of becoming ".1000", and still counts as `Ok`.
        if (!name->empty()) reference.setText(fmt::format("{}.{}", *name, offset));
    } else {
        return LwStatus::InvalidInput;
    }
    return LwStatus::Ok;
}

}  // namespace qorv
