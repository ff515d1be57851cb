#pragma once

#include <functional>
#include <vector>

#include "app/services.h"
#include "entities/network/geometry.h"
#include "entities/network/setup_sources.h"
#include "points/coord_sys_converter.h"
#include "project/record_cache.h"
#include "project/status_or.h"

// What showing a network and showing a traverse have in common.

namespace qorv {

class QorvDbSvNetwork;

/// Fills the snapshot of one entity anew. While it lives the records stay cached and a progress meter is shown.
class SnapshotFiller : Pinned {
public:
    /// Empties the snapshot, ties the entity to the network, and gives each point of the network's own records its
    /// class. `shownSetups` are those that will be added.
    SnapshotFiller(QorvSvNetwork& network, QorvDbSvNetwork& entity, Database* drawing, const QorvSvIdList& shownSetups,
                   ResourceText progressLabel);

    QorvDbSvNetworkGeometry& geometry() const { return geometry_; }
    const QorvSvPointCoordSysConverter& converter() const { return converter_; }

    void addSetup(QorvSvSetup& setup, QorvDbSvNetworkGeometry::Shots shots);
    /// Hands over each of the network's own records; this comes after the setups.
    void forEachRecord(const std::function<void(const QorvSvObservation&)>& visit);

    /// As long as the longest sight from its station. False when the station is not a stored point.
    bool addDirection(const QorvSvObservation& record);
    void addErrorEllipse(const QorvSvObservation& record);
    /// The record's point, at elevation 0 when it has none.
    static NetworkPoint pointOf(const QorvSvObservation& record);

private:
    QorvSvNetwork& network_;
    QorvSvObjectCacheLock pointLock_;
    QorvSvObjectCacheLock setupLock_;
    QorvSvObjectCacheLock observationLock_;
    QorvSvPointCoordSysConverter converter_;
    QorvDbSvNetworkGeometry& geometry_;
    QorvSvIdList recordIds_;
    ProgressMeter progress_;
    SetupSources sources_;
};

/// The drawing's entities of a network (`traverseId` 0) or of one of its traverses, as the host lists them.
std::vector<ObjectId> findNetworkEntities(const QorvSvNetwork& network, RecordId traverseId, Database* drawing);

using EntityFill = std::function<QorvSvStatus(QorvDbSvNetwork&)>;

/// Returns the status of the last one.
QorvSvStatus refillNetworkEntities(const std::vector<ObjectId>& entities, const EntityFill& fill);
/// A failure leaves no entity.
StatusOr<ObjectId> createNetworkEntity(Database& drawing, ObjectId style, const EntityFill& fill);

}  // namespace qorv
