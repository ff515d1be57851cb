#include "base/units.h"

namespace qorv {
namespace {

struct Measure {
    int dimension;  ///< 1 length, 2 area, 3 volume; 0 for an unknown unit.
    double size;    ///< In metres to that power.
};

Measure measureOf(HostUnit unit) {
    using enum HostUnit;
    switch (unit) {
    case Meter: return {1, 1};
    case Kilometer: return {1, 1000};
    case Decimeter: return {1, 0.1};
    case Centimeter: return {1, 0.01};
    case Millimeter: return {1, 0.001};
    case Foot: return {1, kMetersPerFoot};
    case Inch: return {1, 0.0254};
    case Yard: return {1, 0.9144};
    case Mile: return {1, 1609.344};
    case UsSurveyFoot: return {1, kMetersPerUsSurveyFoot};
    case UsSurveyInch: return {1, kMetersPerUsSurveyFoot / 12};
    case SquareMeter: return {2, 1};
    case SquareFoot: return {2, kMetersPerFoot * kMetersPerFoot};
    case CubicMeter: return {3, 1};
    case CubicFoot: return {3, kMetersPerFoot * kMetersPerFoot * kMetersPerFoot};
    case None: break;
    }
    return {0, 1};
}

}  // namespace

std::optional<double> metersPerUnit(HostUnit unit) {
    const Measure measure = measureOf(unit);
    return measure.dimension == 1 ? std::optional(measure.size) : std::nullopt;
}

double convertUnit(double value, HostUnit from, HostUnit to) {
    const Measure source = measureOf(from);
    const Measure target = measureOf(to);
    return from == to || source.dimension != target.dimension ? value : value * source.size / target.size;
}

}  // namespace qorv
