/*
 * Turns what is typed on a command line into stored units such as metres and radians, and stored
 * values back into text, by one settings object. A typed text is parsed, converted to the stored
 * unit and then, where a domain applies, compared with it; a refusal converts the domain's ends
 * back to the project's unit for its message. An argument that was not given becomes the unset
 * value, which formatting turns into the empty text. The settings are held by reference and read
 * at each call, so they must outlive the object and a changed unit counts from the next call.
 */
#include "cli/units.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "base/numbers.h"
#include "base/text.h"
#include "cli/failure.h"
#include "cli/hints.h"
#include "coordsys/coord_sys.h"
#include "project/util/angle_text.h"
#include "project/util/angle_units.h"
#include "project/util/unset.h"
#include "settings/project_settings.h"
#include "settings/weather_units.h"
#include "storage/domain.h"

namespace qorv::cli {
namespace {

// `parseDecimal` is asked only to word the refusal: a text that it takes and `parseDouble` does
// not is a number beyond a double, not a typing error.
double numberIn(std::string_view text, std::string_view name) {
    if (const auto number = parseDouble(text)) return *number;
    if (parseDecimal(text)) throw UsageError("{} {} is out of range", name, quoteForMessage(text));
    throw UsageError("{} must be a number, not '{}'", name, quoteForMessage(text));
}

/// Beyond a double, infinite, so that the domain that bounds it tells the range.
double measureIn(std::string_view text, std::string_view name) {
    if (const auto number = parseDecimal(text)) return *number;
    return numberIn(text, name);
}

enum class AngleKind { FullCircle, Bearing };

// `kind` changes only the last message: a bearing counts within a quadrant, so telling its user
// about a full circle would mislead.
double radiansOf(CheckedAngle angle, std::string_view text, std::string_view name, AngleKind kind,
                 QorvSvAngleUnit unit) {
    switch (angle.validity) {
    case AngleValidity::Valid: return angle.radians;
    case AngleValidity::MinutesTooLarge:
        throw UsageError("{} {} has 60 minutes or more; angles are typed as DD.MMSS", name, text);
    case AngleValidity::SecondsTooLarge:
        throw UsageError("{} {} has 60 seconds or more; angles are typed as DD.MMSS", name, text);
    default:
        if (kind == AngleKind::Bearing) throw UsageError("{} {} is out of range", name, text);
        throw UsageError("{} {} is a full circle or more; in the project's AngleUnit a full circle is {:.6g}", name,
                         text, fullCircleInUnit(unit));
    }
}

/// The parts of "N,E" or, when `mostParts` allows, "N,E,Z".
std::vector<std::string_view> partsOf(std::string_view text, std::string_view name, std::size_t mostParts) {
    // The parts are views into `text`, whose characters must outlive them. The northing comes
    // first, as it is typed.
    auto parts = split(text, ',');
    if (parts.size() < 2 || parts.size() > mostParts)
        throw UsageError("{} must be {}, not '{}'", name,
                         mostParts == 2 ? "NORTHING,EASTING" : "NORTHING,EASTING[,ELEVATION]", quoteForMessage(text));
    return parts;
}

/// What rounds to zero has no sign.
std::string withoutNegativeZero(std::string text) {
    // "-0.00" becomes "0.00", while "-0.01" holds a digit other than 0 and keeps its sign.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string decimal(double value, int decimals) {
    // Tested before any digits are written, or the number that stands for unset would be shown as
    // a measurement.
    if (isUnset(value)) return {};
    // 616 characters: the largest double has 309 digits before the point, which with a sign and
    // the point leaves 305 for decimals.
    std::array<char, 2 * std::numeric_limits<double>::max_exponent10> digits;
    const auto written =
        std::to_chars(digits.begin(), digits.end(), value, std::chars_format::fixed, std::max(decimals, 0));
    return withoutNegativeZero(std::string(digits.begin(), written.ptr));
}

/// A reading outside what the earth knows was typed in another unit, and would spoil every distance it corrects.
template <class Code>
double weather(const Arguments& arguments, std::string_view name, const WeatherUnit<Code>& unit,
               const ValueDomain& possible, std::string_view unitSetting) {
    if (!arguments.has(name)) return kSvUnsetValue;
    const double stored = unit.scale.toStored(arguments.number(name));
    if (stored >= possible.least && stored <= possible.most) return stored;
    // The limits are stored values, so they are converted to the unit of the reading before the
    // message shows them.
    const WeatherLimits limits = typedLimits(unit.scale, possible.least, possible.most);
    throw UsageError("{} lies from {} to {} {}, in the unit that the setting {} names; see {}", name,
                     formatWeatherLimit(limits.least), formatWeatherLimit(limits.most), unit.symbol, unitSetting,
                     commandToType("settings get {}", unitSetting));
}

}  // namespace

// `position` and `position3d` hold their parts to the same domain, so a length and a coordinate
// have one range.
double Units::length(const Arguments& arguments, std::string_view name) const {
    return length(arguments, name, Domain::Measure);
}

double Units::length(const Arguments& arguments, std::string_view name, const ValueDomain& domain) const {
    return arguments.has(name) ? storedLength(arguments.measure(name), arguments.text(name), name, domain)
                               : kSvUnsetValue;
}

// Compared in metres, as it is kept, so that a project in feet takes what one in metres does.
double Units::storedLength(double typed, std::string_view text, std::string_view name,
                           const ValueDomain& domain) const {
    const double stored = settings_.toInternalLength(typed);
    // `isSet` refuses a typed number that converts to the very value that stands for unset; it
    // would otherwise pass for an argument that was not given.
    if (domain.holds(stored) && isSet(stored)) return stored;
    throw UsageError("{} {} is out of range: {} lies from {} to {} {}", name, quoteForMessage(text), domain.what,
                     lengthBound(domain, domain.least, 1), lengthBound(domain, domain.most, -1), lengthUnit());
}

// Rounded toward the inside of the domain, so that what the message gives is taken when it is typed back.
std::string Units::lengthBound(const ValueDomain& domain, double bound, int inward) const {
    // At least three decimals, also in a project that shows fewer, so that rounding moves the
    // bound by less than 0.001 of a unit.
    const int decimals = std::max(settings_.getLinearPrecision(), 3);
    const double scale = std::pow(10.0, decimals);
    double shown = settings_.toDisplayLength(bound) * scale;
    // An end of -1 m is -3.28084 in international feet; scaled by 1000 and rounded up it gives
    // -3.280, inside the domain. The opposite end, 3.28084, is rounded down to 3.280.
    shown = (inward > 0 ? std::ceil(shown) : std::floor(shown)) / scale;
    // Converting back can still land just outside, so the bound moves inward by one unit of the
    // last decimal, three times at most.
    for (int step = 1; !domain.holds(settings_.toInternalLength(shown)) && step < 4; ++step) shown += inward / scale;
    return decimal(shown, decimals);
}

double Units::area(const Arguments& arguments, std::string_view name) const {
    return storedPower(arguments, name, 2, Domain::Area);
}

double Units::volume(const Arguments& arguments, std::string_view name) const {
    return storedPower(arguments, name, 3, Domain::Volume);
}

// An area or a volume is held to its own domain, in its own unit: the domain of a length would refuse one that a
// project in feet shows.
double Units::storedPower(const Arguments& arguments, std::string_view name, int dimension,
                          const ValueDomain& domain) const {
    if (!arguments.has(name)) return kSvUnsetValue;
    const auto toStored = [&](double value) {
        // One conversion for each dimension: 100 square feet become 30.48 and then 9.290304 square
        // metres. This holds because a length converts by a factor alone, with no offset.
        for (int power = 0; power < dimension; ++power) value = settings_.toInternalLength(value);
        return value;
    };
    const double stored = toStored(arguments.number(name));
    if (domain.holds(stored) && isSet(stored)) return stored;
    // Six significant digits, cut toward 0 and so inside the domain, whose ends lie either way from 0.
    const auto shown = [&](double bound) {
        for (int power = 0; power < dimension; ++power) bound = settings_.toDisplayLength(bound);
        // `step` is the place of the sixth significant digit: for 1234567.8 it is 10, which leaves
        // 1234560. A bound of 0 has no logarithm, so the ends of the domain must differ from 0.
        const double step = std::pow(10.0, std::floor(std::log10(std::abs(bound))) - 5);
        return fmt::format("{:.6g}", std::trunc(bound / step) * step);
    };
    throw UsageError("{} {} is out of range: {} lies from {} to {} {}{}", name, quoteForMessage(arguments.text(name)),
                     domain.what, shown(domain.least), shown(domain.most), lengthUnit(),
                     dimension == 2 ? "\u00B2" : "\u00B3");
}

double Units::temperature(const Arguments& arguments, std::string_view name) const {
    return weather(arguments, name, weatherUnitOf(settings_.getTemperatureUnit()), Domain::Temperature,
                   "TemperatureUnit");
}

double Units::pressure(const Arguments& arguments, std::string_view name) const {
    return weather(arguments, name, weatherUnitOf(settings_.getPressureUnit()), Domain::Pressure, "PressureUnit");
}

// Unlike an azimuth, the result is not normalized, so a negative angle stays negative.
double Units::angle(const Arguments& arguments, std::string_view name) const {
    return arguments.has(name) ? parseAngle(arguments.text(name), name) : kSvUnsetValue;
}

double Units::angle(const Arguments& arguments, std::string_view name, const ValueDomain& domain) const {
    // The unset value of an argument that was not given goes through the check as well, so the
    // domain decides whether it may be left out.
    const double radians = angle(arguments, name);
    if (domain.holds(radians)) return radians;
    throw UsageError("{} {} is out of range: {} lies from {} to {}", name, quoteForMessage(arguments.text(name)),
                     domain.what, formatAngle(domain.least), formatAngle(domain.most));
}

double Units::azimuth(const Arguments& arguments, std::string_view name) const {
    if (!arguments.has(name)) return kSvUnsetValue;
    // In upper case, so that "n45.3000e" is read as a bearing too; `parseBearing` looks for
    // capitals only.
    const std::string text = toUpper(trim(arguments.text(name)));
    const bool isBearing = text.starts_with('N') || text.starts_with('S');
    // A bearing skips `fromProjectMeridian`: its letters say which end of the meridian it counts
    // from, whatever the project's setting for azimuths.
    return isBearing ? normalizeAngle(parseBearing(text, name)) : fromProjectMeridian(parseAngle(text, name));
}

Point2d Units::position(const Arguments& arguments, std::string_view name) const {
    if (!arguments.has(name)) return kNullPoint2d;
    const auto parts = partsOf(arguments.text(name), name, 2);
    // The order is swapped: "500,200" is northing 500 and easting 200, and gives the point (200,
    // 500). `measureIn` lets a number beyond a double through as infinite, for `storedLength` to
    // refuse with the range.
    return {storedLength(measureIn(parts[1], name), parts[1], name, Domain::Measure),
            storedLength(measureIn(parts[0], name), parts[0], name, Domain::Measure)};
}

Point3d Units::position3d(const Arguments& arguments, std::string_view name) const {
    if (!arguments.has(name)) return kNullPoint3d;
    const auto parts = partsOf(arguments.text(name), name, 3);
    // Read before the other two, so when several parts are wrong the message is about the
    // elevation.
    const double elevation =
        parts.size() > 2 ? storedLength(measureIn(parts[2], name), parts[2], name, Domain::Measure) : kSvUnsetValue;
    return {storedLength(measureIn(parts[1], name), parts[1], name, Domain::Measure),
            storedLength(measureIn(parts[0], name), parts[0], name, Domain::Measure), elevation};
}

double Units::parseAngle(std::string_view text, std::string_view name) const {
    const QorvSvAngleUnit unit = settings_.getAngleUnit();
    return radiansOf(typedAngleToRadians(numberIn(text, name), unit), text, name, AngleKind::FullCircle, unit);
}

// Expects what `azimuth` passes: trimmed, in upper case, starting with N or S. With E or W at its
// end the text then has at least two characters, so `size() - 2` cannot wrap around.
double Units::parseBearing(std::string_view text, std::string_view name) const {
    const bool isEast = text.ends_with('E');
    const auto value = isEast || text.ends_with('W') ? parseDouble(text.substr(1, text.size() - 2)) : std::nullopt;
    if (!value)
        throw UsageError("{} must be an azimuth or a bearing such as N45.3000E, not '{}'", name, quoteForMessage(text));

    using enum Quadrant;
    const Quadrant quadrant =
        text.starts_with('N') ? (isEast ? NorthEast : NorthWest) : (isEast ? SouthEast : SouthWest);
    const QorvSvAngleUnit unit = settings_.getAngleUnit();
    // The angle within the quadrant is checked first and then turned into an azimuth: N45.3000W in
    // DMS, 45°30' west of north, becomes 314°30'.
    return bearingToAzimuth(radiansOf(bearingAngleToRadiansChecked(*value, unit), text, name, AngleKind::Bearing, unit),
                            quadrant);
}

/// Half a turn is its own inverse, so this also leads to the project's meridian.
double Units::fromProjectMeridian(double azimuth) const {
    // With south azimuths, a typed 270° becomes 450° and is normalized to 90° from north.
    return normalizeAngle(settings_.getSouthAzimuths() ? azimuth + kPi : azimuth);
}

// `decimal` looks for the unset value after the conversion, so the empty text depends on
// `toDisplayLength` leaving that value as it is.
std::string Units::formatLength(double meters) const {
    return decimal(settings_.toDisplayLength(meters), settings_.getLinearPrecision());
}

std::string Units::formatCoordinate(double meters) const {
    return decimal(settings_.toDisplayLength(meters), settings_.getCoordinatePrecision());
}

std::string Units::formatElevation(double meters) const {
    return decimal(settings_.toDisplayLength(meters), settings_.getElevationPrecision());
}

std::string Units::formatArea(double squareMeters) const {
    // Converted once here and once more in `formatLength`, as an area needs: 9.290304 square
    // metres become 30.48 and then 100 square feet. `formatVolume` adds the third conversion in
    // the same way.
    return formatLength(settings_.toDisplayLength(squareMeters));
}

std::string Units::formatVolume(double cubicMeters) const {
    return formatArea(settings_.toDisplayLength(cubicMeters));
}

std::string Units::formatAngle(double radians) const {
    return withoutNegativeZero(
        formatAngleDmsText(radians, settings_.getAngleUnit(), settings_.getAnglePrecision(), AngleForm::Packed));
}

std::string Units::formatAngleWithUnit(double radians) const {
    // Without this, a unit would be appended to the empty text of an unset angle.
    if (isUnset(radians)) return {};
    switch (settings_.getAngleUnit()) {
    case QorvSvAngleUnit::Grads: return formatAngle(radians) + " gon";
    case QorvSvAngleUnit::DecimalDegrees: return formatAngle(radians) + "°";
    case QorvSvAngleUnit::Mils: return formatAngle(radians) + " mil";
    case QorvSvAngleUnit::Radians: return formatAngle(radians) + " rad";
    default: break;
    }
    // "12-03-07.25", where a dash before the degrees is their sign.
    std::string text = withoutNegativeZero(
        formatAngleDmsText(radians, QorvSvAngleUnit::Dms, settings_.getAnglePrecision(), AngleForm::Dashes));
    // Skips the sign, so that the first dash found is the one after the degrees.
    const std::size_t start = text.starts_with('-') ? 1 : 0;
    if (const std::size_t dash = text.find('-', start); dash != std::string::npos) text.replace(dash, 1, "°");
    // "12-03-07.25" is "12°03-07.25" by now and becomes "12°03'07.25"" here. The closing mark is
    // added only with this second dash, so a text without seconds gets none.
    if (const std::size_t dash = text.find('-', start); dash != std::string::npos) text.replace(dash, 1, "'") += '"';
    return text;
}

std::string Units::formatLatLong(double radians) const {
    return withoutNegativeZero(
        formatAngleDmsText(radians, settings_.getAngleUnit(), settings_.getLatLongPrecision(), AngleForm::Packed));
}

std::string Units::formatAzimuth(double azimuth) const {
    // Tested first, so that the unset value is not turned and normalized like an angle.
    return isSet(azimuth) ? formatAngle(fromProjectMeridian(azimuth)) : std::string();
}

std::string Units::formatDirection(double azimuth) const {
    return formatLineAzimuth(azimuth, AngleForm::Dashes, displayFormatOf(settings_));
}

std::string_view Units::lengthUnit() const {
    switch (settings_.getDistanceUnit()) {
    case QorvSvDistanceUnit::Foot: return "ft";
    case QorvSvDistanceUnit::UsSurveyFoot: return "US ft";
    // Any unit not named above is shown as metres, here and in `lengthUnitName`, so a new foot
    // unit needs a case in both.
    default: return "m";
    }
}

std::string_view Units::lengthUnitName() const {
    switch (settings_.getDistanceUnit()) {
    case QorvSvDistanceUnit::Foot: return "international foot";
    case QorvSvDistanceUnit::UsSurveyFoot: return "US survey foot";
    default: return "metre";
    }
}

void checkZone(std::string_view code) {
    if (QorvSvProjectSettings::isUsableZone(code)) return;
    // Looked up only to word the failure: a zone that exists but cannot be used is told apart from
    // an unknown code.
    if (const auto zone = getCoordSysService().getCoordSys(code))
        throw Failure("{} ({}) is not a grid in meters or feet", quoteForMessage(code), zone->description());
    throw Failure("there is no coordinate zone '{}'; a zone is a code such as EPSG:32631", quoteForMessage(code));
}

}  // namespace qorv::cli
