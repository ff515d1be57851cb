/*
 * Finds what an import brought into the project and erases it again. The groups, points and
 * figures are found through the import's id, and the networks mostly through the members of the
 * primary network group. `eraseImportedData` clears the networks, then the figures and points, and
 * then the groups, because the earlier steps read the memberships that the later ones remove.
 * `erase` afterwards takes the groups and the row itself. The steps pass a status along, and the
 * first failure ends the sequence.
 */
#include "app/services.h"
#include "drawing/database.h"
#include "figures/figure.h"
#include "figures/figure_node.h"
#include "network/network.h"
#include "points/import_event.h"
#include "project/id_query.h"
#include "project/project.h"
#include "project/record_cache.h"
#include "project/steps.h"
#include "settings/logger.h"
#include "storage/record_reading.h"
#include "texts/points.h"

namespace qorv {
namespace {

// A failed query returns its own status before any step runs. The list is complete before the
// first step, so a step may delete the rows that it came from.
QorvSvStatus forEachId(const StatusOr<QorvSvIdList>& ids, auto step) {
    return ids ? forEachUntilFailure(ids.value, step) : ids.status;
}

}  // namespace

StatusOr<QorvSvIdList> QorvSvImportEvent::getPrimaryMembers(GroupKind kind) const {
    const auto group = getPrimaryGroup(kind);
    // This covers a failure and a missing group alike. For a missing group the status is `Ok`,
    // which makes an empty list.
    if (!group.value) return group.status;
    return group.value->getMemberObjects();
}

StatusOr<QorvSvIdList> QorvSvImportEvent::getNonPrimaryGroupIds(GroupKind kind) const {
    if (!hasRow()) return QorvSvStatus::ImportEventNotStored;
    auto ids = getGroupIdsOfImport(*getOwner(), kind, getId());
    // The primary group is looked up without making it, so asking for the others adds nothing to
    // the project.
    ids.value.remove(getPrimaryGroupId(kind));
    return ids;
}

StatusOr<QorvSvIdList> QorvSvImportEvent::getPointIds() const {
    // The id 0 would select all the points that no import brought.
    if (!hasRow()) return QorvSvIdList();
    return queryIds(*getOwner(), "SELECT [Id] FROM [Point] WHERE [ImportEventId]=? ORDER BY [Id]", getId());
}

StatusOr<QorvSvIdList> QorvSvImportEvent::getFigureIds() const {
    if (!hasRow()) return QorvSvIdList();
    return queryIds(*getOwner(), "SELECT [Id] FROM [Figure] WHERE [ImportEventId]=? ORDER BY [Id]", getId());
}

StatusOr<QorvSvIdList> QorvSvImportEvent::getNetworkIds() const {
    if (!hasRow()) return QorvSvStatus::ImportEventNotStored;
    // Other import types name their network in the event itself, so the group is not consulted for
    // them.
    if (getImportType() == SvImportType::LandXml) return getPrimaryMembers(GroupKind::Network);
    QorvSvIdList ids;
    ids.add(getNetworkId());
    return ids;
}

StatusOr<std::unordered_map<PointNumber, std::int32_t>> QorvSvImportEvent::getOriginalNumberOrder() const {
    using Orders = std::unordered_map<PointNumber, std::int32_t>;
    if (!hasRow()) return QorvSvStatus::ImportEventNotStored;
    return guardStorage([&]() -> StatusOr<Orders> {
        Orders orders;
        // The rows come in process order and `try_emplace` keeps the first entry for a number. If
        // number 5 occurs with orders 12 and 30, the result holds 12 for it.
        SqlReader row = getOwner()->executeQuery(
            "SELECT [OriginalNumber],[ProcessOrder],[Id],[Number] FROM [Point] WHERE [ImportEventId]=? ORDER BY "
            "[ProcessOrder]",
            getId());
        while (row.next()) orders.try_emplace(row.get<PointNumber>(0), row.get<std::int32_t>(1));
        return orders;
    });
}

QorvSvStatus QorvSvImportEvent::erasePoints() {
    const QorvSvLogger scope(LogDetail::WhenVerbose, LogSource::Import, Text::LogErasingImportedPoints, getId(),
                             getName());
    const auto ids = getPointIds();
    // An empty list means a failed query, nothing to erase, or an event without a row. The status
    // fits each case, and leaving here also keeps a null owner from being used below.
    if (ids.value.empty()) return ids.status;
    return getOwner()->deletePoints(ids.value, DrawingPointFate::Erase, &workingDatabase());
}

QorvSvStatus QorvSvImportEvent::eraseFigures() {
    if (!hasRow()) return QorvSvStatus::Ok;
    const QorvSvLogger scope(LogDetail::WhenVerbose, LogSource::Import, Text::LogErasingImportedFigures, getId(),
                             getName());
    // What is deleted is not computed on: no value that a figure holds keeps it.
    const RecordReadingScope reading(RecordReading::Deleting);
    QorvSvProject& project = *getOwner();
    const auto ids = getFigureIds();
    if (ids.value.empty()) return ids.status;

    // Declared outside the transaction, so it lasts until the transaction has ended.
    const FigureBulkDelete bulkDelete;
    ProgressMeter progress(loadText(Text::DeletingFigures), std::ssize(ids.value));
    return project.transact([&] {
        return forEachUntilFailure(ids.value, [&](RecordId id) {
            progress.advance();
            QorvSvFigure figure(&project);
            // A figure that is listed but cannot be loaded stops the loop with an error instead of
            // being skipped.
            return figure.loadById(id) ? figure.erase() : QorvSvStatus::DatabaseError;
        });
    });
}

QorvSvStatus QorvSvImportEvent::eraseNonPrimaryGroups(GroupKind kind) {
    if (!hasRow()) return QorvSvStatus::Ok;
    return getOwner()->transact([&] {
        return forEachId(getNonPrimaryGroupIds(kind), [&](RecordId id) {
            const Ref<QorvSvGroup> group = fetchGroup(*getOwner(), kind, id);
            return group ? group->erase() : QorvSvStatus::DatabaseError;
        });
    });
}

QorvSvStatus QorvSvImportEvent::eraseNonPrimaryGroups() {
    return forEachUntilFailure(kGroupKinds, [&](GroupKind kind) { return eraseNonPrimaryGroups(kind); });
}

QorvSvStatus QorvSvImportEvent::emptyPrimaryGroup(GroupKind kind) {
    const auto group = getPrimaryGroup(kind);
    // A missing group counts as empty already, and its status is `Ok`.
    return group.value ? group.value->removeAllMembers() : group.status;
}

QorvSvStatus QorvSvImportEvent::leaveNetwork(RecordId networkId, DrawingPointFate drawingPoints,
                                             CreatedNetworks networks) {
    // A member id may outlive its network. Then there is nothing to leave, which is a success.
    const Ref<QorvSvNetwork> network = getOwner()->getNetworkCache().getObject(networkId);
    if (!network) return QorvSvStatus::Ok;
    // Read before anything is deleted, since the last step needs the ids. Its status is checked as
    // the first step of the sequence, so a failed read deletes nothing.
    const auto points = getPrimaryMembers(GroupKind::Point);
    // The hold lasts to the end of the method and so spans all the deletions, that of the network
    // included.
    const QorvSvNetwork::AutomaticUpdateHold hold(*network);
    const QorvSvStatus status = inSequence(
        [&] { return points.status; }, [&] { return network->deleteImportEventSetups(getId()); },
        [&] { return network->deleteObservations(getId()); }, [&] { return network->deleteFigures(getId()); },
        [&] { return network->removeObservedPoints(drawingPoints == DrawingPointFate::Erase, &points.value); });
    // Evaluated after the sequence, for only then can `isEmpty` show what the import has left
    // behind. The network goes only if the caller asked for it, this very import made it, and
    // nothing remains in it. A network made by another import stays even when empty.
    const bool goesToo =
        networks == CreatedNetworks::Delete && network->getImportEventId() == getId() && network->isEmpty();
    return succeeded(status) && goesToo ? network->deleteNetwork(QorvSvNetwork::ImportEvents::Keep) : status;
}

QorvSvStatus QorvSvImportEvent::removeFromNetworks(CreatedNetworks networks) {
    if (!hasRow()) return QorvSvStatus::DatabaseError;
    QorvSvProject& project = *getOwner();
    return project.transact([&] {
        // This must come before the lists are cleared below, because `leaveNetwork` reads the
        // members of the primary point group.
        const QorvSvStatus status = forEachId(getPrimaryMembers(GroupKind::Network), [&](RecordId id) {
            return leaveNetwork(id, DrawingPointFate::Erase, networks);
        });
        if (failed(status)) return status;

        QorvSvIdList groups{getPrimaryPointGroupId(), getPrimaryNetworkGroupId()};
        for (const GroupKind kind : kGroupKinds) groups.addAll(getNonPrimaryGroupIds(kind).value);
        return project.removeIdsFromAllLists(groups);
    });
}

QorvSvStatus QorvSvImportEvent::eraseImportedData(CreatedNetworks networks) {
    if (!hasRow()) return QorvSvStatus::ImportEventNotStored;
    const QorvSvLogger scope(LogDetail::WhenVerbose, LogSource::Import, Text::LogErasingImportedData, getId(),
                             getName());
    // The drawing points that an import was made from are not its own.
    const auto drawingPoints =
        getImportType() == SvImportType::DrawingPoints ? DrawingPointFate::Keep : DrawingPointFate::Erase;

    return getOwner()->transact([&] {
        // Kept for the whole transaction: it drives the loop, and later tells whether there were
        // any networks, when the group itself may already have changed.
        const auto networkIds = getPrimaryMembers(GroupKind::Network);
        QorvSvStatus status = forEachId(networkIds, [&](RecordId id) {
            if (const Ref<QorvSvNetwork> network = getOwner()->getNetworkCache().getObject(id)) {
                // This clears the network as a whole, not just the part that came from this
                // import, before `leaveNetwork` handles what belongs to the event.
                if (const QorvSvStatus cleared = network->clearContents(); failed(cleared)) return cleared;
                network->eraseDrawingEntities();
            }
            return leaveNetwork(id, drawingPoints, networks);
        });
        // Figures go before points. The points are erased here if the import had no network, or if
        // it was a `LandXml` import, with or without networks. For a `FieldBook` import with one
        // network, `leaveNetwork` has already dealt with them.
        if (succeeded(status)) status = eraseFigures();
        // The points of other imports have left with their network.
        if (succeeded(status) && (networkIds.value.empty() || getImportType() == SvImportType::LandXml))
            status = erasePoints();
        // Only now may the memberships go, since the steps above depended on them.
        if (succeeded(status)) status = emptyPrimaryGroup(GroupKind::Network);
        if (failed(status) || getPrimaryPointGroupId() == 0) return status;
        status = emptyPrimaryGroup(GroupKind::Point);
        return failed(status) ? status : eraseNonPrimaryGroups();
    });
}

QorvSvStatus QorvSvImportEvent::eraseGroups() {
    // The primary groups are only looked up, never made, so erasing does not create a group just
    // to delete it. The other groups follow in a second pass.
    const QorvSvStatus status = forEachUntilFailure(kGroupKinds, [&](GroupKind kind) {
        const Ref<QorvSvGroup> group = getPrimaryGroup(kind).value;
        return group ? group->erase() : QorvSvStatus::Ok;
    });
    return failed(status) ? status : eraseNonPrimaryGroups();
}

QorvSvStatus QorvSvImportEvent::erase() {
    if (!getOwner()) return QorvSvStatus::Ok;
    // The reload at the end replaces the project's list, which may hold the last other reference
    // to this event. Without this one, the object could be destroyed while its method is still
    // running.
    const Ref<QorvSvImportEvent> keepAlive(this);
    QorvSvProject& project = *getOwner();
    bool rowWasThere = false;
    const QorvSvStatus status = project.transact([&] {
        // What the event brought goes even when its row has gone already, or nothing would ever take it. The row is
        // deleted, not read: reading it would make the primary groups again.
        const QorvSvStatus erased =
            inSequence([&] { return eraseGroups(); }, [&] { return project.deleteUngroupedImportedPoints(); });
        if (succeeded(erased)) rowWasThere = deleteFromTable();
        return erased;
    });
    if (failed(status)) return status;
    // By now the groups and points have been erased successfully. `Refused` only reports that
    // there was no row left to delete.
    if (!rowWasThere) return QorvSvStatus::Refused;

    project.logFormat(LogSource::Import, Text::LogImportEventErased, getId(), getName());
    notifyErased();
    // Refills the list so that the event disappears from it. If that fails, its status is returned
    // although the event has been erased.
    return project.getImportEvents().status;
}

}  // namespace qorv
