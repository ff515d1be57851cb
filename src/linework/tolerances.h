#pragma once

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "geometry/point.h"
#include "project/util/unset.h"

// A grid coordinate of some millions is rounded to about 1e-9, so linework judges shapes well above that. The same
// shots then give the same figure wherever the site lies and whichever way it faces.

namespace qorv {

inline constexpr double kLwPositionTolerance = 1e-7;
/// The sine of the angle below which two directions are parallel.
inline constexpr double kLwDirectionTolerance = 1e-8;

/// Whether a figure can keep a vertex there: a code that would place one beyond the coordinates that a project keeps
/// cannot be used, as one of a length beyond any survey cannot. An unset elevation is kept.
inline bool isKeptPlace(Point2d place) {
    return std::abs(place.x) <= kLargestMeasure && std::abs(place.y) <= kLargestMeasure;
}
inline bool isKeptPlace(Point3d place) {
    return isKeptPlace(place.plan()) && (isUnset(place.z) || std::abs(place.z) <= kLargestMeasure);
}

inline bool coincide(Point2d a, Point2d b) {
    return a.isEqualTo(b, kLwPositionTolerance);
}

/// True also for opposite directions, and when either vector is zero.
inline bool areParallel(Vector2d a, Vector2d b) {
    return std::abs(a.normalized().cross(b.normalized())) <= kLwDirectionTolerance;
}

/// True in whatever order the points lie on their line, and when two of them coincide.
inline bool areCollinear(Point2d a, Point2d b, Point2d c) {
    const double longestSide = std::max({a.distanceTo(b), b.distanceTo(c), c.distanceTo(a)});
    return std::abs((b - a).cross(c - a)) <= kLwPositionTolerance * longestSide;
}

}  // namespace qorv
