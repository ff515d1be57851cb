#pragma once

#include "settings/unit_codes.h"

// The weather is stored in degrees Celsius and millimetres of mercury. An unknown unit counts as the imperial one.

namespace qorv {

/// A unit whose readings are `stored * factor + offset`.
struct WeatherScale {
    double factor = 1;
    double offset = 0;

    constexpr double fromStored(double stored) const { return stored * factor + offset; }
    constexpr double toStored(double reading) const { return (reading - offset) / factor; }
};

constexpr WeatherScale scaleOf(QorvSvTemperatureUnit unit) {
    switch (unit) {
    case QorvSvTemperatureUnit::Celsius: return {};
    case QorvSvTemperatureUnit::Kelvin: return {.offset = 273.15};
    default: return {.factor = 1.8, .offset = 32};
    }
}

constexpr WeatherScale scaleOf(QorvSvPressureUnit unit) {
    constexpr double kAtmosphere = 760;
    switch (unit) {
    case QorvSvPressureUnit::MillimetersOfMercury: return {};
    case QorvSvPressureUnit::Millibars: return {.factor = 1013.2 / kAtmosphere};
    default: return {.factor = 29.92 / kAtmosphere};
    }
}

}  // namespace qorv
