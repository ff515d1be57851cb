// Where a setup's shots put their points.

#include <map>

#include <fmt/format.h>

#include "network/members.h"
#include "network/observation_pair_sql.h"
#include "points/point_array.h"
#include "project/util/angles.h"
#include "project/util/cogo.h"
#include "settings/project_settings.h"

namespace qorv {
namespace {

/// The mean of the values that are set; unset when none is.
class Mean {
public:
    // Unset values are skipped and not counted, so 10, unset and 14 give 12, not 8.
    void add(double value) {
        if (isUnset(value)) return;
        sum_ += value;
        ++count_;
    }
    // The count is tested first, which keeps an empty mean from dividing by zero.
    double value() const { return count_ > 0 ? sum_ / count_ : kSvUnsetValue; }

private:
    double sum_ = 0;
    int count_ = 0;
};

/// Likewise of directions, on the circle: 359° and 1° give 0°.
class MeanDirection {
public:
    // The first angle, brought into 0 to 2π, is the mean so far. A later one is merged with the
    // weight of the angles before it, so the count may rise only after the merge.
    void add(double angle) {
        if (isUnset(angle)) return;
        mean_ = count_ == 0 ? normalizeAngle0To2Pi(angle) : runningMeanOfAngles(mean_, count_, angle);
        ++count_;
    }
    double value() const { return mean_; }

private:
    // Starting unset lets value() answer for an empty mean without looking at the count.
    double mean_ = kSvUnsetValue;
    int count_ = 0;
};

// What averageShots gathers for one point. The counts narrow from `shots` through `taken` to
// `placing`: of three shots, one out of tolerance and one without a distance, they read 3, 2 and
// 1.
struct ShotSums {
    unsigned shots = 0;
    unsigned taken = 0;
    unsigned placing = 0;
    Mean x, y, z, horizontalDistance, heightDifference;
    MeanDirection angle, azimuth;
};

/// Reduces the shot anew; true when that places its point in plan.
bool placesPoint(QorvSvObservation& shot) {
    // Returning here leaves the coordinates that the shot holds untouched; the reduction below
    // replaces them.
    if (!shot.isReducible()) return false;
    shot.reduceObservation();
    return hasPlanPosition(shot.getComputedCoordinates());
}

/// The azimuth of the last direction reference from the setup's station to `point`; unset when there is none.
double referenceAzimuthTo(const QorvSvSetup& setup, PointNumber point) {
    double azimuth = kSvUnsetValue;
    static_cast<void>(guardStorage([&] {
        // Asked by point: the station's index would lead through the shots of every setup on it.
        static const std::string sql =
            fmt::format("SELECT [Data0],[Id] FROM [Observation] WHERE {} AND +[NetworkId]=? ORDER BY [Id] DESC",
                        observation_sql::kReferenceFromStation);
        // The point, the station and the role fill the placeholders of the shared condition, in
        // that order, and the network fills the last one.
        SqlReader row = setup.getDataSource()->executeQuery(sql, point, setup.getStation(),
                                                            ObservationRole::DirectionReference, setup.getNetworkId());
        // With the ids descending, the first row is the newest reference, and older ones are not
        // read.
        if (row.next()) azimuth = row.get<double>(0);
    }));
    return azimuth;
}

}  // namespace

// An empty map is what makes buildSetupPointMap average the shots again, so clearing it is enough.
void QorvSvSetup::invalidatePointMap() {
    pointMap_.clear();
}

// Goes through the point's shots in the order the network lists them; the first one that can place
// the point decides. If shot 4 has no distance, shot 7 belongs to another setup and shot 9 to this
// one, shot 7 settles it and the answer is true. The shots tried on the way are reduced anew.
bool QorvSvSetup::isMeasuredFirstElsewhere(PointNumber point) {
    for (const RecordId id : network_->getObservationIdsOfPoint(point, QorvSvNetwork::Scope::ThisNetwork).value) {
        const Ref<QorvSvObservation> shot = network_->getObservation(id);
        if (shot && placesPoint(*shot)) return shot->getSetupId() != getId();
    }
    return false;
}

// When the project counts shots with tolerance errors, none is left out and the check is not run.
// Otherwise the check runs first, so that the answer fits the shot as it now is.
bool QorvSvSetup::isLeftOutByTolerance(QorvSvObservation& shot) {
    if (getOwner()->getSettings()->getIncludeToleranceErrorsInCalculations()) return false;
    shot.checkObservationTolerances();
    return shot.hasToleranceError();
}

// A stored direction reference goes before the setup's own azimuth, and it counts for whatever
// point it names, not just the backsight. Unset means that nothing holds the point to a line.
double QorvSvSetup::heldAzimuthTo(PointNumber point) const {
    if (const double azimuth = referenceAzimuthTo(*this, point); isSet(azimuth)) return azimuth;
    // A setup oriented by the coordinates of its backsight holds that point on the line to it. Turned by what its own
    // shot reads off that line, the backsight would turn the orientation with it, a little further at every update.
    const bool orientsBySight = point == values_.backsight && !values_.azimuthFlag && !values_.userAzimuth;
    return orientsBySight ? values_.azimuth : kSvUnsetValue;
}

// Sums the shots by point in a first pass and turns the sums into means in a second. It needs
// network_, which its callers test beforehand.
std::map<PointNumber, QorvSvSetup::PointMean> QorvSvSetup::averageShots(const QorvSvIdList& shotIds) {
    std::map<PointNumber, ShotSums> sums;
    for (const RecordId id : shotIds) {
        const Ref<QorvSvObservation> shot = network_->getObservation(id);
        if (!shot || shot->getPoint() == 0) continue;
        // The entry is made before the tolerance test, so a point whose shots are all left out
        // still appears, with `taken` at 0 and its means unset.
        ShotSums& sum = sums[shot->getPoint()];
        ++sum.shots;
        if (isLeftOutByTolerance(*shot)) continue;
        ++sum.taken;
        // This has to come before the reduction is fetched: for a reducible shot it does the
        // reducing, and getReduction then hands over the result.
        const bool places = placesPoint(*shot);
        // A shot without a distance places nothing, but its angle counts; reduced, it would lose the position that it
        // holds from its point.
        const Reduction reduced = shot->isReducible() ? shot->getReduction() : shot->reduce();
        if (places) {
            const Point3d& position = shot->getComputedCoordinates();
            sum.x.add(position.x);
            sum.y.add(position.y);
            sum.z.add(position.z);
            ++sum.placing;
        }
        sum.angle.add(reduced.angle);
        sum.azimuth.add(reduced.azimuth);
        sum.horizontalDistance.add(reduced.horizontalDistance);
        sum.heightDifference.add(reduced.heightDifference);
    }

    const Point2d station = values_.position.plan();
    std::map<PointNumber, PointMean> means;
    for (const auto& [number, sum] : sums) {
        PointMean& mean = means[number] = {.shots = sum.shots,
                                           .taken = sum.taken,
                                           .angle = sum.angle.value(),
                                           .azimuth = sum.azimuth.value(),
                                           .horizontalDistance = sum.horizontalDistance.value(),
                                           .heightDifference = sum.heightDifference.value()};
        // Shots that give only angles leave the point its counts and mean angles, but no position
        // is worked out for it.
        if (sum.placing == 0) continue;
        Point2d position{sum.x.value(), sum.y.value()};
        // Only the direction is replaced; the mean distance from the station stays. A mean 3 east
        // and 4 north of the station lies 5 away, so held to due north it becomes 0 east and 5
        // north.
        if (const double azimuth = heldAzimuthTo(number); isSet(azimuth))
            position = pointAlongAzimuth(station, azimuth, station.distanceTo(position));
        // The elevation is the plain mean of the heights and is not affected by a held azimuth.
        mean.position = atElevation(position, sum.z.value());
        // The setup that measured it first places the backsight; here its shots only orient.
        mean.placesPoint = number != values_.backsight || !isMeasuredFirstElsewhere(number);
    }
    return means;
}

// No value means that there is no network, while a setup without shots gives an empty map.
std::optional<std::map<PointNumber, QorvSvSetup::PointMean>> QorvSvSetup::averageShots() {
    if (!network_) return std::nullopt;
    return averageShots(getObservationIds());
}

// Keeps the means that have a plan position, and drops the backsight when another setup measured
// it first.
OxGePoint3dMap QorvSvSetup::placeShots(const QorvSvIdList& shotIds) {
    OxGePoint3dMap points;
    for (const auto& [number, mean] : averageShots(shotIds)) {
        if (mean.placesPoint && hasPlanPosition(mean.position)) points.addPoint(number, mean.position);
    }
    return points;
}

// The pointer leads to the setup's own map, which the next rebuild or invalidation changes in
// place; a caller that alters setups or shots while reading it should copy it first. A setup that
// places no point has an empty map, and so averages its shots again at each call.
const OxGePoint3dMap* QorvSvSetup::buildSetupPointMap(Rebuild rebuild) {
    if (!network_) return nullptr;
    if (rebuild == Rebuild::Yes || pointMap_.empty()) pointMap_ = placeShots(getObservationIds());
    return &pointMap_;
}

std::optional<Point3d> QorvSvSetup::getObservedPointCoordinates(PointNumber number, Rebuild rebuild) {
    const OxGePoint3dMap* points = buildSetupPointMap(rebuild);
    return points ? points->getPoint(number) : std::nullopt;
}

// Averages the shots of this one point and neither reads nor fills pointMap_. Number 0 is turned
// away because getObservationIds takes it to mean all the setup's shots.
std::optional<Point3d> QorvSvSetup::computeObservedPoint(PointNumber number) {
    return network_ && number != 0 ? placeShots(getObservationIds(number)).getPoint(number) : std::nullopt;
}

const QorvSvPointArray& QorvSvSetup::getObservedPoints(Rebuild rebuild) {
    // Emptying the list is what carries the call past the next test and on to the filling loop.
    if (rebuild == Rebuild::Yes) observedPoints_->deleteAll();
    if (!observedPoints_->empty() || !network_) return *observedPoints_;
    for (const auto& [number, position] : *buildSetupPointMap(rebuild)) {
        const auto point = makeRef<QorvSvPoint>(getOwner(), number);
        // The stored point is loaded first and the measured position set after it; the other way
        // round, loading could put the stored position back.
        point->loadByNumber(number);
        point->setPosition(position);
        observedPoints_->add(point);
    }
    return *observedPoints_;
}

// Updates just the shots that are already in the cache, and loads none for the purpose.
void QorvSvSetup::pushObservedPoints() {
    for (const RecordId id : getObservationIds()) {
        if (const auto shot = network_->getObservationCache().findCached(id)) {
            static_cast<void>(shot->updateObservedPoint(QorvSvObservation::Push::No));
        }
    }
}

// Unlike pushObservedPoints, this fetches shots that are not cached too, and asks for the kept
// position after the shot has been updated.
void QorvSvSetup::requireKeptObservedPoints() {
    for (const RecordId id : getObservationIds()) {
        if (const auto shot = network_->getObservation(id)) {
            static_cast<void>(shot->updateObservedPoint(QorvSvObservation::Push::No));
            shot->requireKeptPosition();
        }
    }
}

QorvSvStatus QorvSvSetup::pushPointCoordinates() {
    if (!network_) return QorvSvStatus::Ok;
    QorvSvProject& project = *getOwner();
    return project.transact([&] {
        refreshDisplayPoints();
        const ComputedFrom source(*this);
        // The loop runs over a copy of the map, because a commit that led to invalidatePointMap
        // would otherwise clear the map under the iteration. The first commit that fails ends the
        // loop, and its status goes to the transaction.
        return forEachUntilFailure(OxGePoint3dMap(*buildSetupPointMap(Rebuild::No)), [&](const auto& entry) {
            const auto& [number, position] = entry;
            Ref<QorvSvPoint> point = project.getPointCache().findByNumber(number);
            // Control keeps its own coordinates. That counts as success, so the loop goes on to
            // the next point.
            if (point && point->isControlPoint()) return QorvSvStatus::Ok;
            if (!point) point = makeRef<QorvSvPoint>(&project, number);
            // A position without a height keeps the elevation that the point already has.
            point->setCoordinates(position.x, position.y, valueOr(position.z, point->getElevation()));
            return point->commit();
        });
    });
}

}  // namespace qorv
