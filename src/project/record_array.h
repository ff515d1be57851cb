#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "base/ref.h"

namespace qorv {

/// An ordered array of records. `Pointer` says whether it keeps them alive; see `RecordArray` and `RecordArrayNP`.
template <class Pointer>
class BasicRecordArray {
public:
    using value_type = Pointer;
    using const_iterator = typename std::vector<Pointer>::const_iterator;

    void add(Pointer record) { records_.push_back(std::move(record)); }

    /// Takes the first occurrence out and hands it back; null when there is none.
    Pointer remove(const auto* record) {
        const auto found = std::ranges::find_if(records_, [&](const Pointer& each) { return &*each == record; });
        if (found == records_.end()) return nullptr;
        Pointer removed = std::move(*found);
        records_.erase(found);
        return removed;
    }

    /// Empties the array before any record dies, so that destructors may look at it.
    void clear() { takeAll(); }
    std::vector<Pointer> takeAll() { return std::exchange(records_, {}); }

    /// The first record with this id, or null. Searches the whole array.
    auto findById(std::uint32_t id) const {
        const auto found = std::ranges::find_if(records_, [&](const Pointer& each) { return each->getId() == id; });
        return found == records_.end() ? nullptr : &**found;
    }

    const Pointer& operator[](std::size_t index) const { return records_[index]; }
    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const_iterator begin() const { return records_.begin(); }
    const_iterator end() const { return records_.end(); }

private:
    std::vector<Pointer> records_;
};

/// Keeps its records alive.
template <class Record>
using RecordArray = BasicRecordArray<Ref<Record>>;

/// Points to records that something else keeps alive.
template <class Record>
using RecordArrayNP = BasicRecordArray<Record*>;

}  // namespace qorv
