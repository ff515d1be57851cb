#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/guid.h"
#include "drawing/object_id.h"

namespace qorv {

/// Drawing objects by a key; under one key each occurs once, in the order of adding.
class QorvSv_UInt64_2DbIdMultiMap {
public:
    /// Both are false when nothing changed.
    bool add(std::uint64_t key, ObjectId id);
    bool remove(std::uint64_t key, ObjectId id);
    std::vector<ObjectId> getIds(std::uint64_t key) const;
    bool empty() const { return ids_.empty(); }

private:
    std::unordered_map<std::uint64_t, std::vector<ObjectId>> ids_;
};

/// Drawing objects by project and key, and the way back. An object has one place at a time.
class QorvSv_UInt64_2DbIdMultiMapMap {
public:
    struct Place {
        Guid project;
        std::uint64_t key = 0;

        bool operator==(const Place&) const = default;
    };

    /// False when the object was there already.
    bool add(const Place& place, ObjectId id);
    /// False for an object that is not mapped.
    bool changeKey(const Place& place, ObjectId id);
    bool remove(const Place& place, ObjectId id) { return lookup(id) == place && removeById(id); }
    bool removeById(ObjectId id);
    void clear() { *this = {}; }

    std::vector<ObjectId> getIds(const Place& place) const;
    /// Null for a project without objects.
    const QorvSv_UInt64_2DbIdMultiMap* findMultiMap(const Guid& project) const;
    std::optional<Place> lookup(ObjectId id) const;
    /// Those that are still in a drawing, oldest first.
    std::vector<ObjectId> getAllIds() const;
    bool empty() const { return places_.empty(); }

private:
    std::unordered_map<Guid, QorvSv_UInt64_2DbIdMultiMap> byProject_;
    std::unordered_map<ObjectId, Place> places_;
};

}  // namespace qorv
