/*
 * Translates between the units of point coordinates and host units through one table, and converts
 * lengths and positions while leaving unset values alone.
 */
#include "points/point_units.h"

#include <utility>

#include "project/util/unset.h"

namespace qorv {
namespace {

// Both lookups search this table, so a new unit needs just one row here. Without it, the unit
// would silently count as meters.
constexpr std::pair<SvCoordinateUnit, HostUnit> kUnits[] = {
    {SvCoordinateUnit::Foot, HostUnit::Foot},
    {SvCoordinateUnit::Meter, HostUnit::Meter},
    {SvCoordinateUnit::UsSurveyFoot, HostUnit::UsSurveyFoot},
    {SvCoordinateUnit::Millimeter, HostUnit::Millimeter},
    {SvCoordinateUnit::Centimeter, HostUnit::Centimeter},
    {SvCoordinateUnit::Decimeter, HostUnit::Decimeter},
    {SvCoordinateUnit::Inch, HostUnit::Inch},
    {SvCoordinateUnit::UsSurveyInch, HostUnit::UsSurveyInch},
};

}  // namespace

HostUnit surveyUnitToHostUnit(SvCoordinateUnit unit) {
    for (const auto& [survey, host] : kUnits)
        if (survey == unit) return host;
    return HostUnit::Meter;
}

SvCoordinateUnit hostUnitToSurveyUnit(HostUnit unit) {
    for (const auto& [survey, host] : kUnits)
        if (host == unit) return survey;
    return SvCoordinateUnit::Meter;
}

double convertLength(double length, HostUnit from, HostUnit to) {
    // Scaling the unset marker would turn it into an ordinary number. A position without elevation
    // thus keeps its `z` unset.
    return isSet(length) ? convertUnit(length, from, to) : length;
}

Point3d convertCoordinates(Point3d position, HostUnit from, HostUnit to) {
    return {convertLength(position.x, from, to), convertLength(position.y, from, to),
            convertLength(position.z, from, to)};
}

}  // namespace qorv
