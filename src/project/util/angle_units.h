#pragma once

#include <cstdint>
#include <string_view>

#include "project/util/angles.h"
#include "project/util/display_format.h"
#include "settings/unit_codes.h"

// Between radians and the units in which angles are typed. In DMS an angle is one packed number: 12.345678 stands for
// 12 degrees 34 minutes 56.78 seconds.

namespace qorv {

struct DmsParts {
    double degrees = 0;
    double minutes = 0;
    double seconds = 0;
    int sign = 1;
};
/// The parts of a packed number as they stand: minutes and seconds may exceed 60.
DmsParts splitDms(double packed);

/// 0 for a number that is no unit. Unset is not treated specially.
double angleInUnitToRadians(double value, QorvSvAngleUnit unit);
double dmsToRadians(double packed);
double degreesToRadians(double degrees);
double radiansToDegrees(double radians);

/// These three keep unset. Seconds keep their fraction.
double radiansToArcSeconds(double radians);
double radiansToUnitValue(double radians, QorvSvAngleUnit unit);
double angleToDisplayUnits(double radians, const DisplayFormat& display = currentDisplayFormat());

enum class AngleValidity : std::int32_t {
    Valid = 0,
    NotChecked = 1,
    MinutesTooLarge = 10,
    SecondsTooLarge = 11,
    DmsOutOfRange = 12,  ///< Also a negative bearing in any unit.
    GradsOutOfRange = 13,
    MilsOutOfRange = 14,
    RadiansOutOfRange = 15,
    DegreesOutOfRange = 16,
};

/// A typed angle and what is wrong with it. The radians are the nearest reading even when it is not valid.
struct CheckedAngle {
    double radians = 0;
    AngleValidity validity = AngleValidity::Valid;
};
/// An angle of either sign, brought into [-2pi, 2pi]. Unset stays unset; what is not finite is unset and out of range.
CheckedAngle dmsToRadiansChecked(double value, QorvSvAngleUnit unit);
/// An angle as a user types it: as `dmsToRadiansChecked`, but in DMS too a full circle or more is out of range, as it
/// is in the other units, since 400 is likelier a slip than 40 degrees.
CheckedAngle typedAngleToRadians(double value, QorvSvAngleUnit unit);
/// 360, 400, 6400 or 2pi; 0 for a number that is no unit.
double fullCircleInUnit(QorvSvAngleUnit unit);
/// A quadrant bearing: from 0 to a right angle.
CheckedAngle bearingAngleToRadiansChecked(double value, QorvSvAngleUnit unit);

/// Only DMS and grads are checked. For the other units an angle is `Valid` and a bearing `NotChecked`.
AngleValidity validateAngleText(std::string_view text, const DisplayFormat& display = currentDisplayFormat());
AngleValidity validateBearingText(std::string_view text, const DisplayFormat& display = currentDisplayFormat());

/// The angle, in radians, that its text in `unit` shows.
double normalizeAngleInput(double radians, int precision, QorvSvAngleUnit unit);
/// Radians rounded in the display unit. `value` is a packed DMS number when that unit is DMS or grads, else radians.
double angleValueInSettingsUnit(double value, int precision, const DisplayFormat& display = currentDisplayFormat());

/// These two give a direction, counter-clockwise from east, for a packed DMS number.
double quadrantBearingDmsToDirection(Quadrant quadrant, double packedBearing);
double dmsAzimuthToDirection(double packedAzimuth, const DisplayFormat& display = currentDisplayFormat());

}  // namespace qorv
