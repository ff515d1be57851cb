#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>

#include "project/project.h"
#include "project/record_cache.h"
#include "project/storage_guard.h"
#include "storage/record_reading.h"

// How a kind of record gives the project its cache and its array:
//
//     QorvSvFigureCache& QorvSvProject::getFigureCache() {
//         return cacheOf<QorvSvFigureCache>();
//     }
//
//     StatusOr<QorvSvGroupArray*> QorvSvProject::getPointGroups(Reload reload) {
//         return loadArray<QorvSvPointGroup>(pointGroups_, ProjectTopic::PointGroups, reload,
//                                            "SELECT * FROM [PointGroup] ORDER BY [Name] COLLATE NOCASE");
//     }

namespace qorv {

template <class Cache>
Cache& QorvSvProject::cacheOf() {
    QorvSvObjectCache_Base* cache = findCache(Cache::kTable);
    if (!cache) cache = caches_.emplace_back(std::make_unique<Cache>(this)).get();
    return static_cast<Cache&>(*cache);
}

/// A record that is in the array already keeps its object, which is not read again. The others are made as `Concrete`.
template <class Concrete, class Record>
StatusOr<RecordArray<Record>*> QorvSvProject::loadArray(LoadedArray<Record>& array, ProjectTopic topic, Reload reload,
                                                        std::string_view sql) {
    if (!isOpen()) return QorvSvStatus::NotOpen;
    if (array.loaded && reload == Reload::No) return &array.records;

    std::unordered_map<RecordId, Ref<Record>> former;
    for (const Ref<Record>& record : array.records.takeAll()) former.emplace(record->getId(), record);
    bool grown = false;
    bool complete = true;
    const bool readingToDelete = recordReading() == RecordReading::Deleting;
    array.loaded = true;
    const QorvSvStatus status = guardStorage([&] {
        for (SqlReader row = executeQuery(sql); row.next();) {
            const auto id = row.get<RecordId>("Id");
            Ref<Record> record;
            if (auto known = former.extract(id)) {
                record = std::move(known.mapped());
                // One read as stored, to be deleted, is read again for work that computes on it.
                if (!record->isReadToDelete() || readingToDelete) {
                    array.records.add(std::move(record));
                    continue;
                }
            } else {
                record = makeRef<Concrete>(this);
                record->setId(id);
            }
            if (const QorvSvStatus read = record->readFromRecord(row); failed(read)) {
                if (!leavesOutUnreadableRecords()) return read;
                // Read again when it is next asked for, so that nothing but the listing goes on without it.
                complete = false;
                continue;
            }
            array.records.add(record);
            grown = true;
        }
        return QorvSvStatus::Ok;
    });
    if (failed(status)) {
        array = {};
        return status;
    }
    // What was read as stored, to be deleted, is read again when work that computes on it next asks.
    array.loaded = complete && !readingToDelete;

    const bool changed = grown || !former.empty();
    former.clear();
    if (changed) notifyChanged(topic);
    return &array.records;
}

}  // namespace qorv
