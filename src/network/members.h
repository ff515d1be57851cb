#pragma once

#include "network/network.h"
#include "network/observation.h"
#include "network/setup.h"
#include "network/traverse.h"
#include "points/point.h"
#include "points/point_cache.h"
#include "project/id_query.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "project/record_cache.h"
#include "project/steps.h"

// What the sources of the four kinds of record share. They call each other, so each needs all.

namespace qorv {

inline QorvSvProject* projectOrCurrent(QorvSvProject* project) {
    return project ? project : QorvSvProjectCol::getCurrentProject();
}

/// Runs `tell` on a shot's setup, and on the cache's object of it when that is another.
inline void tellSetup(QorvSvSetup* setup, const auto& tell) {
    if (!setup || !setup->getNetwork()) return;
    tell(*setup);
    if (const auto twin = setup->getNetwork()->getSetupCache().findCached(setup->getId()); twin && twin.get() != setup)
        tell(*twin);
}

/// Reads the row of `record` through `select`, or through the table's own command for null.
QorvSvStatus loadRow(QorvSvDataObject& record, const SqlCommand* select, QorvSvStatus whenMissing);

/// When and by which import a row was written.
struct RowStamps {
    std::int32_t& processOrder;
    RecordId& importEventId;

    /// Supplies those that are missing.
    void complete(QorvSvProject& project, const TableDefinition& table);
    /// Those of the stored row win. False when there is no such row.
    bool takeFromRow(const QorvSvDataObject& record);
};

/// Commits a record of `network` in one transaction, during which the network holds its automatic update. With
/// nothing to write it never fails, even where it could not write. A failure leaves the record as unsaved as it was,
/// dirty and, when it was new, without an id; `onFailure` then runs before the network may update.
template <class Write, class OnFailure>
QorvSvStatus commitMember(QorvSvDataObject& record, QorvSvNetwork* network, Write write, OnFailure onFailure) {
    QorvSvProject* project = record.getOwner();
    if (!project || !project->isWritable()) return record.isDirty() ? QorvSvStatus::NotWritable : QorvSvStatus::Ok;
    if (!network) return record.isDirty() ? QorvSvStatus::DatabaseError : QorvSvStatus::Ok;

    const QorvSvNetwork::AutomaticUpdateHold hold(*network);
    const bool isNew = record.getId() == 0;
    const QorvSvStatus status = project->transact(write);
    if (failed(status)) {
        if (isNew) record.setId(0);
        record.setDirty();
        onFailure();
    }
    return status;
}

}  // namespace qorv
