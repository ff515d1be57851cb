/*
 * Keeps two structures in step: a vector that holds order and repeats, and a marker that answers
 * membership. Every change here has to reach both.
 */
#include "project/id_list.h"

#include <algorithm>

namespace qorv {

QorvSvIdList::QorvSvIdList(std::vector<RecordId> ids) : ids_(std::move(ids)) {
    for (const RecordId id : ids_) members_.insert(id);
}

void QorvSvIdList::add(RecordId id) {
    if (id == 0) return;
    ids_.push_back(id);
    members_.insert(id);
}

void QorvSvIdList::addUnique(RecordId id) {
    if (members_.add(id)) ids_.push_back(id);
}

// Takes out the first occurrence, whereas `indexOf` finds the last. With 5, 7, 5 it leaves 7, 5.
void QorvSvIdList::remove(RecordId id) {
    if (contains(id)) removeAt(static_cast<std::size_t>(std::ranges::find(ids_, id) - ids_.begin()));
}

void QorvSvIdList::removeAt(std::size_t index) {
    if (index >= ids_.size()) return;
    members_.remove(ids_[index]);
    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(index));
}

void QorvSvIdList::clear() {
    ids_.clear();
    members_.clear();
}

std::optional<std::size_t> QorvSvIdList::indexOf(RecordId id) const {
    const auto last = std::find(ids_.rbegin(), ids_.rend(), id);
    if (last == ids_.rend()) return std::nullopt;
    // For 5 in 5, 7, 5 this is 3 - 0 - 1 = 2.
    return static_cast<std::size_t>(ids_.rend() - last - 1);
}

}  // namespace qorv
