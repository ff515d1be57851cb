/*
 * Converts measures between their internal values and the text shown to or typed by a user, mostly
 * in the units and precisions of the current project settings. Lengths, areas and volumes go
 * through convertMeasure, which scales by a power of the length unit; angles and percentages bring
 * their own scaling. All of these end in convertText, which holds the shared rules for unset,
 * empty and malformed input. Plain length conversions and the field book header complete the unit
 * handling.
 */
#include <array>
#include <cmath>
#include <ostream>

#include <fmt/format.h>

#include "app/checks.h"
#include "base/numbers.h"
#include "base/text.h"
#include "drawing/database.h"
#include "project/util/angle_text.h"
#include "project/util/angle_units.h"
#include "project/util/angles.h"
#include "project/util/unset.h"
#include "settings/field_rules.h"
#include "settings/project_settings.h"
#include "texts/names.h"

namespace qorv {
namespace {

using field_rules::decimal;

/// `keywords` start at unit code 1. A code outside them gets no line.
void writeUnitsLine(std::ostream& fieldBook, std::span<const char* const> keywords, int code) {
    if (code >= 1 && code <= std::ssize(keywords)) fieldBook << "UNITS " << keywords[code - 1] << '\n';
}

// kProjectPrecision is the caller's way to ask for the precision in the settings; any other number
// is used as given.
int precisionOr(int precision, int projectPrecision) {
    return precision == kProjectPrecision ? projectPrecision : precision;
}

/// `show` words a value that is set and `read` makes the internal value of a number typed.
bool convertText(double& value, std::string& text, Convert way, auto show, auto read) {
    // Showing a value cannot fail. Unset gives empty text and empty text gives unset, so the two
    // ways mirror each other.
    if (way == Convert::ToText) {
        text = isSet(value) ? show(value) : std::string();
        return true;
    }

    const std::string_view typed = trim(text);
    // A lone point counts as empty, and the text is cleared to match.
    if (typed.empty() || typed == ".") {
        value = kSvUnsetValue;
        text.clear();
        return true;
    }
    // The only failure: `value` and `text` both keep what they held.
    if (!isNumericText(typed)) return false;
    value = read(leadingDouble(typed));
    return true;
}

// The numbers serve as exponents in convertMeasure, so they must stay 1, 2 and 3.
enum class Dimensions { Length = 1, Area = 2, Volume = 3 };

bool convertMeasure(double& value, std::string& text, Convert way, const QorvSvProjectSettings& settings,
                    Dimensions dimensions, int decimals) {
    // If one length unit is 0.3048 internally, one area unit is 0.3048 squared, or 0.09290304, and
    // an internal area of 10 shows as about 107.639. Typed numbers are multiplied by the same
    // size.
    const double unitSize = std::pow(settings.toInternalLength(1.0), static_cast<int>(dimensions));
    return convertText(
        value, text, way, [&](double metric) { return decimal(metric / unitSize, decimals); },
        [&](double typed) { return typed * unitSize; });
}

}  // namespace

// Every code other than the two feet counts as metres, including one outside the enum.
HostUnit linearUnitToHostUnit(QorvSvDistanceUnit unit) {
    switch (unit) {
    case QorvSvDistanceUnit::Foot: return HostUnit::Foot;
    case QorvSvDistanceUnit::UsSurveyFoot: return HostUnit::UsSurveyFoot;
    default: return HostUnit::Meter;
    }
}

// An unset length is handed back as it is, since scaling would turn the marker into an ordinary
// number.
double QorvSvProjectSettings::distanceUnitToMeters(double length, QorvSvDistanceUnit unit) {
    return isSet(length) ? convertUnit(length, linearUnitToHostUnit(unit), HostUnit::Meter) : length;
}

double QorvSvProjectSettings::metersToDistanceUnit(double meters, QorvSvDistanceUnit unit) {
    return isSet(meters) ? convertUnit(meters, HostUnit::Meter, linearUnitToHostUnit(unit)) : meters;
}

// Unlike the distance unit conversions, this one does not look for the unset marker, so `meters`
// must be a real length. The same holds for drawingUnitsToMeters.
double QorvSvProjectSettings::metersToDrawingUnits(double meters, const Database& drawing) {
    return convertUnit(meters, HostUnit::Meter, drawing.linearUnit());
}

double QorvSvProjectSettings::drawingUnitsToMeters(double length, const Database& drawing) {
    return convertUnit(length, drawing.linearUnit(), HostUnit::Meter);
}

void QorvSvProjectSettings::writeFieldBookHeader(std::ostream& fieldBook) const {
    // The keywords must stay in the order of the unit enums: angle code 2, Grads, writes `UNITS
    // GRAD`, and distance code 3, UsSurveyFoot, writes `UNITS USFOOT`. The temporary arrays live
    // until the call returns, which is as long as the span is used.
    writeUnitsLine(fieldBook, std::array{"DMS", "GRAD", "DECDEG", "MILS", "RADIANS"}, values().angleUnit);
    writeUnitsLine(fieldBook, std::array{"FOOT", "METER", "USFOOT"}, values().distanceUnit);
    fieldBook << fmt::format("SCALE FACTOR {:.8f}\n", getScaleFactor());
}

bool QorvSvProjectSettings::convertVolumeText(double& value, std::string& text, Convert way, int precision) {
    const QorvSvProjectSettings* settings = getCurrent();
    if (!settings) return false;
    const int decimals = precisionOr(precision, settings->getLinearPrecision());
    if (!convertMeasure(value, text, way, *settings, Dimensions::Volume, decimals)) return false;
    // A volume left empty becomes 0, where an area or a coordinate would become unset. When
    // showing, an unset volume still gives empty text.
    if (way == Convert::ToValue) value = valueOr(value, 0.0);
    return true;
}

bool QorvSvProjectSettings::convertAreaText(double& value, std::string& text, Convert way, int precision) {
    const QorvSvProjectSettings* settings = getCurrent();
    return settings && convertMeasure(value, text, way, *settings, Dimensions::Area,
                                      precisionOr(precision, settings->getLinearPrecision()));
}

bool QorvSvProjectSettings::convertCoordinateText(double& value, std::string& text, PrecisionKind kind, Convert way,
                                                  int precision) {
    const QorvSvProjectSettings* settings = getCurrent();
    if (!settings) return false;
    // Kinds other than Coordinate and Elevation use the linear precision.
    const int decimals = kind == PrecisionKind::Coordinate  ? settings->getCoordinatePrecision()
                         : kind == PrecisionKind::Elevation ? settings->getElevationPrecision()
                                                            : settings->getLinearPrecision();
    return convertMeasure(value, text, way, *settings, Dimensions::Length, precisionOr(precision, decimals));
}

bool QorvSvProjectSettings::convertAngleText(double& value, std::string& text, PrecisionKind kind, Convert way,
                                             int precision) {
    const QorvSvProjectSettings* settings = getCurrent();
    if (!settings) return false;

    // South and west are negative, so geographic angles keep their sign.
    const bool isGeographic = kind == PrecisionKind::Latitude || kind == PrecisionKind::Longitude;
    const int decimals =
        precisionOr(precision, isGeographic ? settings->getLatLongPrecision() : settings->getAnglePrecision());
    const QorvSvAngleUnit unit = settings->getAngleUnit();
    // Only the shown text is normalized. A typed angle keeps its sign and its full turns when it
    // is converted to radians.
    return convertText(
        value, text, way,
        [&](double radians) {
            // An ordinary angle of -π/2 radians is shown as 270 degrees, a latitude of the same
            // value as -90.
            return formatAngleDmsText(isGeographic ? radians : normalizeAngle0To2Pi(radians), unit, decimals,
                                      AngleForm::Packed);
        },
        [&](double typed) { return angleInUnitToRadians(typed, unit); });
}

// Never fails and needs no current settings. Any text but the exact True wording reads as false.
bool QorvSvProjectSettings::convertBooleanText(bool& flag, std::string& text, Convert way) {
    if (way == Convert::ToText)
        text = loadText(flag ? Text::True : Text::False);
    else
        flag = text == loadText(Text::True);
    return true;
}

// The value is a ratio and the text a percentage: 0.125 shows as 12.5, and typing 12.5 gives
// 0.125. Unset and malformed input follow convertText.
bool formatPercentValue(double& ratio, std::string& text, Convert way) {
    return convertText(
        ratio, text, way, [](double value) { return decimal(value * 100, 2); },
        [](double percent) { return percent / 100; });
}

}  // namespace qorv
