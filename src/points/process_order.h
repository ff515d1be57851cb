#pragma once

#include <cstdint>

#include "app/status.h"
#include "points/group.h"
#include "project/record_array.h"

// Reordering import events and their primary groups, which follow the same rules.

namespace qorv {

QorvSvStatus commitProcessOrder(auto& record, std::int32_t order) {
    record.setProcessOrder(order);
    return record.commit();
}

/// Numbers the records 0, 1, 2 and so on.
template <class Record>
QorvSvStatus numberInSequence(const RecordArray<Record>& records) {
    std::int32_t order = 0;
    for (const Ref<Record>& record : records)
        if (const QorvSvStatus status = commitProcessOrder(*record, order++); failed(status)) return status;
    return QorvSvStatus::Ok;
}

/// Moves `moved` behind `position`, or to `kFrontOfProcessOrder`. `readAll` gives a `StatusOr` of the array of all the
/// records, in the order that is stored just then.
QorvSvStatus moveInProcessOrder(auto& moved, std::int32_t position, auto readAll) {
    if (position == kFrontOfProcessOrder) {
        if (const QorvSvStatus status = commitProcessOrder(moved, position); failed(status)) return status;
        const auto records = readAll();
        return records ? numberInSequence(records.value) : records.status;
    }

    const auto records = readAll();
    for (const auto& record : records.value) {
        const bool isMoved = record->getId() == moved.getId();
        if (!isMoved && record->getProcessOrder() <= position) continue;
        const QorvSvStatus status = commitProcessOrder(*record, (isMoved ? position : record->getProcessOrder()) + 1);
        if (failed(status)) return status;
    }
    return records.status;
}

}  // namespace qorv
