/*
 * Ties the project's zone code to a coordinate system and converts positions between geographic
 * and grid coordinates. updateCoordinateSystem looks the code up and keeps the system in
 * coordinateSystem_, from where both conversions get it through getCoordinateSystem. Callers pass
 * radians and metres; the system itself works in degrees and in its own linear unit.
 */
#include "base/messages.h"
#include "base/text.h"
#include "coordsys/coord_sys.h"
#include "project/util/angle_units.h"
#include "project/util/unset.h"
#include "settings/project_settings.h"
#include "texts/project.h"
#include "texts/settings.h"

namespace qorv {
namespace {

// Empty text and a lone point both mean that no zone is chosen.
bool namesAZone(std::string_view code) {
    return !code.empty() && code != ".";
}

/// Nothing for a system that no project can work in.
std::optional<QorvSvDistanceUnit> distanceUnitOf(const QorvCoordSys& system) {
    // A system without a linear unit matches none of the three and is refused, which is why the
    // conversions can dereference linearUnit() without a test.
    for (const auto unit : {QorvSvDistanceUnit::Meter, QorvSvDistanceUnit::Foot, QorvSvDistanceUnit::UsSurveyFoot})
        if (system.linearUnit() == linearUnitToHostUnit(unit)) return unit;
    return std::nullopt;
}

}  // namespace

bool QorvSvProjectSettings::isUsableZone(std::string_view code) {
    // Having no zone is valid.
    if (!namesAZone(code)) return true;
    const auto system = getCoordSysService().getCoordSys(code);
    return system && distanceUnitOf(*system);
}

void QorvSvProjectSettings::updateCoordinateSystem() {
    const std::string zone = getZone();
    // Dropped first, so a code that fails below leaves a zone without a system.
    // getCoordinateSystem recognises the failure by that pair.
    coordinateSystem_.reset();
    if (!namesAZone(zone)) return;

    const auto system = getCoordSysService().getCoordSys(zone);
    if (const auto unit = system ? distanceUnitOf(*system) : std::nullopt) {
        coordinateSystem_ = system;
        // The zone's unit replaces the stored distance unit.
        values_.distanceUnit = static_cast<int>(*unit);
    }
    // Also reached when the zone proved unusable, but not when none is named.
    setSpheroidRadius(kDefaultSpheroidRadius);
}

std::shared_ptr<const QorvCoordSys> QorvSvProjectSettings::getCoordinateSystem() {
    if (namesAZone(values().zone) && !coordinateSystem_) {
        // The exchange empties the zone while it builds the message, so the alert appears once and
        // later calls just return null.
        const std::string message = format(Text::ZoneNotUsable, quoteForMessage(std::exchange(values_.zone, {})));
        reportMessage(MessageLevel::Alert, loadText(Text::ProjectCaption), message);
    }
    return coordinateSystem_;
}

// Both conversions scale by the zone's own unit: DistanceUnit can be set to another until the next load.

bool QorvSvProjectSettings::geographicToGrid(double longitude, double latitude, double& easting, double& northing) {
    // Set before any test, so every false return leaves both results unset.
    easting = northing = kSvUnsetValue;
    const auto system = getCoordinateSystem();
    if (!system || isUnset(longitude) || isUnset(latitude)) return false;

    const auto grid = system->geographicToGrid({radiansToDegrees(longitude), radiansToDegrees(latitude)});
    if (!grid) return false;
    easting = convertUnit(grid->x, *system->linearUnit(), HostUnit::Meter);
    northing = convertUnit(grid->y, *system->linearUnit(), HostUnit::Meter);
    return true;
}

bool QorvSvProjectSettings::gridToGeographic(double easting, double northing, double& longitude, double& latitude) {
    longitude = latitude = kSvUnsetValue;
    const auto system = getCoordinateSystem();
    if (!system || isUnset(easting) || isUnset(northing)) return false;

    // Easting and northing arrive in metres and must be in the zone's unit before the system sees
    // them.
    const auto position = system->gridToGeographic({convertUnit(easting, HostUnit::Meter, *system->linearUnit()),
                                                    convertUnit(northing, HostUnit::Meter, *system->linearUnit())});
    if (!position) return false;
    longitude = degreesToRadians(position->longitude);
    latitude = degreesToRadians(position->latitude);
    return true;
}

}  // namespace qorv
