#include "settings/weather_units.h"

#include <cmath>

#include <fmt/format.h>

namespace qorv {

WeatherLimits typedLimits(WeatherScale scale, double least, double most) {
    const double steps = std::pow(10.0, kWeatherDecimals);
    const auto inward = [&](double stored, int direction) {
        const double reading = scale.fromStored(stored) * steps;
        // A limit that falls on a step, such as 70 °C in kelvin, is that step, whatever the last bit of its sum.
        const double nearest = std::round(reading);
        double whole = std::abs(reading - nearest) < 1e-6 ? nearest
                       : direction > 0                    ? std::ceil(reading)
                                                          : std::floor(reading);
        // Divided rather than multiplied by the step, a limit is the very number that typing it gives, and is taken
        // or refused as that is.
        const auto taken = [&](double value) {
            const double back = scale.toStored(value);
            return back >= least && back <= most;
        };
        for (int nudge = 0; !taken(whole / steps) && nudge < 4; ++nudge) whole += direction;
        return whole / steps;
    };
    return {inward(least, 1), inward(most, -1)};
}

std::string formatWeatherLimit(double limit) {
    std::string text = fmt::format("{:.{}f}", limit, kWeatherDecimals);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) text.pop_back();
    return text == "-0" ? "0" : text;
}

}  // namespace qorv
