#include "app/services.h"
#include "drawing/database.h"
#include "network/members.h"
#include "settings/logger.h"
#include "storage/record_reading.h"
#include "texts/network.h"

namespace qorv {
namespace {

/// The networks that the outermost update has reached. Each is updated once, however they depend on each other.
QorvSvNetworkSet networksInUpdate;

/// Writes what the setups of a network make of their points, and remembers which points those are.
class PointRecomputation {
public:
    explicit PointRecomputation(QorvSvNetwork& network) : network_(network), project_(*network.getDataSource()) {}

    const QorvSvPointMarker& touchedPoints() const { return touched_; }
    std::vector<QorvSvNetwork::TakenPoint>& takenPoints() { return taken_; }

    QorvSvStatus run() {
        const QorvSvIdList setups = network_.getSetupIds();
        if (setups.empty()) return QorvSvStatus::Ok;

        ProgressMeter progress(format(Text::UpdatingNetwork, network_.getName()), std::ssize(setups));
        const QorvSvLogger scope(LogDetail::Always, LogSource::Network, Text::LogUpdatingNetwork, network_.getId(),
                                 network_.getName());
        const QorvSvStatus status = forEachUntilFailure(setups, [&](RecordId id) {
            progress.advance();
            const Ref<QorvSvSetup> setup = network_.getSetup(id);
            if (!setup) return QorvSvStatus::Ok;
            return inSequence([&] { return setup->reload(); }, [&] { return orient(*setup); },
                              [&] { return placeObservedPoints(*setup); });
        });
        for (const PointNumber number : network_.getNetworkObservationPointMasksA()) touched_.add(number);
        for (const PointNumber number : network_.getNetworkObservationPointMasksB()) touched_.add(number);
        return status;
    }

private:
    /// `firstShot` is the shot that places it, 0 for a station given by its coordinates.
    QorvSvStatus createPoint(PointNumber number, Point3d position, RecordId firstShot = 0) {
        QorvSvPoint point(&project_, number, position);
        point.setNetworkId(network_.getId());
        point.setInitialObservationId(firstShot);
        touched_.add(number);
        return point.commit();
    }

    QorvSvStatus orient(QorvSvSetup& setup) {
        if (const Ref<QorvSvPoint> station = project_.getPointCache().findByNumber(setup.getStation())) {
            setup.setStationCoordinates(station->position());
        } else if (hasPlanPosition(setup.getStationCoordinates())) {
            if (const QorvSvStatus status = createPoint(setup.getStation(), setup.getStationCoordinates());
                failed(status))
                return status;
        }
        setup.computeBacksightAzimuth();
        return setup.commitIfDirty(Propagate::Yes, KeepNeedsUpdate::Yes);
    }

    QorvSvStatus placeObservedPoints(QorvSvSetup& setup) {
        // Each position is the mean of the setup's shots to the point.
        const QorvSvDataObject::ComputedFrom source(setup);
        return forEachUntilFailure(OxGePoint3dMap(*setup.buildSetupPointMap(Rebuild::Yes)), [&](const auto& entry) {
            const auto& [number, position] = entry;
            // The setup was oriented on that point, so must not move it.
            if (number == setup.getBacksight() && touched_.contains(number)) return QorvSvStatus::Ok;
            return placePoint(setup, number, position);
        });
    }

    /// The setup's first shot that gives `number` a position.
    RecordId firstShotTo(const QorvSvSetup& setup, PointNumber number) {
        for (const RecordId id : setup.getObservationIds(number))
            if (const Ref<QorvSvObservation> shot = network_.getObservation(id); shot && shot->isReducible()) return id;
        return 0;
    }

    QorvSvStatus placePoint(const QorvSvSetup& setup, PointNumber number, Point3d position) {
        const Ref<QorvSvPoint> point = project_.getPointCache().findByNumber(number);
        // Made again from its shots, say after it was deleted, it is as much the network's as when a shot made it.
        if (!point) return createPoint(number, position, firstShotTo(setup, number));
        const bool isForeign = point->getNetworkId() != 0 && point->getNetworkId() != network_.getId();
        if (point->isControlPoint() || isForeign) return QorvSvStatus::Ok;

        touched_.add(number);
        position.z = valueOr(position.z, point->getElevation());
        if (!point->position().isEqualTo(position)) {
            // A point that a shot made has been where its shots put it; one that came from elsewhere is moved from
            // where its surveyor may still expect it.
            if (point->getInitialObservationId() == 0) taken_.push_back({number, point->position()});
            point->setCoordinates(position.x, position.y, position.z);
        }
        return point->commit();
    }

