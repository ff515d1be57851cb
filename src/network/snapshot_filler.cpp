/*
 * Rebuilds what a drawing entity shows of a survey network and finds, refills or creates such
 * entities. Constructing a filler empties the geometry and classifies the points of the network's
 * own records. The caller then adds setups, and after them goes over the records again for
 * directions and error ellipses. The locks, converter and progress meter are shared by these steps
 * and live as long as the filler. The free functions at the end take the filling as a callback, so
 * they deal only with entities and statuses.
 */
#include "network/snapshot_filler.h"

#include <cmath>
#include <limits>

#include "entities/network/network_entity.h"
#include "network/network.h"
#include "network/observation.h"
#include "network/setup.h"
#include "points/point_cache.h"
#include "project/project.h"

namespace qorv {
namespace {

// The order of the tests is the precedence. A direction reference comes first because it needs no
// coordinates; beyond it, a record without plan coordinates gets no class. A record with
// coordinates that is both Control and Station becomes KnownControl, since Control is tested
// earlier.
PointClass classOf(ObservationMask mask) {
    using enum ObservationRole;
    if (mask.has(DirectionReference)) return PointClass::Unplaced;
    if (!mask.has(PlanCoordinates)) return PointClass::None;
    if (mask.has(Control)) return PointClass::KnownControl;
    if (mask.has(CoordinateSource)) return PointClass::AdjustedStation;
    if (mask.has(Station)) return PointClass::UnknownControl;
    return mask.has(Sideshot) ? PointClass::NonControl : PointClass::None;
}

std::int64_t countSetupsAndShots(const QorvSvNetwork& network, const QorvSvIdList& setupIds) {
    std::int64_t count = std::ssize(setupIds);
    for (const RecordId id : setupIds) {
        // A setup that cannot be found still counts as one step, but adds no shots. Three ids, of
        // which two resolve with 10 and 20 shots, give 3 + 30 = 33.
        if (const auto setup = network.getSetup(id)) count += std::ssize(setup->getObservationIds());
    }
    return count;
}

}  // namespace

// Members are initialised in the order the header declares them: the meter needs recordIds_ for
// its total and sources_ needs the meter, so those declarations must keep their order. Records
// count twice because they are visited once below and once more by the caller. With 50 records and
// 33 setups and shots the total is 2 * 50 + 33 = 133.
SnapshotFiller::SnapshotFiller(QorvSvNetwork& network, QorvDbSvNetwork& entity, Database* drawing,
                               const QorvSvIdList& shownSetups, ResourceText progressLabel)
    : network_(network),
      pointLock_(&network.getDataSource()->getPointCache()),
      setupLock_(&network.getSetupCache()),
      observationLock_(&network.getObservationCache()),
      converter_(network.getDataSource(), drawing),
      geometry_(entity.getGeometryForWrite()),
      recordIds_(network.getNetworkObservationIds()),
      progress_(loadText(progressLabel), 2 * std::ssize(recordIds_) + countSetupsAndShots(network, shownSetups)),
      sources_(network, network.getSetupIds(), progress_) {
    // An entity being refilled still holds its earlier content, which would otherwise mix with the
    // new.
    geometry_.clear();
    // findNetworkEntities recognises an entity by this project and network id together with its
    // traverse id, which is not set here.
    entity.setProjectGuid(network.getDataSource()->getProjectGuid());
    entity.setNetworkId(network.getId());
    forEachRecord([&](const QorvSvObservation& record) {
        const PointClass pointClass = classOf(record.getMask());
        if (pointClass == PointClass::None) return;
        geometry_.extendedData.add(QorvDbSvCoordinateExtendedData::of(pointOf(record), pointClass),
                                   QorvDbSvCoordinateExtendedDataMap::Replace::IfSmallerClass);
    });
}

void SnapshotFiller::addSetup(QorvSvSetup& setup, QorvDbSvNetworkGeometry::Shots shots) {
    progress_.advance();
    geometry_.addSetup(setup, sources_, converter_, shots);
}

void SnapshotFiller::forEachRecord(const std::function<void(const QorvSvObservation&)>& visit) {
    for (const RecordId id : recordIds_) {
        // Advances before the lookup, so a record that cannot be loaded still uses up its step of
        // the total.
        progress_.advance();
        if (const auto record = network_.getObservation(id)) visit(*record);
    }
}

NetworkPoint SnapshotFiller::pointOf(const QorvSvObservation& record) {
    NetworkPoint point =
        record.getWorkingPoint() ? NetworkPoint::of(*record.getWorkingPoint()) : NetworkPoint{.position = kNullPoint3d};
    point.number = record.getPoint();
    // Only the elevation gets a fallback. Without a working point, x and y stay those of
    // kNullPoint3d.
    point.position.z = valueOr(point.position.z, 0);
    return point;
}

bool SnapshotFiller::addDirection(const QorvSvObservation& record) {
    const auto station = network_.getDataSource()->getPointCache().findByNumber(record.getStationPoint());
    const double azimuth = record.getData0();
    // An unset azimuth is refused as well as an unknown station, as neither leaves a line to draw.
    if (!station || isUnset(azimuth)) return false;

    NetworkPoint start = NetworkPoint::of(*station);
    start.position.z = valueOr(start.position.z, 0);
    // The azimuth is in radians from the y axis towards x, hence sine for x and cosine for y. From
    // (1000, 2000), an azimuth of pi/2 and a length of 100 end at (1100, 2000), at the station's
    // elevation.
    const Vector3d sight = Vector3d{std::sin(azimuth), std::cos(azimuth), 0} * sources_.sightLengthOf(start.number);
    geometry_.addDirection(record.getId(), start, {record.getPoint(), start.position + sight, SvAuxCode::Backsight},
                           converter_);
    return true;
}

void SnapshotFiller::addErrorEllipse(const QorvSvObservation& record) {
    NetworkPoint centre = pointOf(record);
    // Data1 is x and Data0 is y. They replace the position that pointOf found, while the point
    // number stays.
    centre.position = {record.getData1(), record.getData0(), valueOr(record.getData2(), 0)};
    const auto length = [](double meters) {
        // An unset length passes through unscaled, so that it is still recognised as unset.
        return isSet(meters) ? convertUnit(meters, HostUnit::Meter, QorvSvPointCoordSysConverter::drawingUnit())
                             : meters;
    };
    const double value = record.getStd3();
    // Casting a double outside the target's range is undefined, so it is checked first. Negative,
    // too large and NaN values become 0; 12.7 becomes 12.
    const bool fits = value >= 0 && value <= std::numeric_limits<std::uint32_t>::max();
    geometry_.addErrorEllipse(record.getId(), centre, fits ? static_cast<std::uint32_t>(value) : 0,
                              {length(record.getStd0()), length(record.getStd1()), record.getStd2()}, converter_);
}

std::vector<ObjectId> findNetworkEntities(const QorvSvNetwork& network, RecordId traverseId, Database* drawing) {
    if (!drawing || !network.getDataSource()) return {};
    // A failed collection is treated like a drawing without such entities.
    auto ids =
        QorvSvProject::collectDrawingObjects(*drawing, QorvDbSvNetwork::desc()).value_or(std::vector<ObjectId>());
    std::erase_if(ids, [&](ObjectId id) {
        const auto entity = QorvDbSvNetwork::open(id);
        return !entity || entity->getProjectGuid() != network.getDataSource()->getProjectGuid() ||
               entity->getNetworkId() != network.getId() || entity->getTraverseId() != traverseId;
    });
    return ids;
}

QorvSvStatus refillNetworkEntities(const std::vector<ObjectId>& entities, const EntityFill& fill) {
    QorvSvStatus status = QorvSvStatus::Ok;
    // An entity that cannot be opened or filled does not stop the rest. An empty list gives Ok.
    for (const ObjectId id : entities) {
        const auto entity = QorvDbSvNetwork::open(id, OpenMode::Write);
        status = entity ? fill(*entity) : QorvSvStatus::Refused;
    }
    return status;
}

StatusOr<ObjectId> createNetworkEntity(Database& drawing, ObjectId style, const EntityFill& fill) {
    auto made = std::make_unique<QorvDbSvNetwork>();
    // Filling comes before appending, so on failure the entity is simply destroyed and the drawing
    // stays untouched.
    if (const QorvSvStatus status = fill(*made); failed(status)) return status;
    const auto entity = drawing.appendEntity(std::move(made));
    if (!entity) return QorvSvStatus::Refused;
    // Without a usable style it gets the default one as it is appended.
    if (style.isLive()) static_cast<void>(entity->setStyleId(style));
    entity->onAppended();
    return entity.id();
}

}  // namespace qorv
