/*
 * Writes the columns of an observation record for the change log. The Data and Std columns have no
 * fixed meaning: the bits in the sibling columns ObservationType and Mask decide whether a number
 * is an angle, a distance, a coordinate or a part of an error ellipse. The entry point therefore
 * first makes sure that both siblings are there, then lets formatByRules pick the function from
 * the table. Those functions test the bits in order, and the first match decides both the format
 * and the label.
 */
#include "app/display_names.h"
#include "network/observation_record.h"
#include "project/util/angles.h"
#include "settings/field_formatters.h"
#include "settings/field_rules.h"
#include "settings/weather_units.h"
#include "texts/change_log.h"
#include "texts/names.h"

namespace qorv {
namespace {

using namespace field_rules;

// Reads the type column of the same record, not the value being written; one shared bit is enough
// for true.
bool has(const Field& field, ObservationType bit) {
    return field.sibling("ObservationType") & static_cast<std::uint32_t>(bit);
}

// The overload for roles looks in Mask instead. The enum type of the argument chooses the column,
// so a bit cannot be tested against the wrong one.
bool has(const Field& field, ObservationRole bit) {
    return field.sibling("Mask") & static_cast<std::uint32_t>(bit);
}

// A zero gives empty text rather than "0", so that it is not taken for a point number.
std::string pointReference(const Field& field) {
    return field.value == 0 ? std::string() : field.plain();
}

std::string data0(const Field& field) {
    // This role is tested before the type bits because it changes what the column holds: a
    // northing, which must not be written as an angle.
    if (has(field, ObservationRole::PlanCoordinates)) return labelled(coordinate(field), Text::HoldsNorthing);

    std::string text = angle(field);
    std::string quadrantName;
    if (has(field, ObservationType::Bearing)) {
        constexpr ResourceText kQuadrants[] = {Text::BearingNortheast, Text::BearingSoutheast, Text::BearingSouthwest,
                                               Text::BearingNorthwest};
        // The quadrants are numbered from 1 and the names lie in clockwise order from northeast,
        // so quadrant 2 takes index 1, the southeast name. The angle shown is then the bearing
        // within the quadrant, not the stored azimuth.
        const auto [quadrant, bearing] = azimuthToQuadrantBearing(field.value);
        text = field.units.angle(bearing);
        quadrantName = loadText(kQuadrants[static_cast<int>(quadrant) - 1]);
    }

    if (has(field, ObservationType::Angle)) return labelled(text, Text::Angle);
    if (has(field, ObservationType::Deflection)) return labelled(text, Text::Deflection);
    if (has(field, ObservationType::Face1)) return labelled(text, Text::Face1);
    if (has(field, ObservationType::Face2)) return labelled(text, Text::Face2);
    if (has(field, ObservationType::Azimuth)) return labelled(text, Text::Azimuth);
    // Reached when none of the five types above is set. The label is the quadrant for a bearing,
    // and empty for a direction of no listed type.
    return labelled(text, quadrantName);
}

std::string data1(const Field& field) {
    if (has(field, ObservationRole::PlanCoordinates)) return labelled(coordinate(field), Text::HoldsEasting);
    // With this role the column holds no distance, so it is written plain, without a unit or a
    // label, even if a distance bit is set too.
    if (has(field, ObservationRole::DirectionReference)) return field.plain();
    if (has(field, ObservationType::SlopeDistance)) return labelled(length(field), Text::Slope);
    if (has(field, ObservationType::HorizontalDistance)) return labelled(length(field), Text::Horizontal);
    // No bit claims the value, yet it is still written, labelled as none, so the report does not
    // hide it.
    return labelled(field.plain(), Text::None);
}

// Follows the order of data1: roles first, then types. A vertical distance takes the elevation
// format, not that of lengths, so its decimals agree with the heights it is compared with.
std::string data2(const Field& field) {
    if (has(field, ObservationRole::Elevation)) return labelled(elevation(field), Text::Elevation);
    if (has(field, ObservationRole::DirectionReference)) return field.plain();
    if (has(field, ObservationType::VerticalAngle)) return labelled(angle(field), Text::VerticalAngle);
    if (has(field, ObservationType::VerticalDistance)) return labelled(elevation(field), Text::VerticalDistance);
    return labelled(field.plain(), Text::None);
}

std::string data3(const Field& field) {
    // Both roles use only the columns before this one for labelled values, so here they leave a
    // plain number.
    if (has(field, ObservationRole::DirectionReference) || has(field, ObservationRole::PlanCoordinates))
        return field.plain();
    if (has(field, ObservationType::TargetHeight)) return labelled(length(field), Text::Prism);
    if (has(field, ObservationType::Stadia)) return labelled(length(field), Text::Stadia);
    return labelled(field.plain(), Text::None);
}

// A reference parameter needs an object with static storage, which lets each axis label make its
// own function for the table. The ten decimals are fixed and do not follow the project's
// precision.
template <const ResourceText& name>
std::string ellipseAxis(const Field& field) {
    constexpr int kDecimals = 10;
    return labelled(field.units.distance(field.value, kDecimals), name);
}

std::string ellipseAzimuth(const Field& field) {
    return labelled(angle(field), Text::HoldsMajorAxisAzimuth);
}

// Only two names are used: integer 0 gives the first and any other integer the second.
std::string ellipseConfidence(const Field& field) {
    return labelled(nameAt(getConfidenceIntervalDisplayNames(), field.integer() == 0 ? 0 : 1), Text::HoldsConfidence);
}

/// An adjusted position keeps its error ellipse in the columns of the standard errors.
template <auto ellipsePart>
std::string standardError(const Field& field) {
    constexpr int kDecimals = 8;
    // Both conditions count: a control point with the CoordinateSource bit keeps plain standard
    // errors. Where the ellipse applies, Std0 to Std3 hold the semi-major axis, the semi-minor
    // axis, the azimuth of the major axis and the confidence.
    const bool holdsEllipse = has(field, ObservationRole::CoordinateSource) && !has(field, ObservationRole::Control);
    return holdsEllipse ? ellipsePart(field) : decimal(field.value, kDecimals);
}

// A factor near 1 differs only in its late digits: a change of 1e-9 shows at 12 decimals and would
// be lost at 8.
std::string scaleFactor(const Field& field) {
    constexpr int kDecimals = 12;
    return decimal(field.value, kDecimals);
}

// Expects a value already converted to `unit`; it only rounds and labels.
std::string weather(double value, ResourceText unit) {
    return labelled(decimal(value, 2), unit);
}

// The scale and the name come from the same entry, so the number and its label cannot disagree
// when the project's unit changes.
std::string temperature(const Field& field) {
    const auto& unit = weatherUnitOf(field.units.temperatureUnit);
    return weather(unit.scale.fromStored(field.value), unit.name);
}

std::string pressure(const Field& field) {
    const auto& unit = weatherUnitOf(field.units.pressureUnit);
    return weather(unit.scale.fromStored(field.value), unit.name);
}

constexpr FieldRule kRules[] = {
    {"BacksightPoint", pointReference},
    {"StationPoint", pointReference},
    {"Point", pointReference},
    {"Data0", data0},
    {"Data1", data1},
    {"Data2", data2},
    {"Data3", data3},
    {"Std0", standardError<ellipseAxis<Text::HoldsSemiMajorAxis>>},
    {"Std1", standardError<ellipseAxis<Text::HoldsSemiMinorAxis>>},
    {"Std2", standardError<ellipseAzimuth>},
    {"Std3", standardError<ellipseConfidence>},
    {"Mask", hexadecimal},
    {"ObservationType", hexadecimal},
    {"ScaleFactor", scaleFactor},
    {"CorrectionTemperature", temperature},
    {"CorrectionPressure", pressure},
    {"EquipmentPrismOffset", length},
    {"EquipmentPrismConstant", length},
};

}  // namespace

std::string QorvSvObservationFieldFormatter::format(const QorvSvLoggerFieldPairCollection* record,
                                                    std::string_view field, const SqlValue& value) const {
    // Without both numbers the bits cannot be tested, so every field is written plain, even one
    // such as ScaleFactor whose rule does not need them.
    if (!hasNumbers(record, {"ObservationType", "Mask"})) return plainFieldText(value);
    return formatByRules(kRules, record, field, value);
}

}  // namespace qorv
