/*
 * Averages the repeated shots from a station to a point, derives the point's position from the
 * means, and looks up azimuths between points. AverageObservations drives the first part: it adds
 * up matching shots through includeShot, lets computeObservedPosition place the point from the
 * setup, and then puts known coordinates over the result. The azimuth lookups work apart from
 * this, on the current project and network.
 */
#include "network/means.h"

#include <fmt/format.h>

#include "base/scope.h"
#include "network/members.h"
#include "network/observation_pair_sql.h"
#include "project/util/angles.h"
#include "project/util/cogo.h"

namespace qorv {
namespace {

using Type = ObservationType;

// Unset values leave both mean and count alone, so each quantity has a count of its own. `average`
// gets the count before this value: with mean 10.0 and count 1, a value of 10.4 calls
// average(10.0, 1, 10.4) and leaves the count at 2.
void include(double value, double& mean, std::uint16_t& count, double (*average)(double, int, double)) {
    if (isSet(value)) mean = average(mean, count++, value);
}

void includeShot(QorvSvObservation& shot, SvObservationMean& mean) {
    const Reduction& reduced = shot.reduceObservation();
    // Angles need their own average: a plain mean of 359 and 1 degrees would be 180, the opposite
    // direction.
    include(reduced.angle, mean.angle, mean.angleCount, runningMeanOfAngles);
    include(reduced.heightDifference, mean.heightDifference, mean.heightDifferenceCount, runningMean);
    include(reduced.horizontalDistance, mean.horizontalDistance, mean.horizontalDistanceCount, runningMean);
    if (shot.getObservationType().hasAny(kAzimuthTypes))
        include(reduced.azimuth, mean.azimuth, mean.azimuthCount, runningMeanOfAngles);
}

// Northing is kept in data0 but goes to y, and easting in data1 goes to x. Only the coordinates
// named by the type are written, and a later record replaces an earlier one.
void takeKnownCoordinates(const OBSERVATION_RECORD& record, SvObservationMean& mean) {
    if (record.type.has(Type::Northing)) mean.position.y = record.data0;
    if (record.type.has(Type::Easting)) mean.position.x = record.data1;
    if (record.type.has(Type::Elevation)) mean.position.z = record.data2;
    mean.coordinateFlags |= record.type & (kPlanTypes | Type::Elevation);
}

}  // namespace

// The position survives, but coordinateFlags goes back to its default with the counts.
void resetObservationMeans(SvObservationMean& mean) {
    mean = {.position = mean.position};
}

void computeObservedPosition(const SETUP_RECORD& setup, SvObservationMean& mean) {
    // An observed azimuth has priority. Otherwise a setup azimuth of 100 degrees and a mean angle
    // of 45 give 145; azimuthCount stays 0, which still shows that no azimuth was observed.
    if (mean.azimuthCount == 0 && mean.angleCount > 0 && isSet(setup.azimuth))
        mean.azimuth = setup.azimuth + mean.angle;

    const bool inPlan = mean.horizontalDistanceCount > 0 && hasPlanPosition(setup.position);
    const Point2d plan =
        inPlan ? pointAlongAzimuth(setup.position.plan(), mean.azimuth, mean.horizontalDistance) : kNullPoint2d;
    // Height is judged apart from plan, so a point can get an elevation without a plan position. A
    // setup at 100.0 with a mean difference of 2.5 gives 102.5.
    const bool inHeight = mean.heightDifferenceCount > 0 && isSet(setup.position.z);
    // Flagged coordinates are known ones and stay. The others are overwritten even when nothing
    // could be computed, so no older position is left behind.
    if (!mean.coordinateFlags.has(Type::Easting)) mean.position.x = plan.x;
    if (!mean.coordinateFlags.has(Type::Northing)) mean.position.y = plan.y;
    if (!mean.coordinateFlags.has(Type::Elevation))
        mean.position.z = inHeight ? setup.position.z + mean.heightDifference : kSvUnsetValue;
}

StatusOr<SvObservationMean> AverageObservations(QorvSvNetwork& network, PointNumber station, PointNumber backsight,
                                                PointNumber point) {
    // The setup records are looked up through the current network.
    const Ref<QorvSvNetwork> previous(QorvSvNetwork::getCurrentNetwork());
    // Runs on each return below, the early ones included. `previous` is declared first and so
    // still holds its network when this runs.
    const ScopeExit restore([&] {
        if (previous)
            previous->makeCurrent();
        else
            QorvSvNetwork::setCurrentNetwork(0);
    });
    network.makeCurrent();

    const auto sights = network.getObservationsOfPoint(point, QorvSvNetwork::Scope::ThisNetwork);
    const QorvSvIdList known =
        network.getNetworkObservationIdsOfPoint(point, {ObservationRole::PlanCoordinates, ObservationRole::Elevation});
    // Known coordinates alone can give a result, so a failed search for shots is returned only
    // when there are none.
    if (!sights && known.empty()) return sights.status;

    SvObservationMean mean;
    std::optional<RecordId> lastSetupId;
    for (const Ref<QorvSvObservation>& sight : sights.value) {
        if (!sight->isStored() && !succeeded(sight->reload())) continue;
        const OBSERVATION_RECORD& shot = sight->values();
        // A record of the network itself is no shot from a setup.
        if (shot.stationPoint != station || shot.setupId == 0) continue;
        const std::optional<SETUP_RECORD> setup = findSetupInfo(shot.setupId);
        // A shot whose setup is gone ends the mean where it stands, with no position.
        if (!setup) return mean;
        // A shot with another backsight is still accepted if its setup has azimuthFlag.
        if (shot.backsightPoint != backsight && !setup->azimuthFlag) continue;
        includeShot(*sight, mean);
        lastSetupId = shot.setupId;
    }
    // The position is computed from the setup of the last accepted shot, while the means cover all
    // the accepted shots.
    if (lastSetupId) {
        if (const std::optional<SETUP_RECORD> setup = findSetupInfo(*lastSetupId))
            computeObservedPosition(*setup, mean);
    }
    // Comes after the computed position, so that known coordinates replace the computed ones.
    for (const RecordId id : known) {
        if (const auto record = network.getObservation(id)) takeKnownCoordinates(record->values(), mean);
    }
    return mean;
}

// Id 0 gives a record with azimuth 0 instead of no result; nullopt is left for a setup that is not
// found.
std::optional<SETUP_RECORD> findSetupInfo(RecordId setupId) {
    if (setupId != 0) return QorvSvSetup::getSetupRecord(setupId);
    return SETUP_RECORD{.orientation = 0, .azimuth = 0, .theodolite = 0, .instrument = 0, .position = {}};
}

std::optional<ObservedAzimuth> FindObservationBetweenPoints(PointNumber from, PointNumber to) {
    const QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    std::optional<ObservedAzimuth> found;
    if (!project) return found;
    // The status is dropped, so a failure reported by guardStorage looks to the caller like no
    // observation found.
    static_cast<void>(guardStorage([&] {
        static const std::string sql = fmt::format(
            "SELECT [StationPoint],[Data0],[Std0],[Id] FROM [Observation] WHERE {} "
            "AND [ObservationType]&?3<>0 AND ([Mask]&?4<>0 OR [NetworkId]=?5) ORDER BY +[Id]",
            observation_sql::kBetweenPoints);
        // The values fill ?1 to ?5 in this order. An observation of another network counts only if
        // its mask has the DirectionReference bit.
        SqlReader row = project->executeQuery(sql, from, to, kAzimuthTypes.bits(),
                                              toUnderlying(ObservationRole::DirectionReference),
                                              QorvSvNetwork::getCurrentNetworkId());
        if (!row.next()) return;
        const auto azimuth = row.get<double>(1);
        // An azimuth observed from the other end is turned round: 30 degrees becomes -150 and then
        // 210. A missing standard deviation is taken as 10 arc seconds.
        found = {row.get<PointNumber>(0) == from ? azimuth : normalizeAngle0To2Pi(azimuth - kPi),
                 valueOr(row.get<double>(2), 10 * SvEquipmentValues::kArcSecond)};
    }));
    return found;
}

std::optional<double> AzimuthBetweenPointsFromObservations(PointNumber from, PointNumber to) {
    const auto found = FindObservationBetweenPoints(from, to);
    return found ? std::optional(found->azimuth) : std::nullopt;
}

StatusOr<QorvSvPointMarker> getDistinctObservedPointIds(const QorvSvProject* project) {
    return project ? project->getObservedPointIds() : QorvSvStatus::DatabaseNotFound;
}

// The result is unset if either point lacks a plan position, so test it with isSet before use.
double azimuthBetweenPointsOrNull(Point2d from, Point2d to) {
    return hasPlanPosition(from) && hasPlanPosition(to) ? azimuthBetweenPoints(from, to) : kSvUnsetValue;
}

}  // namespace qorv