    QorvSvNetwork& network_;
    QorvSvProject& project_;
    QorvSvPointMarker touched_;
    std::vector<QorvSvNetwork::TakenPoint> taken_;
};

bool usesAny(const QorvSvNetwork& network, const QorvSvPointMarker& points) {
    const auto isAmong = [&](const QorvSvPointMarker& used) {
        return std::any_of(used.begin(), used.end(), [&](PointNumber number) { return points.contains(number); });
    };
    const auto setupPoints = queryIds<QorvSvPointMarker>(*network.getDataSource(),
                                                         "SELECT [Station] FROM [Setup] WHERE [NetworkId]=?1 UNION ALL "
                                                         "SELECT [Backsight] FROM [Setup] WHERE [NetworkId]=?1",
                                                         network.getId());
    return !setupPoints.value.empty() &&
           (isAmong(setupPoints.value) || isAmong(network.collectObservationPointNumbers()));
}

/// The network's own records of any of the points. Throws what the storage layer throws.
QorvSvIdList recordsOf(const QorvSvNetwork& network, const QorvSvPointMarker& points) {
    QorvSvIdList ids;
    SqlReader row = network.getDataSource()->executeQuery(
        "SELECT [Id],[Point] FROM [Observation] WHERE [NetworkId]=? AND [SetupId]=0 ORDER BY [Id]", network.getId());
    while (row.next()) {
        if (points.contains(row.get<PointNumber>(1))) ids.add(row.get<RecordId>(0));
    }
    return ids;
}

QorvSvStatus followPoint(QorvSvObservation& record) {
    const Ref<QorvSvPoint> point = record.getDataSource()->getPointCache().findByNumber(record.getPoint());
    if (point && record.getMask().has(ObservationRole::PlanCoordinates)) {
        record.setData0(point->getNorthing());
        record.setData1(point->getEasting());
        record.setData2(valueOr(point->getElevation(), record.getData2()));
    }
    record.setMask(record.getMask().without(ObservationRole::CoordinateSource));
    return record.isDirty() ? record.commit(Propagate::Yes, KeepNeedsUpdate::Yes) : QorvSvStatus::Ok;
}

QorvSvStatus updateLaterNetwork(QorvSvNetwork& later, const QorvSvPointMarker& touched, Database* drawing) {
    const QorvSvIdList records = recordsOf(later, touched);
    if (records.empty() && !usesAny(later, touched)) return QorvSvStatus::Ok;
    const QorvSvStatus status = forEachUntilFailure(records, [&](RecordId id) {
        const Ref<QorvSvObservation> record = later.getObservation(id);
        return record ? followPoint(*record) : QorvSvStatus::Ok;
    });
    later.setNeedsUpdate(true);
    return succeeded(status) && later.getAutomaticUpdate() ? later.updateDrawing(drawing) : status;
}

QorvSvStatus updateLaterNetworks(const QorvSvNetwork& network, const QorvSvPointMarker& touched, Database* drawing) {
    QorvSvProject& project = *network.getDataSource();
    const QorvSvIdList all = project.getNetworkIds().value;
    const auto position = all.indexOf(network.getId());
    if (touched.empty() || !position || *position + 1 == all.size()) return QorvSvStatus::Ok;

    const auto laterIds = std::span(all.toVector()).subspan(*position + 1);
    ProgressMeter progress(loadText(Text::CheckingLaterNetworks), std::ssize(laterIds));
    return forEachUntilFailure(laterIds, [&](RecordId id) {
        progress.advance();
        const Ref<QorvSvNetwork> later =
            networksInUpdate.contains(id) ? nullptr : project.getNetworkCache().getObject(id);
        return later ? updateLaterNetwork(*later, touched, drawing) : QorvSvStatus::Ok;
    });
}

/// Points have moved: the figures and the drawing points follow, or are marked.
QorvSvStatus finishProjectUpdate(QorvSvProject& project, Database* drawing,
                                 QorvSvNetwork::DrawingPoints drawingPoints) {
    const bool hasFigures = project.countFigures().value > 0;
    QorvSvStatus status = inSequence([&] { return project.setFiguresNeedRecalc(hasFigures); },
                                     [&] { return project.setPointsNeedSynch(true); });
    if (hasFigures) project.notifyChanged(ProjectTopic::Figures);
    if (succeeded(status) && hasFigures && project.getAutoFigureRecalc())
        status = project.insertAllFiguresIntoDrawing(drawing);
    const bool pointsFollow = drawingPoints == QorvSvNetwork::DrawingPoints::Follow || project.getAutoPointSynch();
    if (succeeded(status) && drawing && pointsFollow) status = project.insertPointsIntoDrawing(drawing, false);
    project.getOriginator(ProjectTopic::DrawingUpdates).fire(QorvSvRefreshEvent::DrawingUpdated);
    QorvSv::refreshDisplay();
    return status;
}

}  // namespace

QorvSvStatus QorvSvNetwork::updateDrawing(Database* drawing, DrawingPoints drawingPoints) {
    if (!getOwner() || !getOwner()->isWritable()) return QorvSvStatus::NotWritable;
    const bool isOutermost = networksInUpdate.empty();
    if (!networksInUpdate.insert(getId()).second) return QorvSvStatus::Ok;
    const Ref<QorvSvNetwork> keepAlive(this);
    const ScopeExit leave([&] {
        if (isOutermost) networksInUpdate.clear();
    });

    const bool neededUpdate = needsUpdate_;
    const QorvSvStatus status = getOwner()->transact([&] {
        return inSequence(
            [&] { return recompute(drawing); }, [&] { return unsaved_ ? write() : QorvSvStatus::Ok; },
            [&] { return isOutermost ? finishProjectUpdate(*getOwner(), drawing, drawingPoints) : QorvSvStatus::Ok; });
    });
    if (succeeded(status)) return status;

    // What is in memory follows the rollback.
    needsUpdate_ = neededUpdate;
    takenPoints_.clear();
    getOwner()->getPointCache().reloadAll();
    reloadSetups();
    reloadObservations();
    return status;
}

QorvSvStatus QorvSvNetwork::recompute(Database* drawing) {
    const QorvSvObjectCacheLock points(&getOwner()->getPointCache());
    const QorvSvObjectCacheLock setups(setupCache_.get());
    const QorvSvObjectCacheLock observations(observationCache_.get());
    const ScopedValue updating(updating_, true);
    // A point that is written joins the current network, which must not be an earlier one that set off this update.
    const RecordId formerCurrent = getCurrentNetworkId();
    setCurrentNetwork(getId());
    const ScopeExit restoreCurrent([&] { setCurrentNetwork(formerCurrent); });
    setNeedsUpdate(false);

    takenPoints_.clear();
    PointRecomputation recomputation(*this);
    const QorvSvStatus status =
        inSequence([&] { return recomputation.run(); },
                   [&] { return updateLaterNetworks(*this, recomputation.touchedPoints(), drawing); },
                   [&] { return refreshDrawingEntities(drawing); });
    // Its points may have been moved by an earlier change that left the drawing and the figures behind: they are
    // looked at again, whether the update moved them or not.
    for (const PointNumber number : recomputation.touchedPoints()) getOwner()->noteMovedPoint(number);
    if (succeeded(status)) takenPoints_ = std::move(recomputation.takenPoints());
    return status;
}

void QorvSvNetwork::updateAutomatically() {
    if (needsUpdate_ && automaticUpdate_ && updateHolds_ == 0 && networksInUpdate.empty()) {
        // The update computes on what it reads, also after a delete that read the network as stored.
        const RecordReadingScope reading(RecordReading::Checked);
        static_cast<void>(updateDrawing(&workingDatabase()));
    }
}

QorvSvNetwork::AutomaticUpdateHold::AutomaticUpdateHold(QorvSvNetwork& network) : network_(&network) {
    ++network.updateHolds_;
}

QorvSvNetwork::AutomaticUpdateHold::~AutomaticUpdateHold() {
    if (--network_->updateHolds_ == 0) network_->updateAutomatically();
}

}  // namespace qorv
