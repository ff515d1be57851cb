#include "app/display_names.h"
#include "project/util/angles.h"
#include "settings/field_formatters.h"
#include "settings/field_rules.h"
#include "settings/weather_units.h"
#include "texts/change_log.h"
#include "texts/names.h"

namespace qorv {
namespace {

using namespace field_rules;

/// The bits of the column ObservationType that say what the data hold.
enum class TypeBit : std::uint32_t {
    Angle = 0x1,
    HorizontalDistance = 0x2,
    Azimuth = 0x4,
    SlopeDistance = 0x40,
    VerticalDistance = 0x80,
    VerticalAngle = 0x100,
    Face1 = 0x200,
    Face2 = 0x400,
    Deflection = 0x1000,
    Bearing = 0x2000,
    Prism = 0x4000,
    Stadia = 0x20000,
};

/// Likewise of the column Mask.
enum class MaskBit : std::uint32_t {
    Control = 0x1,
    Coordinates = 0x4,
    Elevation = 0x8,
    Direction = 0x400,
    CoordinateSource = 0x800
};

bool has(const Field& field, TypeBit bit) {
    return field.sibling("ObservationType") & static_cast<std::uint32_t>(bit);
}

bool has(const Field& field, MaskBit bit) {
    return field.sibling("Mask") & static_cast<std::uint32_t>(bit);
}

std::string pointReference(const Field& field) {
    return field.value == 0 ? std::string() : field.plain();
}

std::string data0(const Field& field) {
    if (has(field, MaskBit::Coordinates)) return labelled(coordinate(field), Text::HoldsNorthing);

    std::string text = angle(field);
    std::string quadrantName;
    if (has(field, TypeBit::Bearing)) {
        constexpr ResourceText kQuadrants[] = {Text::BearingNortheast, Text::BearingSoutheast, Text::BearingSouthwest,
                                               Text::BearingNorthwest};
        const auto [quadrant, bearing] = azimuthToQuadrantBearing(field.value);
        text = field.units.angle(bearing);
        quadrantName = loadText(kQuadrants[static_cast<int>(quadrant) - 1]);
    }

    if (has(field, TypeBit::Angle)) return labelled(text, Text::Angle);
    if (has(field, TypeBit::Deflection)) return labelled(text, Text::Deflection);
    if (has(field, TypeBit::Face1)) return labelled(text, Text::Face1);
    if (has(field, TypeBit::Face2)) return labelled(text, Text::Face2);
    if (has(field, TypeBit::Azimuth)) return labelled(text, Text::Azimuth);
    return labelled(text, quadrantName);
}

std::string data1(const Field& field) {
    if (has(field, MaskBit::Coordinates)) return labelled(coordinate(field), Text::HoldsEasting);
    if (has(field, MaskBit::Direction)) return field.plain();
    if (has(field, TypeBit::SlopeDistance)) return labelled(length(field), Text::Slope);
    if (has(field, TypeBit::HorizontalDistance)) return labelled(length(field), Text::Horizontal);
    return labelled(field.plain(), Text::None);
}

std::string data2(const Field& field) {
    if (has(field, MaskBit::Elevation)) return labelled(elevation(field), Text::Elevation);
    if (has(field, MaskBit::Direction)) return field.plain();
    if (has(field, TypeBit::VerticalAngle)) return labelled(angle(field), Text::VerticalAngle);
    if (has(field, TypeBit::VerticalDistance)) return labelled(elevation(field), Text::VerticalDistance);
    return labelled(field.plain(), Text::None);
}

std::string data3(const Field& field) {
    if (has(field, MaskBit::Direction) || has(field, MaskBit::Coordinates)) return field.plain();
    if (has(field, TypeBit::Prism)) return labelled(length(field), Text::Prism);
    if (has(field, TypeBit::Stadia)) return labelled(length(field), Text::Stadia);
    return labelled(field.plain(), Text::None);
}

template <const ResourceText& name>
std::string ellipseAxis(const Field& field) {
    constexpr int kDecimals = 10;
    return labelled(field.units.distance(field.value, kDecimals), name);
}

std::string ellipseAzimuth(const Field& field) {
    return labelled(angle(field), Text::HoldsMajorAxisAzimuth);
}

std::string ellipseConfidence(const Field& field) {
    return labelled(nameAt(getConfidenceIntervalDisplayNames(), field.integer() == 0 ? 0 : 1), Text::HoldsConfidence);
}

/// An adjusted position keeps its error ellipse in the columns of the standard errors.
template <auto ellipsePart>
std::string standardError(const Field& field) {
    constexpr int kDecimals = 8;
    const bool holdsEllipse = has(field, MaskBit::CoordinateSource) && !has(field, MaskBit::Control);
    return holdsEllipse ? ellipsePart(field) : decimal(field.value, kDecimals);
}

std::string scaleFactor(const Field& field) {
    constexpr int kDecimals = 12;
    return decimal(field.value, kDecimals);
}

std::string weather(double value, ResourceText unit) {
    return labelled(decimal(value, 2), unit);
}

std::string temperature(const Field& field) {
    const double reading = scaleOf(field.units.temperatureUnit).fromStored(field.value);
    switch (field.units.temperatureUnit) {
    case QorvSvTemperatureUnit::Celsius: return weather(reading, Text::InCelsius);
    case QorvSvTemperatureUnit::Kelvin: return weather(reading, Text::InKelvin);
    default: return weather(reading, Text::InFahrenheit);
    }
}

std::string pressure(const Field& field) {
    const double reading = scaleOf(field.units.pressureUnit).fromStored(field.value);
    switch (field.units.pressureUnit) {
    case QorvSvPressureUnit::MillimetersOfMercury: return weather(reading, Text::InMillimetersOfMercury);
    case QorvSvPressureUnit::Millibars: return weather(reading, Text::InMillibars);
    default: return weather(reading, Text::InchesOfMercury);
    }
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
    if (!hasNumbers(record, {"ObservationType", "Mask"})) return plainFieldText(value);
    return formatByRules(kRules, record, field, value);
}

}  // namespace qorv
