#pragma once

#include <cstdint>
#include <string>

#include "settings/unit_codes.h"
#include "texts/names.h"

namespace qorv {

/// Where the distance meter sits, which decides the eccentricity correction of a slope distance.
enum class EdmMounting : std::int32_t {
    Unknown = -1,
    NoOffset = 0,    ///< It measures along the line of sight.
    OnScope = 1,     ///< It tilts with the telescope; its offset is square to the line of sight.
    NotOnScope = 2,  ///< It stands on the instrument; its offset is vertical.
};

constexpr bool isKnownChoice(EdmMounting edm) {
    return edm >= EdmMounting::Unknown && edm <= EdmMounting::NotOnScope;
}

/// Where the vertical circle reads zero.
enum class VerticalAngleType : std::int32_t {
    Unspecified = 0,  ///< Reduced like `Zenith`.
    Zenith = 1,
    Horizon = 2,
    Nadir = 3,
};

constexpr bool isKnownChoice(VerticalAngleType type) {
    return type >= VerticalAngleType::Unspecified && type <= VerticalAngleType::Nadir;
}

/// Constants and a-priori standard errors (`…Std`) of an instrument with its distance meter and prism.
/// Lengths are metres and angles radians, whatever `distanceUnit` and `angleUnit` say: those are for display.
struct SvEquipmentValues {
    static constexpr double kArcSecond = 4.848136811095359e-06;

    double prismOffset = 0;
    double prismConstant = 0;
    double edmOffset = 0;
    double edmMm = 0.005;  ///< The constant part of the standard error of a distance, in metres despite its name.
    double edmPpm = 5;     ///< The part that grows with the distance, in parts per million.
    double horizontalCollimation = 0;
    double verticalCollimation = 0;
    double carrierWaveConstant = 105.45;
    double frequencyRefractiveIndex = 287.96;
    double centerStd = 0.0015;
    double targetStd = 0.0025;
    double pointingStd = kArcSecond;
    double circleStd = 1.5 * kArcSecond;
    double prismStd = 0.001;
    double theodoliteStd = 0.001;
    double verticalCircleStd = 1.5 * kArcSecond;
    double coordinateStd = 0.001;
    double azimuthStd = 10 * kArcSecond;
    double elevationStd = 0.001;
    EdmMounting edm = EdmMounting::OnScope;
    QorvSvDistanceUnit distanceUnit = QorvSvDistanceUnit::Meter;
    QorvSvAngleUnit angleUnit = QorvSvAngleUnit::Dms;
    VerticalAngleType verticalAngleType = VerticalAngleType::Zenith;
    std::string name = loadText(Text::DefaultName);
    std::string description;
    bool tiltedPrism = true;  ///< The prism is aimed at the instrument, so that offsets need no correction.
    bool leftAngles = false;  ///< Horizontal angles are turned counter-clockwise.

    void setDefaults() { *this = {}; }

    bool operator==(const SvEquipmentValues&) const = default;
};

}  // namespace qorv
