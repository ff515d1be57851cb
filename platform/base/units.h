#pragma once

#include <cstdint>
#include <optional>

namespace qorv {

/// The host's unit codes. They are not the survey module's `QorvSvDistanceUnit` codes: only the metre coincides.
enum class HostUnit : std::int32_t {
    None = 0,
    Meter = 2,
    Kilometer = 20,
    Decimeter = 23,
    Centimeter = 24,
    Millimeter = 25,
    Foot = 30,
    Inch = 31,
    Yard = 33,
    Mile = 44,
    UsSurveyFoot = 54,
    SquareMeter = 55,
    SquareFoot = 56,
    CubicMeter = 96,
    CubicFoot = 130,
    UsSurveyInch = 334,
};

/// The host numbers its units from 0 to this; the program understands those named above.
inline constexpr std::int32_t kLastHostUnitCode = 345;

/// Whether `unit` is a code of the host's at all: a stored code outside them is refused.
constexpr bool isKnownChoice(HostUnit unit) {
    return static_cast<std::int32_t>(unit) >= 0 && static_cast<std::int32_t>(unit) <= kLastHostUnitCode;
}

inline constexpr double kMetersPerUsSurveyFoot = 1200.0 / 3937.0;

/// The length of one `unit` in metres; nothing when it is not a unit of length.
std::optional<double> metersPerUnit(HostUnit unit);

/// `value` in the unit `to`; unchanged when the two units do not measure the same thing.
double convertUnit(double value, HostUnit from, HostUnit to);

}  // namespace qorv
