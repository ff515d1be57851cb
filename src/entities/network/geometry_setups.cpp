// How setups and their shots get into a snapshot.

#include <algorithm>
#include <cmath>

#include "app/services.h"
#include "entities/network/geometry.h"
#include "entities/network/setup_sources.h"
#include "network/network.h"
#include "network/observation.h"
#include "network/setup.h"
#include "points/coord_sys_converter.h"
#include "points/point_cache.h"
#include "project/project.h"

namespace qorv {
namespace {

// Gives `getInstrument()` less `getTheodolite()`: 101.6 and 1.6 give 100.0. If either is unset, so
// is the result, because arithmetic on the unset marker could yield a number that passes for an
// elevation.
double groundElevationUnder(const QorvSvSetup& setup) {
    const bool isKnown = isSet(setup.getInstrument()) && isSet(setup.getTheodolite());
    return isKnown ? setup.getInstrument() - setup.getTheodolite() : kSvUnsetValue;
}

// Works on a copy, so the survey's own point keeps its values. The fallback elevation goes in
// before the conversion and must therefore be in the point's system, not in the drawing's. An
// unset fallback leaves the elevation unset.
std::optional<NetworkPoint> placed(const QorvSvPoint* point, double elevationIfUnset,
                                   const QorvSvPointCoordSysConverter& converter) {
    if (!point) return std::nullopt;
    NetworkPoint copy = NetworkPoint::of(*point);
    copy.position.z = valueOr(copy.position.z, elevationIfUnset);
    return inDrawing(std::move(copy), converter);
}

// Lengths come in metres and are converted to `unit`: 0.05 becomes 50 where the unit is the
// millimetre. The angle is passed on unconverted. The result is filled by position, so the values
// must keep the order of the fields in `ToleranceDeviations`.
ToleranceDeviations deviationsOf(const ToleranceResults& results, HostUnit unit) {
    const auto length = [&](const Deviation& deviation) {
        return deviation.isError ? convertUnit(deviation.value, HostUnit::Meter, unit) : 0;
    };
    return {length(results.coordinates), length(results.distance), results.angle.isError ? results.angle.value : 0,
            length(results.elevation)};
}

/// Adds the shots of one setup: each point once, and every shot that is out of tolerance.
class ShotAdder {
public:
    ShotAdder(QorvDbSvNetworkGeometry& geometry, QorvDbSvSetup& item, QorvSvSetup& setup,
              const QorvSvPointCoordSysConverter& converter)
        : geometry_(geometry),
          item_(item),
          setup_(setup),
          converter_(converter),
          sightRadius_(setup.getSightRadius()) {}

    double sightRadius() const { return sightRadius_; }

    void add(QorvSvObservation& shot) {
        const bool isError = shot.hasToleranceError();
        // A shot in error always goes on and does not enter its point in `added_`. If point 7 gets
        // a bad shot and then two good ones, the first gives a tolerance error, the second the
        // observed point, and the third is skipped.
        if (!isError && added_.contains(shot.getPoint())) return;

        NetworkPoint point =
            shot.getWorkingPoint() ? NetworkPoint::of(*shot.getWorkingPoint()) : NetworkPoint{.position = kNullPoint3d};
        point.number = shot.getPoint();
        // A shot that cannot be reduced asks for no mean, so it counts as unplaced here even if
        // other shots fix its point.
        const auto mean = shot.isReducible() ? setup_.getObservedPointCoordinates(point.number) : std::nullopt;
        const bool isPlaced = mean && hasPlanPosition(*mean);
        // A shot in error keeps its own working position, so that the drawing shows where this
        // shot put the point. The mean steps in only if that position has no plan coordinates. A
        // shot within tolerance takes the mean whenever there is one.
        if (!isPlaced) {
            point.position = shot.isReducible() ? shot.getComputedCoordinates() : alongSight(shot);
        } else if (!isError || !hasPlanPosition(point.position)) {
            point.position = *mean;
        }
        point.type = isError ? SvAuxCode::ToleranceError : isPlaced ? SvAuxCode::Observed : SvAuxCode::Backsight;

        const auto shown = inDrawing(std::move(point), converter_);
        if (!shown) return;
        if (isError) return addToleranceError(shot, *shown, isPlaced);
        item_.addObservedPoint(geometry_, *shown);
        added_.add(shown->number);
    }

private:
    /// For a shot without a distance: as far off as its point, or as the setup's longest shot.
    Point3d alongSight(const QorvSvObservation& shot) const {
        const Point3d station = setup_.getStationCoordinates();
        const double azimuth = shot.getReduction().azimuth;
        // Without a direction or a station position there is nothing to measure from.
        if (isUnset(azimuth) || !hasPlanPosition(station)) return kNullPoint3d;
        const auto target = setup_.getDataSource()->getPointCache().findByNumber(shot.getPoint());
        const bool isKnown = target && hasPlanPosition(target->getPosition());
        const double distance = isKnown ? station.plan().distanceTo(target->getPosition().plan()) : sightRadius_;
        // The azimuth is in radians from the y axis towards the x axis, hence the sine for x. From
        // a station at (100, 200), azimuth pi/2 and distance 50 lead to (150, 200).
        return atElevation(station.plan() + Vector2d{std::sin(azimuth), std::cos(azimuth)} * distance,
                           valueOr(station.z, 0));
    }

