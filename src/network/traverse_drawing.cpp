// A traverse in a drawing.

#include "drawing/database.h"
#include "entities/network/network_entity.h"
#include "network/network.h"
#include "network/observation.h"
#include "network/setup.h"
#include "network/snapshot_filler.h"
#include "network/traverse.h"
#include "project/storage_guard.h"

namespace qorv {
namespace {

using Shots = QorvDbSvNetworkGeometry::Shots;

/// Adds those of a network's own records that bear on one traverse.
class RouteRecords {
public:
    // Needs a traverse that has its network, which is followed here without a check. The setups
    // outside the route are recorded by their station, so a point where one setup belongs to the
    // route and another does not is in both markers.
    RouteRecords(const QorvSvTraverse& traverse, const QorvSvIdList& routeSetups, SnapshotFiller& filler)
        : traverse_(traverse), filler_(filler), stations_(traverse.getStationIds()) {
        stations_.add(traverse.getInitialStation());
        const QorvSvNetwork& network = *traverse.getNetwork();
        for (const RecordId id : network.getSetupIds()) {
            const auto setup = network.getSetup(id);
            if (setup && !routeSetups.contains(id)) otherStations_.add(setup->getStation());
        }
    }

    void add(const QorvSvObservation& record) {
        using enum ObservationRole;
        const ObservationMask mask = record.getMask();
        // Tested first, so a direction never reaches the tests for coordinates below.
        if (mask.has(DirectionReference)) return addEndLeg(record);
        if (!mask.has(PlanCoordinates)) return;

        const bool isOtherStation = otherStations_.contains(record.getPoint());
        const NetworkPoint point = SnapshotFiller::pointOf(record);
        // A control record ends here whether or not it is drawn, so it gets neither an error
        // ellipse nor an unknown control point.
        if (mask.has(Control)) {
            if (isOtherStation) filler_.geometry().addControlPoint(record.getId(), point, filler_.converter());
            return;
        }
        if (mask.has(CoordinateSource) && stations_.contains(record.getPoint())) filler_.addErrorEllipse(record);
        if (mask.has(Station) && isOtherStation) {
            filler_.geometry().addUnknownControlPoint(record.getId(), point, filler_.converter());
        }
    }

private:
    /// Of the directions, only one that opens the route and one that closes it are shown.
    void addEndLeg(const QorvSvObservation& record) {
        const auto runs = [&](PointNumber from, PointNumber to) {
            return record.getStationPoint() == from && record.getPoint() == to;
        };
        const auto& stations = traverse_.getStationIds();
        const PointNumber lastStation = stations.empty() ? traverse_.getInitialStation() : stations.back();
        // Each flag takes the result of addDirection, so a leg reported as not added leaves its
        // place open for a later record. One record fills at most one place: with initial station
        // 1, no further stations, and 2 as both backsight and foresight, the first direction from
        // 1 to 2 opens the route and the second closes it.
        if (!hasFirstLeg_ && runs(traverse_.getInitialStation(), traverse_.getInitialBacksight())) {
            hasFirstLeg_ = filler_.addDirection(record);
        } else if (!hasLastLeg_ && runs(lastStation, traverse_.getFinalForesight())) {
            hasLastLeg_ = filler_.addDirection(record);
        }
    }

    const QorvSvTraverse& traverse_;
    SnapshotFiller& filler_;
    QorvSvPointMarker stations_;
    QorvSvPointMarker otherStations_;
    bool hasFirstLeg_ = false;
    bool hasLastLeg_ = false;
};

}  // namespace

std::vector<ObjectId> QorvSvTraverse::findDrawingEntities(Database* drawing) const {
    return network_ && getId() != 0 ? findNetworkEntities(*network_, getId(), drawing) : std::vector<ObjectId>();
}

// New and existing entities go through the same fill and so get the same content. Where several
// exist, the id of the first is returned.
StatusOr<ObjectId> QorvSvTraverse::insertIntoDrawing(Database& drawing) {
    const EntityFill fill = [&](QorvDbSvNetwork& entity) { return fillNetworkEntity(entity, &drawing); };
    const std::vector<ObjectId> entities = findDrawingEntities(&drawing);
    if (entities.empty()) return createNetworkEntity(drawing, {}, fill);
    if (const QorvSvStatus status = refillNetworkEntities(entities, fill); failed(status)) return status;
    return entities.front();
}

// A failed erase is ignored, so the remaining entities still get their turn.
void QorvSvTraverse::eraseDrawingEntities() const {
    for (const ObjectId id : findDrawingEntities(&workingDatabase())) static_cast<void>(eraseObject(id));
}

// Without a data source the entity stays untouched and the result is Ok. Otherwise network_ must
// be set.
QorvSvStatus QorvSvTraverse::fillNetworkEntity(QorvDbSvNetwork& entity, Database* drawing) {
    if (!getDataSource()) return QorvSvStatus::Ok;
    return guardStorage([&] {
        const QorvSvIdList route = getSetupIds();
        SnapshotFiller filler(*network_, entity, drawing, route, Text::DrawingTraverse);
        entity.setRevision(getRevision());
        entity.setName(name_);
        entity.setDescription(description_);
        entity.setTraverseId(getId());

        // Being last in the list is not enough to lose the shots: where no setup was found on the
        // final foresight, the last one is a true station of the route and keeps them.
        for (std::size_t i = 0; i < route.size(); ++i) {
            const auto setup = network_->getSetup(route.getAt(i));
            if (!setup) continue;
            // What was shot from the two points that only orient the route is no part of it.
            const bool onlyOrients = (i == 0 && setup->getStation() == initialBacksight_) ||
                                     (i + 1 == route.size() && setup->getStation() == finalForesight_);
            filler.addSetup(*setup, onlyOrients ? Shots::Without : Shots::With);
        }
        // Takes the same route as the loop above, so a setup handed to the filler there does not
        // count among the other stations.
        RouteRecords records(*this, route, filler);
        filler.forEachRecord([&](const QorvSvObservation& record) { records.add(record); });
        return QorvSvStatus::Ok;
    });
}

}  // namespace qorv
