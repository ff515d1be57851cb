#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "settings/unit_codes.h"
#include "texts/change_log.h"
#include "texts/names.h"

// The weather is stored in degrees Celsius and millimetres of mercury, and typed and shown in the units of the
// settings `TemperatureUnit` and `PressureUnit`. Each unit's factor is given here once: the options convert with it,
// the reports show with it, and the field book writes what it stored.

namespace qorv {

/// A unit whose readings are `stored * factor + offset`.
struct WeatherScale {
    double factor = 1;
    double offset = 0;

    constexpr double fromStored(double stored) const { return stored * factor + offset; }
    constexpr double toStored(double reading) const { return (reading - offset) / factor; }
};

template <class Code>
struct WeatherUnit {
    Code code;
    WeatherScale scale;
    /// What a report writes after a value.
    ResourceText name;
    /// What a message writes after a value that is typed in it.
    std::string_view symbol;
};

/// The first is the imperial unit, which an unknown code counts as.
inline constexpr WeatherUnit<QorvSvTemperatureUnit> kTemperatureUnits[] = {
    {QorvSvTemperatureUnit::Fahrenheit, {.factor = 1.8, .offset = 32}, Text::InFahrenheit, "°F"},
    {QorvSvTemperatureUnit::Celsius, {}, Text::InCelsius, "°C"},
    {QorvSvTemperatureUnit::Kelvin, {.offset = 273.15}, Text::InKelvin, "K"},
};

/// The standard atmosphere, 760 mmHg, is taken as 29.92 inHg and 1013.2 hPa (millibars), as the stored pressure 760
/// shows. So 1 mmHg is 1.333158 hPa here, where its definition gives 1.333224: a pressure typed in hPa is kept 0.005%
/// high, some 0.014 ppm of the atmospheric correction at 760 mmHg and 20 °C, under 0.02 ppm in any survey's weather. A
/// constant given for hPa is turned into one for mmHg by the same factor.
inline constexpr double kStandardAtmosphere = 760;
inline constexpr WeatherUnit<QorvSvPressureUnit> kPressureUnits[] = {
    {QorvSvPressureUnit::InchesOfMercury, {.factor = 29.92 / kStandardAtmosphere}, Text::InchesOfMercury, "inHg"},
    {QorvSvPressureUnit::MillimetersOfMercury, {}, Text::InMillimetersOfMercury, "mmHg"},
    {QorvSvPressureUnit::Millibars, {.factor = 1013.2 / kStandardAtmosphere}, Text::InMillibars, "hPa"},
};

template <class Code, std::size_t Count>
constexpr const WeatherUnit<Code>& findWeatherUnit(const WeatherUnit<Code> (&units)[Count], Code code) {
    const auto* found =
        std::find_if(std::begin(units), std::end(units), [&](const auto& unit) { return unit.code == code; });
    return found == std::end(units) ? units[0] : *found;
}

constexpr const WeatherUnit<QorvSvTemperatureUnit>& weatherUnitOf(QorvSvTemperatureUnit unit) {
    return findWeatherUnit(kTemperatureUnits, unit);
}

constexpr const WeatherUnit<QorvSvPressureUnit>& weatherUnitOf(QorvSvPressureUnit unit) {
    return findWeatherUnit(kPressureUnits, unit);
}

constexpr WeatherScale scaleOf(QorvSvTemperatureUnit unit) {
    return weatherUnitOf(unit).scale;
}

constexpr WeatherScale scaleOf(QorvSvPressureUnit unit) {
    return weatherUnitOf(unit).scale;
}

/// The readings in a unit that the stored values from `least` to `most` give, to `kWeatherDecimals` places, each
/// rounded toward the inside so that what is said of either end is taken when it is typed.
inline constexpr int kWeatherDecimals = 2;
struct WeatherLimits {
    double least = 0;
    double most = 0;
};
WeatherLimits typedLimits(WeatherScale scale, double least, double most);
/// A limit as a message and the documents write it: "9.85", "250", "-94".
std::string formatWeatherLimit(double limit);

}  // namespace qorv