    void addToleranceError(QorvSvObservation& shot, const NetworkPoint& point, bool isPlaced) {
        QorvDbSvToleranceError* error = geometry_.toleranceErrors.add();
        if (!error) return;
        error->stationId = item_.stationId;
        error->setupSourceId = item_.sourceId;
        // The record is added first because the point is registered under its id.
        error->pointId = geometry_.addPoint(error->id, SvNetworkGsMarkerKind::ToleranceErrorPoint, point,
                                            PointClass::ToleranceError);
        error->observationSourceId = shot.getId();
        error->deviations = deviationsOf(shot.getTolerances(), QorvSvPointCoordSysConverter::drawingUnit());
        error->isUnplaced = !isPlaced;
    }

    QorvDbSvNetworkGeometry& geometry_;
    QorvDbSvSetup& item_;
    QorvSvSetup& setup_;
    const QorvSvPointCoordSysConverter& converter_;
    double sightRadius_;
    QorvSvPointMarker added_;
};

}  // namespace

SetupSources::SetupSources(const QorvSvNetwork& network, const QorvSvIdList& setupIds, ProgressMeter& progress)
    : network_(network), progress_(progress) {
    // All setups are gone through beforehand, so that `addSetup` finds the ground elevation at a
    // backsight even when the setup standing there is added later.
    for (const RecordId id : setupIds) {
        if (const auto setup = network.getSetup(id))
            groundElevations_.emplace(setup->getStation(), groundElevationUnder(*setup));
    }
}

double SetupSources::groundElevationOf(PointNumber station) const {
    const auto entry = groundElevations_.find(station);
    return entry == groundElevations_.end() ? kSvUnsetValue : entry->second;
}

void SetupSources::noteSightLength(PointNumber station, double length) {
    // A new entry starts at 0, so lengths of 40, 75 and 60 leave 75.
    double& longest = sightLengths_[station];
    longest = std::max(longest, length);
}

// Searches without inserting, as a new entry would hold 0 and hide the default. The default holds
// for a station until a length has been noted for it.
double SetupSources::sightLengthOf(PointNumber station) const {
    const auto entry = sightLengths_.find(station);
    return entry == sightLengths_.end() ? QorvSvSetup::kDefaultSightRadius : entry->second;
}

SnapshotId QorvDbSvNetworkGeometry::addSetup(QorvSvSetup& setup, SetupSources& sources, const Converter& converter,
                                             Shots shots) {
    // The pointer leads into the array, and the adder below keeps a reference to the same item. No
    // other setup may be added before this method is done.
    QorvDbSvSetup* item = setups.add();
    if (!item) return kNoSnapshotId;
    item->sourceId = setup.getId();
    // The station has to be set before the shots, because each tolerance error copies the station
    // id from the item.
    if (const auto station = placed(setup.getStationDisplayPoint(), groundElevationUnder(setup), converter)) {
        item->setStation(*this, *station);
    }
    // This is the ground under the setup that stands on the backsight, not under the present one.
    const double backsightElevation = sources.groundElevationOf(setup.getBacksight());
    if (const auto backsight = placed(setup.resolveBacksightPoint(), backsightElevation, converter)) {
        item->setBacksight(*this, *backsight);
    }
    if (shots == Shots::Without) return item->id;

    ShotAdder adder(*this, *item, setup, converter);
    sources.noteSightLength(setup.getStation(), adder.sightRadius());
    for (const RecordId id : setup.getObservationIds()) {
        // Advances even for an id whose observation is not found, so the steps match the number of
        // ids.
        sources.progress().advance();
        if (const auto shot = sources.network().getObservation(id)) adder.add(*shot);
    }
    return item->id;
}

}  // namespace qorv
