#pragma once

#include "geometry/point.h"

namespace qorv {

/// Stands for a missing coordinate, elevation, angle or distance, in memory and in every table.
inline constexpr double kSvUnsetValue = -1e20;

inline constexpr Point2d kNullPoint2d{kSvUnsetValue, kSvUnsetValue};
inline constexpr Point3d kNullPoint3d{kSvUnsetValue, kSvUnsetValue, kSvUnsetValue};

constexpr bool isSet(double value) {
    return value != kSvUnsetValue;
}
constexpr bool isUnset(double value) {
    return value == kSvUnsetValue;
}
constexpr double valueOr(double value, double fallback) {
    return isSet(value) ? value : fallback;
}

/// True when both easting and northing are set.
constexpr bool hasPlanPosition(Point2d point) {
    return isSet(point.x) && isSet(point.y);
}
constexpr bool hasPlanPosition(Point3d point) {
    return hasPlanPosition(point.plan());
}

constexpr Point3d point2dTo3dNoElevation(Point2d point) {
    return atElevation(point, kSvUnsetValue);
}

}  // namespace qorv
