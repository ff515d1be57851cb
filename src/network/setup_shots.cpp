// A setup's shots, and where they put their points.

#include <map>

#include "network/members.h"
#include "points/point_array.h"
#include "project/observation_commands.h"
#include "project/util/cogo.h"
#include "settings/project_settings.h"

namespace qorv {
namespace {

/// The mean of the values that are set; unset when none is.
class Mean {
public:
    void add(double value) {
        if (isUnset(value)) return;
        sum_ += value;
        ++count_;
    }
    double value() const { return count_ > 0 ? sum_ / count_ : kSvUnsetValue; }

private:
    double sum_ = 0;
    int count_ = 0;
};

struct MeanPosition {
    Mean x, y, z;
};

/// Reduces the shot anew; true when that places its point in plan.
bool placesPoint(QorvSvObservation& shot) {
    if (!shot.isReducible()) return false;
    shot.reduceObservation();
    return hasPlanPosition(shot.getComputedCoordinates());
}

/// The azimuth of the last direction reference from the setup's station to `point`; unset when there is none.
double referenceAzimuthTo(const QorvSvSetup& setup, PointNumber point) {
    double azimuth = kSvUnsetValue;
    static_cast<void>(guardStorage([&] {
        // Asked by point: the station's index would lead through the shots of every setup on it.
        SqlReader row = setup.getDataSource()->executeQuery(
            "SELECT [Data0] FROM [Observation] WHERE [SetupId]=0 AND [Point]=? AND +[StationPoint]=? AND "
            "+[NetworkId]=? "
            "AND [Mask]&?<>0 ORDER BY [Id] DESC",
            point, setup.getStation(), setup.getNetworkId(), ObservationRole::DirectionReference);
        if (row.next()) azimuth = row.get<double>(0);
    }));
    return azimuth;
}

}  // namespace

std::vector<SvDirectionRecord> harvestSetupDirections(const QorvSvProject& project, RecordId setupId, PointNumber point,
                                                      ObservationTypes types) {
    std::vector<SvDirectionRecord> directions;
    static_cast<void>(guardStorage([&] {
        for (SqlReader row = runHarvestData0ForSetupPoint(project, setupId, point, types.bits()); row.next();) {
            directions.push_back({row.get<std::int32_t>(1), row.get<double>(0), row.get<RecordId>(2)});
        }
    }));
    return directions;
}

QorvSvIdList QorvSvSetup::getObservationIds(PointNumber point) const {
    if (getId() == 0 || !network_) return {};
    const QorvSvProject& project = *getOwner();
    if (point == 0)
        return queryIds(project, "SELECT [Id] FROM [Observation] WHERE [SetupId]=? ORDER BY [Id]", getId()).value;
    return queryIds(project, "SELECT [Id] FROM [Observation] WHERE [SetupId]=? AND [Point]=? ORDER BY [Id]", getId(),
                    point)
        .value;
}

StatusOr<const QorvSvObservationArray*> QorvSvSetup::loadObservations(Reload reload) {
    if (!network_) return QorvSvStatus::Ok;
    if (!std::exchange(observationsPending_, false) && reload == Reload::No) return &observations_;

    const auto former = observations_.takeAll();
    for (const RecordId id : getObservationIds()) {
        const Ref<QorvSvObservation> shot = network_->getObservation(id);
        if (!shot) return QorvSvStatus::DatabaseError;
        observations_.add(shot);
        if (getOwner()->isWritable()) static_cast<void>(shot->followSetup());
    }
    observationsPending_ = false;
    if (!std::ranges::equal(former, observations_)) fire(QorvSvRefreshEvent::MembersChanged);
    return &observations_;
}

const QorvSvObservationArray* QorvSvSetup::getObservations() {
    return loadObservations(Reload::No).value;
}

StatusOr<QorvSvObservation*> QorvSvSetup::getObservation(RecordId id) {
    const QorvSvObservationArray* shots = getObservations();
    if (QorvSvObservation* shot = shots ? shots->findById(id) : nullptr) return shot;
    return QorvSvStatus::SetupNotFound;
}

void QorvSvSetup::releaseObservations() {
    observationsPending_ = true;
    observations_.clear();
}

double QorvSvSetup::getReferenceDirection(const QorvSvObservation& shot, ObservationType face) {
    if (getId() == 0) return kSvUnsetValue;
    if (directionSets_.backsight != values_.backsight) directionSets_ = {.backsight = values_.backsight};
    auto& readings = face == ObservationType::Face2 ? directionSets_.face2 : directionSets_.face1;
    if (!readings) readings = harvestSetupDirections(*getOwner(), getId(), values_.backsight, face);
    if (!directionSets_.shotIds) directionSets_.shotIds = getObservationIds().toVector();

    const double zero =
        chooseReferenceDirection(*readings, *directionSets_.shotIds, shot.getId(), shot.getProcessOrder());
    // The only reading to the backsight is its own zero. Taken as an angle, it would turn the backsight, and the whole
    // setup with it, by that much at every update.
    const bool orientsSetup = shot.getPoint() == values_.backsight && isUnset(values_.orientation);
    return isUnset(zero) && orientsSetup ? shot.getData0() : zero;
}

void QorvSvSetup::noteShotAdded(const QorvSvObservation& shot) {
    invalidatePointMap();
    observationsPending_ = true;
    if (directionSets_.shotIds) directionSets_.shotIds->push_back(shot.getId());
    if (shot.getPoint() == values_.backsight) directionSets_.face1 = directionSets_.face2 = std::nullopt;
}

void QorvSvSetup::noteShotsChanged() {
    invalidatePointMap();
    observationsPending_ = true;
    directionSets_ = {};
}

void QorvSvSetup::invalidatePointMap() {
    pointMap_.clear();
}

bool QorvSvSetup::isMeasuredFirstElsewhere(PointNumber point) {
    for (const RecordId id : network_->getObservationIdsOfPoint(point, QorvSvNetwork::Scope::ThisNetwork).value) {
        const Ref<QorvSvObservation> shot = network_->getObservation(id);
        if (shot && placesPoint(*shot)) return shot->getSetupId() != getId();
    }
    return false;
}

bool QorvSvSetup::contributesToMap(QorvSvObservation& shot) {
    if (shot.getPoint() == 0 || !placesPoint(shot)) return false;
    if (getOwner()->getSettings()->getIncludeToleranceErrorsInCalculations()) return true;
    shot.checkObservationTolerances();
    return !shot.hasToleranceError();
}

double QorvSvSetup::heldAzimuthTo(PointNumber point) const {
    if (const double azimuth = referenceAzimuthTo(*this, point); isSet(azimuth)) return azimuth;
    // A setup oriented by the coordinates of its backsight holds that point on the line to it. Turned by what its own
    // shot reads off that line, the backsight would turn the orientation with it, a little further at every update.
    const bool orientsBySight = point == values_.backsight && !values_.azimuthFlag && !values_.userAzimuth;
    return orientsBySight ? values_.azimuth : kSvUnsetValue;
}

OxGePoint3dMap QorvSvSetup::averageShots(const QorvSvIdList& shotIds) {
    std::map<PointNumber, MeanPosition> means;
    for (const RecordId id : shotIds) {
        const Ref<QorvSvObservation> shot = network_->getObservation(id);
        if (!shot || !contributesToMap(*shot)) continue;
        MeanPosition& mean = means[shot->getPoint()];
        mean.x.add(shot->getComputedCoordinates().x);
        mean.y.add(shot->getComputedCoordinates().y);
        mean.z.add(shot->getComputedCoordinates().z);
    }

    if (means.contains(values_.backsight) && isMeasuredFirstElsewhere(values_.backsight))
        means.erase(values_.backsight);

    const Point2d station = values_.position.plan();
    OxGePoint3dMap points;
    for (const auto& [number, mean] : means) {
        Point2d position{mean.x.value(), mean.y.value()};
        if (const double azimuth = heldAzimuthTo(number); isSet(azimuth))
            position = pointAlongAzimuth(station, azimuth, station.distanceTo(position));
        points.addPoint(number, atElevation(position, mean.z.value()));
    }
    return points;
}

const OxGePoint3dMap* QorvSvSetup::buildSetupPointMap(Rebuild rebuild) {
    if (!network_) return nullptr;
    if (rebuild == Rebuild::Yes || pointMap_.empty()) pointMap_ = averageShots(getObservationIds());
    return &pointMap_;
}

std::optional<Point3d> QorvSvSetup::getObservedPointCoordinates(PointNumber number, Rebuild rebuild) {
    const OxGePoint3dMap* points = buildSetupPointMap(rebuild);
    return points ? points->getPoint(number) : std::nullopt;
}

std::optional<Point3d> QorvSvSetup::computeObservedPoint(PointNumber number) {
    return network_ && number != 0 ? averageShots(getObservationIds(number)).getPoint(number) : std::nullopt;
}

const QorvSvPointArray& QorvSvSetup::getObservedPoints(Rebuild rebuild) {
    if (rebuild == Rebuild::Yes) observedPoints_->deleteAll();
    if (!observedPoints_->empty() || !network_) return *observedPoints_;
    for (const auto& [number, position] : *buildSetupPointMap(rebuild)) {
        const auto point = makeRef<QorvSvPoint>(getOwner(), number);
        point->loadByNumber(number);
        point->setPosition(position);
        observedPoints_->add(point);
    }
    return *observedPoints_;
}

void QorvSvSetup::pushObservedPoints() {
    for (const RecordId id : getObservationIds()) {
        if (const auto shot = network_->getObservationCache().findCached(id)) {
            static_cast<void>(shot->updateObservedPoint(QorvSvObservation::Push::No));
        }
    }
}

QorvSvStatus QorvSvSetup::pushPointCoordinates() {
    if (!network_) return QorvSvStatus::Ok;
    QorvSvProject& project = *getOwner();
    return project.transact([&] {
        refreshDisplayPoints();
        return forEachUntilFailure(OxGePoint3dMap(*buildSetupPointMap(Rebuild::No)), [&](const auto& entry) {
            const auto& [number, position] = entry;
            Ref<QorvSvPoint> point = project.getPointCache().findByNumber(number);
            if (point && point->isControlPoint()) return QorvSvStatus::Ok;
            if (!point) point = makeRef<QorvSvPoint>(&project, number);
            point->setCoordinates(position.x, position.y, valueOr(position.z, point->getElevation()));
            return point->commit();
        });
    });
}

QorvSvPointMarker QorvSvSetup::collectObservedPoints() const {
    QorvSvPointMarker points;
    for (const RecordId id : getObservationIds()) {
        if (const auto shot = network_->getObservation(id); shot && shot->isReducible()) points.add(shot->getPoint());
    }
    return points;
}

QorvSvPointMarker QorvSvSetup::collectPoints() const {
    QorvSvPointMarker points = collectObservedPoints();
    points.add(values_.station);
    if (getDataSource() && getDataSource()->pointNumberExists(values_.backsight)) points.add(values_.backsight);
    return points;
}

QorvSvIdList QorvSvSetup::findReciprocalSetups(QorvSvIdList& candidates) const {
    QorvSvIdList reciprocal;
    if (!network_) return reciprocal;
    if (candidates.empty()) candidates = network_->getSetupIds();
    const QorvSvPointMarker observed = collectObservedPoints();
    for (const RecordId id : candidates) {
        const Ref<QorvSvSetup> other = id != getId() ? network_->getSetup(id) : nullptr;
        if (other && other->getBacksight() == values_.station && observed.contains(other->getStation()))
            reciprocal.add(id);
    }
    return reciprocal;
}

QorvSvPointMarker QorvSvSetup::findReciprocalStations(QorvSvIdList& candidates) const {
    QorvSvPointMarker stations;
    for (const RecordId id : findReciprocalSetups(candidates)) stations.add(network_->getSetup(id)->getStation());
    return stations;
}

}  // namespace qorv
