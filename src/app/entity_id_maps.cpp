/*
 * Maps drawing objects to places and back. The outer class keeps two tables in step: one leads
 * from project and key to objects, the other from an object to its one place. Lists and projects
 * that run empty are dropped at once, so that an entry that is found always holds at least one
 * object.
 */
#include "app/entity_id_maps.h"

#include <algorithm>

namespace qorv {

bool QorvSv_UInt64_2DbIdMultiMap::add(std::uint64_t key, ObjectId id) {
    std::vector<ObjectId>& ids = ids_[key];
    // A fresh key has an empty list, so this return never leaves an empty one behind.
    if (std::ranges::count(ids, id) > 0) return false;
    ids.push_back(id);
    return true;
}

bool QorvSv_UInt64_2DbIdMultiMap::remove(std::uint64_t key, ObjectId id) {
    const auto entry = ids_.find(key);
    if (entry == ids_.end() || std::erase(entry->second, id) == 0) return false;
    if (entry->second.empty()) ids_.erase(entry);
    return true;
}

std::vector<ObjectId> QorvSv_UInt64_2DbIdMultiMap::getIds(std::uint64_t key) const {
    const auto entry = ids_.find(key);
    return entry == ids_.end() ? std::vector<ObjectId>() : entry->second;
}

bool QorvSv_UInt64_2DbIdMultiMapMap::add(const Place& place, ObjectId id) {
    if (lookup(id) == place) return false;
    // Clears any former place first, since `emplace` would keep an existing entry. An object at
    // {P, 7} that is added at {P, 9} thus leaves key 7.
    removeById(id);
    places_.emplace(id, place);
    return byProject_[place.project].add(place.key, id);
}

bool QorvSv_UInt64_2DbIdMultiMapMap::changeKey(const Place& place, ObjectId id) {
    if (!places_.contains(id)) return false;
    add(place, id);
    return true;
}

bool QorvSv_UInt64_2DbIdMultiMapMap::removeById(ObjectId id) {
    const auto entry = places_.extract(id);
    if (!entry) return false;
    // An object in `places_` has its project in `byProject_` too, so the result needs no test.
    const auto project = byProject_.find(entry.mapped().project);
    project->second.remove(entry.mapped().key, id);
    if (project->second.empty()) byProject_.erase(project);
    return true;
}

std::vector<ObjectId> QorvSv_UInt64_2DbIdMultiMapMap::getIds(const Place& place) const {
    const QorvSv_UInt64_2DbIdMultiMap* map = findMultiMap(place.project);
    return map ? map->getIds(place.key) : std::vector<ObjectId>();
}

const QorvSv_UInt64_2DbIdMultiMap* QorvSv_UInt64_2DbIdMultiMapMap::findMultiMap(const Guid& project) const {
    const auto entry = byProject_.find(project);
    return entry == byProject_.end() ? nullptr : &entry->second;
}

std::optional<QorvSv_UInt64_2DbIdMultiMapMap::Place> QorvSv_UInt64_2DbIdMultiMapMap::lookup(ObjectId id) const {
    const auto entry = places_.find(id);
    return entry == places_.end() ? std::nullopt : std::optional(entry->second);
}

std::vector<ObjectId> QorvSv_UInt64_2DbIdMultiMapMap::getAllIds() const {
    std::vector<ObjectId> ids;
    for (const auto& entry : places_) {
        if (entry.first.isLive()) ids.push_back(entry.first);
    }
    // An unordered map has no fixed order; sorting makes the result repeatable.
    std::ranges::sort(ids);
    return ids;
}

}  // namespace qorv
