#pragma once

#include <cstdint>

#include "base/units.h"
#include "geometry/point.h"

namespace qorv {

/// The unit of a point's coordinates in memory. The first three have the numbers of `QorvSvDistanceUnit`.
enum class SvCoordinateUnit : std::uint32_t {
    Foot = 1,
    Meter = 2,
    UsSurveyFoot = 3,
    Millimeter = 4,
    Centimeter = 5,
    Decimeter = 6,
    Inch = 7,
    UsSurveyInch = 8,
};

/// Both answer the meter for a unit that the other side lacks.
HostUnit surveyUnitToHostUnit(SvCoordinateUnit unit);
SvCoordinateUnit hostUnitToSurveyUnit(HostUnit unit);

/// An unset value stays unset.
double convertLength(double length, HostUnit from, HostUnit to);
Point3d convertCoordinates(Point3d position, HostUnit from, HostUnit to);

}  // namespace qorv
