#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "project/point_marker.h"
#include "storage/field.h"

namespace qorv {

/// Record ids in the order in which they were added, with a quick test of membership.
///
/// An id may occur more than once. Removing such an id takes out one occurrence, yet `contains` is false from then on.
class QorvSvIdList {
public:
    using value_type = RecordId;
    using const_iterator = std::vector<RecordId>::const_iterator;

    QorvSvIdList() = default;
    /// These keep the ids as they are, zeros included.
    QorvSvIdList(std::initializer_list<RecordId> ids) : QorvSvIdList(std::vector<RecordId>(ids)) {}
    explicit QorvSvIdList(std::vector<RecordId> ids);

    /// Appends `id` unless it is 0.
    void add(RecordId id);
    /// Appends `id` unless it is 0 or already contained.
    void addUnique(RecordId id);
    /// `add` or `addUnique` for each id of another list or of any other range.
    void addAll(const auto& ids) {
        for (const RecordId id : ids) add(id);
    }
    void addAllUnique(const auto& ids) {
        for (const RecordId id : ids) addUnique(id);
    }
    /// Replaces the ids, dropping zeros.
    void assign(std::span<const RecordId> ids) {
        clear();
        addAll(ids);
    }

    /// Takes time in proportion to the length, but only when the id is contained.
    void remove(RecordId id);
    /// An index past the end does nothing.
    void removeAt(std::size_t index);
    void clear();

    bool contains(RecordId id) const { return members_.contains(id); }
    /// 0 past the end.
    RecordId getAt(std::size_t index) const { return index < ids_.size() ? ids_[index] : 0; }
    /// The position of the last occurrence.
    std::optional<std::size_t> indexOf(RecordId id) const;

    const std::vector<RecordId>& toVector() const { return ids_; }
    /// Appends the ids to what `array` holds.
    void toArray(std::vector<RecordId>& array) const { array.insert(array.end(), ids_.begin(), ids_.end()); }

    std::size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }
    const_iterator begin() const { return ids_.begin(); }
    const_iterator end() const { return ids_.end(); }
    bool operator==(const QorvSvIdList& other) const { return ids_ == other.ids_; }

private:
    std::vector<RecordId> ids_;
    QorvSvPointMarker members_;
};

}  // namespace qorv
