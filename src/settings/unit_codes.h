#pragma once

#include <cstdint>

// The units a user works in. Their numbers are stored in projects and equipment databases.

namespace qorv {

enum class QorvSvDistanceUnit : std::int32_t { Foot = 1, Meter = 2, UsSurveyFoot = 3 };

enum class QorvSvAngleUnit : std::int32_t {
    Dms = 1,  ///< Degrees, minutes and seconds, packed as DDD.MMSS.
    Grads = 2,
    DecimalDegrees = 3,
    Mils = 4,
    Radians = 5,
};

constexpr bool isKnownChoice(QorvSvDistanceUnit unit) {
    return unit >= QorvSvDistanceUnit::Foot && unit <= QorvSvDistanceUnit::UsSurveyFoot;
}
constexpr bool isKnownChoice(QorvSvAngleUnit unit) {
    return unit >= QorvSvAngleUnit::Dms && unit <= QorvSvAngleUnit::Radians;
}

enum class QorvSvPressureUnit : std::int32_t { InchesOfMercury = 1, MillimetersOfMercury = 2, Millibars = 3 };

enum class QorvSvTemperatureUnit : std::int32_t { Fahrenheit = 1, Celsius = 2, Kelvin = 3 };

}  // namespace qorv
