/*
 * Prints angles, bearings and distances, and rounds numbers by printing them and reading the text
 * back. An angle is scaled by `radiansToUnitValue` or, for DMS, split and carried by `roundedDms`
 * and then set in the asked form by `joinDms`. Functions that take a direction make it an azimuth
 * with `azimuthOf`; after that either the south setting is applied or `formatDirectionWords` finds
 * the quadrant and its letters.
 */
#include "project/util/angle_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "base/numbers.h"
#include "project/util/angle_units.h"
#include "project/util/cogo.h"
#include "project/util/unset.h"
#include "texts/numbers.h"

namespace qorv {
namespace {

/// The decimals of a packed number that hold the minutes and whole seconds.
constexpr int kDmsDigits = 4;
constexpr double kLargestShown = 1e35;

std::string fixed(double value, int decimals) {
    return fmt::format("{:.{}f}", value, std::max(decimals, 0));
}

bool isAngleUnit(QorvSvAngleUnit unit) {
    return unit >= QorvSvAngleUnit::Dms && unit <= QorvSvAngleUnit::Radians;
}

// NaN fails both comparisons, so it is not showable, and `formatAngleNumber` then gives the word
// for unset.
bool isShowable(double value) {
    return value > kSvUnsetValue && value <= kLargestShown;
}

DmsParts roundedDms(double degrees, int secondDecimals) {
    const double size = std::abs(degrees);
    DmsParts parts{.degrees = std::floor(size), .sign = degrees >= 0 ? 1 : -1};
    const double minutes = (size - parts.degrees) * 60;
    parts.minutes = std::floor(minutes);
    parts.seconds = roundToDecimals((minutes - parts.minutes) * 60, secondDecimals);
    if (parts.seconds >= 60) {
        parts.seconds = 0;
        ++parts.minutes;
    }
    if (parts.minutes >= 60) {
        parts.minutes = 0;
        ++parts.degrees;
    }
    return parts;
}

std::string joinDms(const DmsParts& parts, int degreeDigits, int secondDecimals, AngleForm form) {
    const std::string degrees = fmt::format("{}{:0{}.0f}", parts.sign < 0 ? "-" : "", parts.degrees, degreeDigits);
    // Expects seconds already rounded to `secondDecimals`: a raw 9.996 would get its leading zero
    // and then print as 010.00.
    std::string seconds = (parts.seconds < 10 ? "0" : "") + fixed(parts.seconds, secondDecimals);
    if (form == AngleForm::Symbols) return fmt::format("{}%%d{:02.0f}'{}\"", degrees, parts.minutes, seconds);
    if (form == AngleForm::Dashes) return fmt::format("{}-{:02.0f}-{}", degrees, parts.minutes, seconds);
    std::erase(seconds, '.');
    return fmt::format("{}.{:02.0f}{}", degrees, parts.minutes, seconds);
}

/// `degrees` is not negative.
std::string degreesToPrecision(double degrees, int precision, AngleForm form) {
    const bool symbols = form == AngleForm::Symbols;
    if (precision == 0) return fmt::format("{:02.0f}{}", degrees, symbols ? "%%d" : "");
    if (precision <= 2) {
        // Minutes are rounded as part of a total, so that 60 carries into the degrees: 12.995
        // gives 720 + 60 = 780, which divides into 13 degrees and 0 minutes.
        const double minutes = std::floor(degrees) * 60 + roundToDecimals((degrees - std::floor(degrees)) * 60, 0);
        return fmt::format("{:02.0f}{}{:02.0f}{}", std::floor(minutes / 60), symbols ? "%%d" : "-",
                           std::fmod(minutes, 60), symbols ? "'" : "");
    }
    const int decimals = std::max(precision - kDmsDigits, 0);
    return joinDms(roundedDms(degrees, decimals), 2, decimals, form);
}

std::string withLetters(Quadrant quadrant, const std::string& angle) {
    const bool north = quadrant == Quadrant::NorthEast || quadrant == Quadrant::NorthWest;
    const bool east = quadrant == Quadrant::NorthEast || quadrant == Quadrant::SouthEast;
    return fmt::format("{} {} {}", north ? 'N' : 'S', angle, east ? 'E' : 'W');
}

// An unset direction skips the arithmetic, which would turn the marker into an ordinary-looking
// angle.
double azimuthOf(double direction) {
    return isUnset(direction) ? kSvUnsetValue : normalizeAngle0To2Pi(swapAzimuthAndDirection(direction));
}

}  // namespace

std::string formatAngleNumber(double value, int precision) {
    if (isShowable(value)) return fixed(value, precision);
    return loadText(value > kLargestShown ? Text::NumberTooLarge : Text::NumberUnset);
}

std::string formatAngleText(double radians, QorvSvAngleUnit unit, AngleForm form, const DisplayFormat& display) {
    if (!isAngleUnit(unit)) return {};
    if (!isShowable(radians)) return formatAngleNumber(radians, 0);
    if (unit != QorvSvAngleUnit::Dms)
        return formatAngleNumber(radiansToUnitValue(radians, unit), display.anglePrecision);
    // The first four decimals of the precision are the minutes and whole seconds, so 6 leaves two
    // for the seconds, and anything below 4 still shows whole seconds.
    const int decimals = std::max(display.anglePrecision - kDmsDigits, 0);
    DmsParts parts = roundedDms(radiansToDegrees(radians), decimals);
    // Tested after rounding: a thousandth of a second below zero shows as 0-00-00 at whole
    // seconds, without a minus.
    if (parts.degrees == 0 && parts.minutes == 0 && parts.seconds == 0) parts.sign = 1;
    return joinDms(parts, 1, decimals, form);
}

std::string formatAngleDmsText(double radians, QorvSvAngleUnit unit, int precision, AngleForm form) {
    if (!isShowable(radians) || !isAngleUnit(unit)) return {};
    precision = std::max(precision, kDmsDigits);
    if (unit != QorvSvAngleUnit::Dms) return fixed(radiansToUnitValue(radians, unit), precision);
    const int decimals = precision - kDmsDigits;
    return joinDms(roundedDms(radiansToDegrees(radians), decimals), 1, decimals, form);
}

std::string formatAngleDms(double degrees, int precision, AngleForm form, const DisplayFormat& display) {
    if (precision < 0) return {};
    const double size = std::abs(degrees) == 360 ? 0 : std::abs(degrees);
    const std::string sign = degrees < 0 ? "-" : "";
    if (display.angleUnit == QorvSvAngleUnit::Dms) return sign + degreesToPrecision(size, precision, form);
    if (display.angleUnit == QorvSvAngleUnit::Grads) return sign + fixed(size * 400 / 360, precision);
    return {};
}

std::string formatAngleScaledDefault(double radians, int precision, AngleForm form, const DisplayFormat& display) {
    return formatAngleDms(radiansToDegrees(radians), precision, form, display);
}

std::string formatDirectionAzimuthDms(double direction, int precision, AngleForm form, const DisplayFormat& display) {
    return formatAngleScaledDefault(applySouthAzimuthSetting(azimuthOf(direction), display), precision, form, display);
}

std::string formatAngleByUnit(double packed, const DisplayFormat& display) {
    return formatAngleText(dmsToRadians(packed), QorvSvAngleUnit::Dms, AngleForm::Dashes, display);
}

std::string formatQuadrantBearing(double packed, Quadrant quadrant, const DisplayFormat& display) {
    if (quadrant < Quadrant::NorthEast || quadrant > Quadrant::NorthWest) return {};
    return withLetters(quadrant, formatAngleByUnit(packed, display));
}

std::string formatDirectionWords(double azimuth, QorvSvAngleUnit unit, AngleForm form, const DisplayFormat& display) {
    // Here a cardinal direction belongs to the quadrant that it begins: due east is S 90 E. One that shows as a
    // cardinal direction is taken as that one, so that a line a hair west of north reads N 00-00-00 E.
    double reduced = normalizeAngle(azimuth);
    // The floor plus one puts the next cardinal beyond `reduced` even when that sits on one: due
    // east is 1 quarter, so its next is 2 quarters, south.
    const double nextCardinal = (std::floor(reduced / kHalfPi) + 1) * kHalfPi;
    // Compares printed texts and not numbers, so the tolerance follows the precision: in DMS at
    // whole seconds a gap of 0.2 seconds prints as zero and the azimuth moves onto the cardinal,
    // while with two decimals of seconds it stays.
    if (formatAngleText(nextCardinal - reduced, unit, form, display) == formatAngleText(0, unit, form, display))
        reduced = normalizeAngle(nextCardinal);
    // Quarters 0 to 3 become quadrants 1 to 4. The cap keeps a quotient of 4, from a value at a
    // whole turn, inside the fourth.
    const auto quadrant = static_cast<Quadrant>(std::min(floorToInt(reduced / kHalfPi), 3) + 1);
    const std::string angle = formatAngleText(azimuthToQuadrantBearing(reduced).bearing, unit, form, display);
    return withLetters(quadrant, leadingDouble(angle) < 9.9 ? "0" + angle : angle);
}

std::string formatAngleNormalized(double direction, QorvSvAngleUnit unit, const DisplayFormat& display) {
    return formatAngleText(applySouthAzimuthSetting(azimuthOf(direction), display), unit, AngleForm::Dashes, display);
}

std::string formatBearingNormalized(double direction, QorvSvAngleUnit unit, AngleForm form,
                                    const DisplayFormat& display) {
    if (!display.azimuths) return formatDirectionWords(azimuthOf(direction), unit, form, display);
    return formatAngleText(applySouthAzimuthSetting(azimuthOf(direction), display), unit, form, display);
}

// Takes an azimuth and not a direction, so nothing is swapped here; a caller that holds a
// direction needs `formatBearingNormalized`.
std::string formatLineAzimuth(double azimuth, AngleForm form, const DisplayFormat& display) {
    if (isUnset(azimuth)) return {};
    if (!display.azimuths) return formatDirectionWords(azimuth, display.angleUnit, form, display);
    return formatAngleText(applySouthAzimuthSetting(azimuth, display), display.angleUnit, form, display);
}

std::string formatBearingBetweenPoints(Point2d from, Point2d to, double reference, int precision, AngleForm form,
                                       const DisplayFormat& display) {
    const double turned = quadrantDirection(from, to) - reference;
    // A turn is added at or below the reference and taken once from a turn or more: a line that rounds to two turns
    // stays at one and reads from the south. A reference of more than a turn either way is reduced whole.
    double direction = turned <= 0 ? turned + kTwoPi : turned;
    if (direction >= kTwoPi) direction -= kTwoPi;
    if (direction < 0 || direction > kTwoPi) direction = normalizeAngle(turned);
    // `direction` runs counterclockwise from the frame's east. At 120 degrees the line is north
    // and west and 30 from the 90 of north: N 30 W. At 200 it is south and west and 70 from the
    // 270 of south: S 70 W.
    const bool south = direction > kPi;
    const bool west = direction > kHalfPi && direction < kPi + kHalfPi;
    const double bearing = std::abs(radiansToDegrees(direction) - (south ? 270 : 90));
    return fmt::format("{} {} {}", south ? 'S' : 'N', formatAngleDms(bearing, precision, form, display),
                       west ? 'W' : 'E');
}

std::string formatArcSeconds(double seconds, const DisplayFormat& display) {
    if (isUnset(seconds)) return {};
    return formatAngleDmsText(normalizeAngle0To2Pi(degreesToRadians(seconds / 3600)), display.angleUnit,
                              std::max(display.anglePrecision, kDmsDigits + 1), AngleForm::Packed);
}

std::string formatDistance(double distance, const DisplayFormat& display) {
    return fixed(distance,
                 std::max(display.linearPrecision, display.distanceUnit == QorvSvDistanceUnit::Meter ? 4 : 3));
}

// Goes through the same printing as the final text, so tests such as the carry at 60 see the
// digits that will be shown.
double roundToDecimals(double value, int decimals) {
    return leadingDouble(fixed(value, decimals));
}

std::int32_t floorToInt(double value) {
    using Limits = std::numeric_limits<std::int32_t>;
    // Clamped before the cast, since casting a double outside the range of the type is undefined.
    // NaN would pass through the clamp, so it is answered with 0 first.
    return std::isnan(value)
               ? 0
               : static_cast<std::int32_t>(std::clamp<double>(std::floor(value), Limits::min(), Limits::max()));
}

// The result is in `unit` and not in radians; `normalizeAngleInput` turns it back. A precision
// below 4 acts as 4.
double roundAngleViaText(double radians, QorvSvAngleUnit unit, int precision) {
    return leadingDouble(formatAngleDmsText(radians, unit, precision, AngleForm::Packed));
}

}  // namespace qorv
