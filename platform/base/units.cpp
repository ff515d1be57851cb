#include "base/units.h"

#include <cmath>

namespace qorv {
namespace {

/// A unit's size as the exact fraction that defines it, so that a foot is twelve inches to the last bit.
struct Measure {
    int dimension;           ///< 1 length, 2 area, 3 volume; 0 for an unknown unit.
    std::int64_t numerator;  ///< In metres to that power.
    std::int64_t denominator;
};

Measure measureOf(HostUnit unit) {
    using enum HostUnit;
    switch (unit) {
    case Meter: return {1, 1, 1};
    case Kilometer: return {1, 1000, 1};
    case Decimeter: return {1, 1, 10};
    case Centimeter: return {1, 1, 100};
    case Millimeter: return {1, 1, 1000};
    case Foot: return {1, 3048, 10000};
    case Inch: return {1, 254, 10000};
    case Yard: return {1, 9144, 10000};
    case Mile: return {1, 1609344, 1000};
    case UsSurveyFoot: return {1, 1200, 3937};
    case UsSurveyInch: return {1, 100, 3937};
    case SquareMeter: return {2, 1, 1};
    case SquareFoot: return {2, 3048 * 3048, 10000 * 10000};
    case CubicMeter: return {3, 1, 1};
    case CubicFoot: return {3, 381 * 381 * 381, 1250 * 1250 * 1250};
    case None: break;
    }
    return {0, 1, 1};
}

/// `value` times `numerator` over `denominator`, rounded once at the end but for the last addition. Both are whole
/// numbers far below 2^53, and so exact as doubles.
double scaled(double value, std::int64_t numerator, std::int64_t denominator) {
    const auto times = static_cast<double>(numerator);
    const auto by = static_cast<double>(denominator);
    const double product = value * times;
    // Near the top of the range the product alone overflows, where the result may not.
    if (!std::isfinite(product)) return value / by * times;
    const double productError = std::fma(value, times, -product);
    const double quotient = product / by;
    const double remainder = std::fma(-quotient, by, product);
    return quotient + (remainder + productError) / by;
}

}  // namespace

std::optional<double> metersPerUnit(HostUnit unit) {
    const Measure measure = measureOf(unit);
    if (measure.dimension != 1) return std::nullopt;
    return static_cast<double>(measure.numerator) / static_cast<double>(measure.denominator);
}

double convertUnit(double value, HostUnit from, HostUnit to) {
    const Measure source = measureOf(from);
    const Measure target = measureOf(to);
    if (from == to || source.dimension != target.dimension || !std::isfinite(value)) return value;
    return scaled(value, source.numerator * target.denominator, source.denominator * target.numerator);
}

}  // namespace qorv
