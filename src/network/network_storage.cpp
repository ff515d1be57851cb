/*
 * Reads networks from their table, writes them back and keeps their order. A write runs as one
 * project transaction: writeWithChangeReport checks the name, then writeFields settles id, order,
 * folder, import stamp and revision before the row is inserted or updated. An id of 0 marks a
 * network not yet stored, and both methods choose their path by it. Moving a network shifts its
 * neighbours through the same write and ends with a renumbering from 0.
 */
#include "network/members.h"
#include "points/import_event.h"
#include "project/record_log.h"
#include "settings/field_formatters.h"
#include "texts/network.h"

namespace qorv {

void QorvSvNetwork::mapColumns(ColumnMap& column) {
    column("Name", name_);
    column("Description", description_);
    column("AutomaticUpdate", automaticUpdate_);
    column("NeedsUpdate", needsUpdate_);
    column("Order", order_);
    column("ImportEventId", importEventId_);
}

QorvSvStatus QorvSvNetwork::loadFromCommand(const SqlCommand& select) {
    return loadRow(*this, &select, QorvSvStatus::NetworkNotFound);
}

QorvSvStatus QorvSvNetwork::reload() {
    return loadRow(*this, nullptr, QorvSvStatus::NetworkNotFound);
}

// The stored name is remembered and the unsaved mark cleared only after the base class has read
// the row. A failure to reset the default equipment is ignored, while one in locating the folder
// is returned.
QorvSvStatus QorvSvNetwork::readFields(const SqlReader& row) {
    if (const QorvSvStatus status = QorvSvDataObject::readFromRecord(row); failed(status)) return status;
    savedName_ = name_;
    unsaved_ = false;
    static_cast<void>(resetDefaultEquipment());
    return guardStorage([&] { locateFolder(); });
}

QorvSvStatus QorvSvNetwork::writeWithChangeReport(ImportTracking tracking) {
    if (!getOwner()) return QorvSvStatus::NotWritable;
    // Has to be read before the transaction, because writeFields gives a new network its id.
    const bool isNew = getId() == 0;
    const QorvSvStatus status = getOwner()->transact([&] {
        const ScopedValue writing(writing_, true);
        return name_.empty() ? QorvSvStatus::NetworkNameEmpty : writeFields(tracking);
    });
    // Without this a second attempt would take the network for a stored one and end in
    // NetworkNotFound.
    if (failed(status) && isNew) setId(0);
    if (succeeded(status) && isNew) getOwner()->notifyChanged(ProjectTopic::Networks);
    if (succeeded(status)) updateAutomatically();
    return status;
}

QorvSvStatus QorvSvNetwork::writeFields(ImportTracking tracking) {
    QorvSvProject& project = *getOwner();
    QorvSvProjectProcessManager& process = project.getProcessManager();
    const bool isNew = getId() == 0;
    // Stops a network whose row has gone before its folder, revision or log is touched.
    if (!isNew && !project.queryValue<RecordId>("SELECT [Id] FROM [Network] WHERE [Id]=?", getId()))
        return QorvSvStatus::NetworkNotFound;

    if (isNew) {
        setId(project.newObjectId());
        setRevision(0);
        if (order_ == kLastOrder) order_ = process.nextProcessOrder(table());
    }
    if (const QorvSvStatus status = isNew ? createFolder() : keepFolderInStep(); failed(status)) return status;

    const QorvSvImportEvent* import = process.getCurrentImportEvent();
    // An import event already recorded is kept, so a later import does not claim the network.
    if (tracking == ImportTracking::JoinGroupAndStamp && importEventId_ == 0 && import &&
        import->getImportType() == SvImportType::LandXml) {
        importEventId_ = import->getId();
    }
    raiseRevision();

    const RecordChangeLog log(*this, kNetworkFieldFormatter);
    if (isNew) {
        insertIntoTable();
        log.write(LogSource::Network, Text::LogNetworkInserted, getId(), name_);
    } else {
        updateInTable();
        log.write(LogSource::Network, Text::LogNetworkChanged, getId(), name_);
    }
    unsaved_ = false;
    setModified();
    if (tracking != ImportTracking::None) process.trackImportedId(getId());
    return QorvSvStatus::Ok;
}

// Networks up to the wanted place move down by one, the others stay, and renumbering closes the
// gaps. With A, B, C, D at 0 to 3, moving D to 1 gives A -1, B 0, D 1, C 2, which become 0 to 3.
QorvSvStatus QorvSvNetwork::moveToOrder(std::int32_t position) {
    if (!getOwner()) return QorvSvStatus::NotWritable;
    QorvSvProject& project = *getOwner();
    const auto shift = [&](RecordId id) {
        const Ref<QorvSvNetwork> other = id != getId() ? project.getNetworkCache().getObject(id) : nullptr;
        if (!other || other->order_ > position) return QorvSvStatus::Ok;
        --other->order_;
        return other->write();
    };
    const QorvSvStatus status = project.transact([&] {
        const bool toEnd = position == kLastOrder;
        // The smaller value is taken in 64 bits, so a next order above the limit is capped before
        // the cast narrows it.
        order_ = toEnd ? static_cast<std::int32_t>(std::min<std::int64_t>(
                             project.getNextColumnValue("Network", "Order"), kLargestProcessOrder))
                       : position;
        return inSequence(
            [&] { return toEnd ? QorvSvStatus::Ok : forEachUntilFailure(project.getNetworkIds().value, shift); },
            [&] { return write(); }, [&] { return project.renumberNetworkOrder(); });
    });
    project.notifyChanged(ProjectTopic::Networks);
    return status;
}

// Only the place of each network changes, so only its Order is written: whatever else it holds stays as stored, and
// a network that nothing computes on is not read.
QorvSvStatus QorvSvProject::renumberNetworkOrder() {
    return transact([&] {
        const StatusOr<QorvSvIdList> ids = getNetworkIds();
        if (failed(ids.status)) return ids.status;
        std::int32_t order = 0;
        for (const RecordId id : ids.value) {
            // IS NOT also holds for a NULL order, which a plain comparison would skip, and rows
            // already in place are not rewritten.
            executeStatement("UPDATE [Network] SET [Order]=?1 WHERE [Id]=?2 AND [Order] IS NOT ?1", order, id);
            // A cached network keeps its own order, and its next write would put the old one back.
            if (const Ref<QorvSvNetwork> cached = getNetworkCache().findCached(id)) cached->setOrder(order);
            ++order;
        }
        return QorvSvStatus::Ok;
    });
}

}  // namespace qorv
