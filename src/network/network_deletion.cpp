/*
 * Deletes what a network holds, from single members up to the network with its own row.
 * clearNetwork and deleteNetwork wrap deleteContents in one asOneChange; the smaller deletions
 * that it runs open their own inside that one. The order of the steps matters, because points are
 * found through observations and setups go after the traverses. Results travel back as a
 * QorvSvStatus, and eraseMembers turns a "not found" into success. deleteNetwork touches the
 * caches and tells listeners only once the database work has succeeded.
 */
#include "app/services.h"
#include "drawing/database.h"
#include "figures/figure.h"
#include "figures/figure_node.h"
#include "network/members.h"
#include "points/import_event.h"
#include "project/list_rows.h"
#include "settings/logger.h"
#include "storage/record_reading.h"
#include "surveytree/data_object.h"
#include "texts/figures.h"
#include "texts/network.h"
#include "texts/points.h"

namespace qorv {
namespace {

// Callers keep the result in a local, so that it lives until their method returns; a discarded
// result would end at once.
QorvSvLogger logScope(const QorvSvNetwork& network, ResourceFormat<2> message) {
    return {LogDetail::WhenVerbose, LogSource::Network, message, network.getId(), network.getName()};
}

/// Runs `work` as one transaction, with the automatic update held until its end.
QorvSvStatus asOneChange(QorvSvNetwork& network, const auto& work) {
    // Without a data source `work` never runs, and the caller gets NetworkNotFound.
    if (!network.getDataSource()) return QorvSvStatus::NetworkNotFound;
    // Declared before the transaction starts, so it is released only after transact has returned,
    // on failure as well.
    const QorvSvNetwork::AutomaticUpdateHold hold(network);
    return network.getDataSource()->transact(work);
}

/// A member that is not in memory is erased by its id alone; an observation then spares its point.
template <class Record, const TableDefinition& Table>
QorvSvStatus eraseMembers(QorvSvNetwork& network, QorvSvDataObjectCacheT<Record, Table>& cache, const QorvSvIdList& ids,
                          ResourceText label) {
    // An empty list succeeds before the data source is looked at, so it gives Ok even for a
    // network that has none.
    if (ids.empty()) return QorvSvStatus::Ok;
    ProgressMeter progress(loadText(label), std::ssize(ids));
    return asOneChange(network, [&] {
        return forEachUntilFailure(ids, [&](RecordId id) {
            progress.advance();
            Ref<Record> member = cache.findCached(id);
            if (!member) member = makeRef<Record>(&network);
            // For a new object this id is what tells erase which row is meant, so it must be set
            // first.
            member->setId(id);
            const QorvSvStatus status = member->erase();
            // A member that is already gone counts as deleted and does not stop the batch. With
            // the ids 5, 5, 8, a second erase of 5 that reports RecordNotFound becomes Ok, and the
            // loop goes on to 8.
            const bool wasGone = status == QorvSvStatus::ObservationNotFound || status == QorvSvStatus::SetupNotFound ||
                                 status == QorvSvStatus::RecordNotFound;
            return wasGone ? QorvSvStatus::Ok : status;
        });
    });
}

// Handles both kinds of record that clearContents collects. One without AdjustedControl stays and
// only loses its CoordinateSource role; one with it is erased, and its point stops being a control
// point.
QorvSvStatus takeBackAdjustment(QorvSvObservation& record) {
    if (!record.getMask().has(ObservationRole::AdjustedControl)) {
        record.setMask(record.getMask().without(ObservationRole::CoordinateSource));
        return record.isDirty() ? record.write() : QorvSvStatus::Ok;
    }
    // The point is looked up through the number in the record, so this comes before the erase. A
    // point that is not found does not keep the record from being erased.
    const Ref<QorvSvPoint> point = record.getDataSource()->getPointCache().findByNumber(record.getPoint());
    if (point) point->setIsControlPoint(false);
    return inSequence([&] { return point ? point->commit() : QorvSvStatus::Ok; }, [&] { return record.erase(); });
}

}  // namespace

QorvSvStatus QorvSvNetwork::deleteSetups(const QorvSvIdList& ids) {
    return eraseMembers(*this, *setupCache_, ids, Text::DeletingSetups);
}

QorvSvStatus QorvSvNetwork::deleteTraverses(const QorvSvIdList& ids) {
    return eraseMembers(*this, *traverseCache_, ids, Text::DeletingTraverses);
}

// Sends no notification itself; deleteObservationsOfTopic adds that for the callers that need it.
QorvSvStatus QorvSvNetwork::deleteGivenObservations(const QorvSvIdList& ids) {
    return eraseMembers(*this, *observationCache_, ids, Text::DeletingGivenObservations);
}

// Both topics are notified whatever the status, so listeners also hear of a batch that failed or
// was empty.
QorvSvStatus QorvSvNetwork::deleteObservationsOfTopic(const QorvSvIdList& ids, NetworkTopic topic) {
    const QorvSvStatus status = deleteGivenObservations(ids);
    notifyChanged(topic);
    notifyChanged(NetworkTopic::NetworkObservations);
    return status;
}

QorvSvStatus QorvSvNetwork::deleteCoordinateRecords(const QorvSvIdList& ids) {
    return deleteObservationsOfTopic(ids, NetworkTopic::CoordinateRecords);
}
QorvSvStatus QorvSvNetwork::deleteSsRecords(const QorvSvIdList& ids) {
    return deleteObservationsOfTopic(ids, NetworkTopic::SideshotRecords);
}
QorvSvStatus QorvSvNetwork::deleteDirectionReferences(const QorvSvIdList& ids) {
    return deleteObservationsOfTopic(ids, NetworkTopic::DirectionReferences);
}

QorvSvStatus QorvSvNetwork::deleteObservations(RecordId importEventId) {
    const QorvSvLogger scope = logScope(*this, Text::LogDeletingNetworkObservations);
    // What only an earlier read left in the cache must not decide which points go.
    const QorvSvObjectCacheLock lock(observationCache_.get());
    // The ids are an argument of the call, so they are collected before eraseMembers opens its
    // transaction, but already under the lock.
    return eraseMembers(*this, *observationCache_, getNetworkObservationIds(importEventId), Text::DeletingObservations);
}

QorvSvStatus QorvSvNetwork::deleteImportEventTraverses(RecordId importEventId) {
    const QorvSvLogger scope = logScope(*this, Text::LogDeletingNetworkTraverses);
    return deleteTraverses(getTraverseIds(importEventId));
}

QorvSvStatus QorvSvNetwork::deleteImportEventSetups(RecordId importEventId) {
    const QorvSvLogger scope = logScope(*this, Text::LogDeletingNetworkSetups);
    // The outer change joins the two deletions, each of which would otherwise be a transaction of
    // its own.
    return asOneChange(*this, [&] {
        // The setup ids are read inside the second step, so they reflect the state after the
        // traverses are gone.
        return inSequence([&] { return deleteImportEventTraverses(importEventId); },
                          [&] { return deleteSetups(getSetupIds(importEventId)); });
    });
}

QorvSvStatus QorvSvNetwork::deleteFigures(RecordId importEventId) {
    const QorvSvLogger scope = logScope(*this, Text::LogDeletingNetworkFigures);
    // What is deleted is not computed on: no value that a figure holds keeps it.
    const RecordReadingScope reading(RecordReading::Deleting);
    return asOneChange(*this, [&] {
        QorvSvProject& project = *getOwner();
        const QorvSvIdList ids = getFigures(importEventId);
        // This and the deferral last until the lambda returns. They therefore cover the whole loop
        // and the count after it, and end inside the transaction.
        const FigureBulkDelete bulkDelete;
        const ListRemovalDeferral deferral(project);
        ProgressMeter progress(loadText(Text::DeletingFigures), std::ssize(ids));
        const QorvSvStatus status = forEachUntilFailure(ids, [&](RecordId id) {
            progress.advance();
            // A local object for each id, so no more than one figure of this loop is held at a
            // time.
            QorvSvFigure figure(&project);
            // Unlike in eraseMembers, a figure that cannot be loaded is an error here.
            return figure.loadById(id) ? figure.erase() : QorvSvStatus::DatabaseError;
        });
        project.notifyChanged(ProjectTopic::Figures);
        // The count is that of the whole project. If this network's figures are gone but another
        // network still has three, the flag stays as it is.
        return succeeded(status) && project.countFigures().value == 0 ? project.setFiguresNeedRecalc(false) : status;
    });
}

QorvSvStatus QorvSvNetwork::detachImportEvents() {
    const QorvSvLogger scope = logScope(*this, Text::LogDeletingNetworkImports);
    return asOneChange(*this, [&] {
        const auto found = getOwner()->getProcessManager().getImportEventsOfNetwork(getId());
        // The events are collected as references first, so each stays alive through the loop even
        // if erasing changes the list they came from.
        std::vector<Ref<QorvSvImportEvent>> events;
        for (QorvSvImportEvent* event : found.value) {
            // LandXml events are left out and stay in the project.
            if (event->getImportType() != SvImportType::LandXml) events.emplace_back(event);
        }
        return found ? forEachUntilFailure(events, [](const auto& event) { return event->erase(); }) : found.status;
    });
}

// Takes back the results of an adjustment and leaves the other observations alone. With no such
// record it returns early, and no refresh event is fired.
QorvSvStatus QorvSvNetwork::clearContents() {
    const QorvSvIdList ids = runCachedCommand(0, {ObservationRole::AdjustedControl, ObservationRole::CoordinateSource});
    if (ids.empty()) return QorvSvStatus::Ok;
    const QorvSvLogger scope = logScope(*this, Text::LogResettingAdjustment);
    ProgressMeter progress(loadText(Text::ResettingAdjustment), std::ssize(ids));
    const QorvSvStatus status = asOneChange(*this, [&] {
        return forEachUntilFailure(ids, [&](RecordId id) {
            progress.advance();
            const Ref<QorvSvObservation> record = getObservation(id);
            return record ? takeBackAdjustment(*record) : QorvSvStatus::Ok;
        });
    });
    // Fired after asOneChange has returned, so listeners see the state after the transaction, also
    // when it failed.
    for (QorvRefreshCallbackOriginator& originator : originators_) originator.fire(QorvSvRefreshEvent::MembersChanged);
    return status;
}

// Deletes those points that are both candidates and owned by this network. With candidates 4, 7, 9
// and owned points 7, 9, 12, only 7 and 9 go: 4 belongs elsewhere, and 12 was not asked for. A
// null pointIds takes the candidates from the observations.
QorvSvStatus QorvSvNetwork::removeObservedPoints(bool eraseDrawingPoints, const QorvSvIdList* pointIds) {
    if (!getOwner()) return QorvSvStatus::Ok;
    const QorvSvLogger scope = logScope(*this, Text::LogDeletingNetworkPoints);
    const StatusOr<QorvSvIdList> candidates = pointIds ? *pointIds : collectObservationPointIds();
    // Points of no network carry the id 0. The second condition keeps a network whose own id is 0
    // from claiming them all.
    const auto own = queryIds<QorvSvPointMarker>(
        *getOwner(), "SELECT [Id] FROM [Point] WHERE [NetworkId]=? AND [NetworkId]!=0", getId());
    if (!candidates || !own) return QorvSvStatus::DatabaseError;

    QorvSvIdList doomed;
    for (const RecordId id : candidates.value) {
        if (own.value.contains(id)) doomed.add(id);
    }
    if (doomed.empty()) return QorvSvStatus::Ok;
    return getOwner()->deletePoints(doomed, eraseDrawingPoints ? DrawingPointFate::Erase : DrawingPointFate::Keep,
                                    &workingDatabase());
}

QorvSvStatus QorvSvNetwork::deleteStrayShots() {
    const auto stray = getStrayShots();
    if (!stray) return stray.status;
    // One under a setup of the network goes with the setup, whatever network it names.
    QorvSvIdList ids;
    for (const StrayShot& shot : stray.value)
        if (!shot.ofAnotherNetwork) ids.add(shot.id);
    return deleteGivenObservations(ids);
}

// Opens no transaction around its steps, so callers wrap it in asOneChange, as clearNetwork and
// deleteNetwork do.
QorvSvStatus QorvSvNetwork::deleteContents(bool eraseDrawingPoints) {
    eraseDrawingEntities();
    // The points are found through the observations, so they go first. A shot under no setup of the network would
    // otherwise stay, and pass to a network that is later given the id.
    const QorvSvStatus status = inSequence([&] { return removeObservedPoints(eraseDrawingPoints); },
                                           [&] { return deleteFigures(0); }, [&] { return deleteImportEventSetups(0); },
                                           [&] { return deleteObservations(0); }, [&] { return deleteStrayShots(); });
    setNeedsUpdate(false);
    return status;
}

QorvSvStatus QorvSvNetwork::clearNetwork(bool eraseDrawingPoints) {
    // The id is tested first, because 0 passed on to the deletions does not name a network.
    if (getId() == 0) return QorvSvStatus::NetworkNotFound;
    const QorvSvLogger scope = logScope(*this, Text::LogClearingNetwork);
    makeCurrent();
    return asOneChange(*this, [&] { return deleteContents(eraseDrawingPoints); });
}

QorvSvStatus QorvSvNetwork::deleteNetwork(ImportEvents imports) {
    if (!getOwner() || getId() == 0) return QorvSvStatus::NetworkNotFound;
    QorvSvProject& project = *getOwner();
    // The network is dropped from the project's cache below, and that may be the last other
    // reference. Without this one the object could end while its own method still runs.
    const Ref<QorvSvNetwork> keepAlive(this);
    makeCurrent();
    const QorvSvLogger scope = logScope(*this, Text::LogDeletingNetwork);
    const QorvSvStatus status = asOneChange(*this, [&] {
        return inSequence([&] { return deleteContents(true); },
                          [&] { return imports == ImportEvents::Detach ? detachImportEvents() : QorvSvStatus::Ok; },
                          [&] { return project.deleteUngroupedImportedPoints(); },
                          [&] { return project.removeFromAllLists(getId()); }, [&] { return deleteRow(); },
                          [&] { return project.renumberNetworkOrder(); }, [&] { return removeFolder(); });
    });
    // On failure the caches stay as they are and no listener is told that the network was erased.
    if (failed(status)) return status;

    clearChildCaches(Notify::No);
    project.getNetworkCache().removeId(getId());
    notifyErased();
    project.getNetworkGroupCache().fireOnAll(QorvSvRefreshEvent::MembersChanged);
    project.notifyChanged(ProjectTopic::Networks);
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvNetwork::deleteRow() {
    unsaved_ = false;
    // Ids are given out again after a reopen, and a point that is left must not pass to another network.
    getOwner()->executeStatement("UPDATE [Point] SET [NetworkId]=0 WHERE [NetworkId]=? AND [NetworkId]!=0", getId());
    // The statement changes the table behind the cached points, which would otherwise still name
    // this network.
    getOwner()->getPointCache().reloadAll();
    if (deleteFromTable()) getOwner()->logFormat(LogSource::Network, Text::LogNetworkErased, getId(), name_);
    static_cast<void>(eraseSdxDataOfRecord(QorvSvSdxObjectKind::Network, getId(), getOwner()));
    return QorvSvStatus::Ok;
}

}  // namespace qorv
