/*
 * Converts angles between radians and the units in which they are typed and shown, and judges
 * typed values. Plain units scale by the full circle in `kScales`; packed DMS goes through
 * `splitDms` on the way in and `radiansToDms` on the way out. The checked functions return radians
 * together with a verdict, and a refused value can still come back converted, so callers must look
 * at `validity`.
 */
#include "project/util/angle_units.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numbers.h"
#include "project/util/angle_text.h"
#include "project/util/unset.h"

namespace qorv {
namespace {

/// Added before rounding down, because 12.34 is stored a hair below itself.
constexpr double kFloorGuard = 1e-5;
// Just under 60, so that a typed 60 that the arithmetic leaves a hair low is still refused.
constexpr double kMostSeconds = 59.9999999999;
// Minutes are whole numbers once split, so 59.1 merely parts 59 from 60.
constexpr double kMostMinutes = 59.1;
constexpr double kLeastBearing = -1e-11;

// `mostAngle` and `mostBearing` are in the unit itself, packed for DMS. A full circle is above
// `mostAngle` except in radians, where it is allowed; a quarter turn passes `mostBearing` with a
// little room for rounding.
struct UnitScale {
    QorvSvAngleUnit unit;
    double fullCircle;
    double mostAngle;
    double mostBearing;
    AngleValidity outOfRange;
};

constexpr std::array<UnitScale, 5> kScales{{
    {QorvSvAngleUnit::Dms, 360, 359.99999999999, 90.000000001, AngleValidity::DmsOutOfRange},
    {QorvSvAngleUnit::Grads, 400, 399.99999999999, 100.000000001, AngleValidity::GradsOutOfRange},
    {QorvSvAngleUnit::DecimalDegrees, 360, 359.99999999999, 90.000000001, AngleValidity::DegreesOutOfRange},
    {QorvSvAngleUnit::Mils, 6400, 6399.9999999999, 1600.000000001, AngleValidity::MilsOutOfRange},
    {QorvSvAngleUnit::Radians, kTwoPi, kTwoPi, kHalfPi + 1e-9, AngleValidity::RadiansOutOfRange},
}};

const UnitScale* scaleOf(QorvSvAngleUnit unit) {
    const auto found = std::ranges::find(kScales, unit, &UnitScale::unit);
    return found == kScales.end() ? nullptr : &*found;
}

double degreesOf(const DmsParts& parts) {
    return parts.degrees + parts.minutes / 60 + parts.seconds / 3600;
}

double radiansToDms(double radians) {
    constexpr double kWholeMinute = 59.9999;
    const double exact = radiansToDegrees(std::abs(radians));
    double degrees = std::floor(exact);
    const double exactMinutes = (exact - degrees) * 60;
    // The guard lifts a value less than 0.0006 seconds below a minute onto that minute. The
    // difference then falls below zero, and the maximum makes it 0.
    double minutes = std::floor(exactMinutes + kFloorGuard);
    double seconds = std::max((exactMinutes - minutes) * 60, 0.0);
    if (seconds >= kWholeMinute) {
        ++minutes;
        seconds = 0;
    }
    // The guard can yield 60 minutes: 12.99999999 degrees give 59.9999994, which becomes 60 and
    // carries to 13.
    if (minutes >= 60) {
        ++degrees;
        minutes = 0;
    }
    const double packed = degrees + minutes / 100 + seconds / 10000;
    return radians < 0 && packed > 0 ? -packed : packed;
}

CheckedAngle checkDms(double packed) {
    const DmsParts parts = splitDms(packed);
    AngleValidity validity = AngleValidity::Valid;
    if (parts.seconds > kMostSeconds)
        validity = AngleValidity::SecondsTooLarge;
    else if (parts.minutes > kMostMinutes)
        validity = AngleValidity::MinutesTooLarge;
    // Whole turns are dropped without complaint, and a faulty part is still converted: 370.3000
    // gives 10.5 degrees, valid, and 12.7500 gives 13.25 degrees with `MinutesTooLarge`.
    return {parts.sign * degreesToRadians(std::fmod(degreesOf(parts), 360)), validity};
}

}  // namespace

DmsParts splitDms(double packed) {
    const double size = std::abs(packed);
    // For 12.34 the rest comes to a hair under 34; the guard makes it 34 minutes, and the seconds
    // may end a hair below zero. Rounding errors aside, the guard reaches only numbers with 99 for
    // minutes or seconds, so proper angles keep their parts.
    const double degrees = std::floor(size + kFloorGuard);
    const double rest = (size - degrees) * 100;
    const double minutes = std::floor(rest + kFloorGuard);
    return {degrees, minutes, (rest - minutes) * 100, packed >= 0 ? 1 : -1};
}

double angleInUnitToRadians(double value, QorvSvAngleUnit unit) {
    if (unit == QorvSvAngleUnit::Dms) return dmsToRadians(value);
    if (unit == QorvSvAngleUnit::Radians) return value;
    const UnitScale* scale = scaleOf(unit);
    return scale ? value / scale->fullCircle * kTwoPi : 0;
}

double dmsToRadians(double packed) {
    const DmsParts parts = splitDms(packed);
    return parts.sign * degreesToRadians(degreesOf(parts));
}

double degreesToRadians(double degrees) {
    return degrees * (kPi / 180);
}

double radiansToDegrees(double radians) {
    return radians * (180 / kPi);
}

double radiansToArcSeconds(double radians) {
    return isUnset(radians) ? kSvUnsetValue : radiansToDegrees(radians) * 3600;
}

double radiansToUnitValue(double radians, QorvSvAngleUnit unit) {
    if (isUnset(radians) || unit == QorvSvAngleUnit::Radians) return radians;
    if (unit == QorvSvAngleUnit::Dms) return radiansToDms(radians);
    const UnitScale* scale = scaleOf(unit);
    return scale ? radians / kTwoPi * scale->fullCircle : 0;
}

double angleToDisplayUnits(double radians, const DisplayFormat& display) {
    const bool noUnit = display.angleUnit == QorvSvAngleUnit{};
    return radiansToUnitValue(radians, noUnit ? QorvSvAngleUnit::DecimalDegrees : display.angleUnit);
}

CheckedAngle dmsToRadiansChecked(double value, QorvSvAngleUnit unit) {
    const UnitScale* scale = scaleOf(unit);
    // An unset value, like one in an unlisted unit, comes back unset and valid, so a caller that
    // needs an angle must test for that itself.
    if (isUnset(value) || !scale) return {kSvUnsetValue, AngleValidity::Valid};
    if (!std::isfinite(value)) return {kSvUnsetValue, scale->outOfRange};
    if (unit == QorvSvAngleUnit::Dms) return checkDms(value);
    const double radians = angleInUnitToRadians(value, unit);
    return {std::abs(radians) > kTwoPi ? std::fmod(radians, kTwoPi) : radians,
            std::abs(value) > scale->mostAngle ? scale->outOfRange : AngleValidity::Valid};
}

CheckedAngle typedAngleToRadians(double value, QorvSvAngleUnit unit) {
    CheckedAngle angle = dmsToRadiansChecked(value, unit);
    // `checkDms` lets whole turns through, so the limit for typed DMS is applied here, to the
    // value before its reduction. The table entry exists, since the unit is DMS.
    if (unit == QorvSvAngleUnit::Dms && angle.validity == AngleValidity::Valid && isSet(value) &&
        std::abs(value) > scaleOf(unit)->mostAngle)
        angle.validity = AngleValidity::DmsOutOfRange;
    return angle;
}

double fullCircleInUnit(QorvSvAngleUnit unit) {
    const UnitScale* scale = scaleOf(unit);
    return scale ? scale->fullCircle : 0;
}

CheckedAngle bearingAngleToRadiansChecked(double value, QorvSvAngleUnit unit) {
    const bool negative = value < kLeastBearing;
    const AngleValidity signValidity = negative ? AngleValidity::DmsOutOfRange : AngleValidity::Valid;
    const UnitScale* scale = scaleOf(unit);
    if (!scale) return {kSvUnsetValue, signValidity};
    if (!std::isfinite(value)) return {kSvUnsetValue, scale->outOfRange};

    // The size is converted even for a negative bearing: -45 gives the radians of 45, and the sign
    // shows only in the verdict.
    const double size = negative ? -value : std::max(value, 0.0);
    const double radians = angleInUnitToRadians(size, unit);
    if (size > scale->mostBearing) return {radians, scale->outOfRange};
    if (unit == QorvSvAngleUnit::Dms) {
        const DmsParts parts = splitDms(size);
        if (parts.minutes > kMostMinutes) return {radians, AngleValidity::MinutesTooLarge};
        if (parts.seconds > kMostSeconds) return {radians, AngleValidity::SecondsTooLarge};
    }
    return {radians, signValidity};
}

AngleValidity validateAngleText(std::string_view text, const DisplayFormat& display) {
    if (display.angleUnit != QorvSvAngleUnit::Dms && display.angleUnit != QorvSvAngleUnit::Grads)
        return AngleValidity::Valid;
    return dmsToRadiansChecked(leadingDouble(text), display.angleUnit).validity;
}

AngleValidity validateBearingText(std::string_view text, const DisplayFormat& display) {
    // Units without a check answer `NotChecked` here, where `validateAngleText` answers `Valid`.
    if (display.angleUnit != QorvSvAngleUnit::Dms && display.angleUnit != QorvSvAngleUnit::Grads)
        return AngleValidity::NotChecked;
    return bearingAngleToRadiansChecked(leadingDouble(text), display.angleUnit).validity;
}

double normalizeAngleInput(double radians, int precision, QorvSvAngleUnit unit) {
    return dmsToRadiansChecked(roundAngleViaText(radians, unit, precision), unit).radians;
}

double angleValueInSettingsUnit(double value, int precision, const DisplayFormat& display) {
    // `value` is packed DMS for a DMS or grads display and radians for the others; the result is
    // radians in both cases.
    if (display.angleUnit == QorvSvAngleUnit::Dms || display.angleUnit == QorvSvAngleUnit::Grads)
        return normalizeAngleInput(dmsToRadians(value), precision, display.angleUnit);
    return normalizeAngleInput(value, precision, QorvSvAngleUnit::Radians);
}

double quadrantBearingDmsToDirection(Quadrant quadrant, double packedBearing) {
    const double bearing = dmsToRadians(packedBearing);
    // Without a quadrant the number is taken as a direction already, so nothing is swapped.
    if (quadrant < Quadrant::NorthEast || quadrant > Quadrant::NorthWest) return normalizeAngle0To2Pi(bearing);
    return normalizeAngle0To2Pi(swapAzimuthAndDirection(bearingToAzimuth(bearing, quadrant)));
}

double dmsAzimuthToDirection(double packedAzimuth, const DisplayFormat& display) {
    return applySouthAzimuthSetting(normalizeAngle0To2Pi(swapAzimuthAndDirection(dmsToRadians(packedAzimuth))),
                                    display);
}

}  // namespace qorv
