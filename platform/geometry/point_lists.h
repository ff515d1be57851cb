#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "geometry/point.h"

namespace qorv::QorvGeUtils {

/// True when the two lie within `tolerance` of each other.
bool fuzzyEqual(double a, double b, double tolerance = kTolerance);
bool fuzzyEqual(Point2d a, Point2d b, double tolerance = kTolerance);
bool fuzzyEqual(Point3d a, Point3d b, double tolerance = kTolerance);

/// The centre of the area that the corners enclose in plan; the first corner may be repeated at the end. Its elevation
/// is that of the corners' plane when they have one. Empty when they enclose nothing.
std::optional<Point3d> polygonCentroid(std::span<const Point3d> corners);

/// The index i of the piece from point i to point i + 1 that is nearest to `point`. Empty with fewer than two points.
std::optional<std::size_t> getClosestSegment(std::span<const Point3d> points, Point3d point);

}  // namespace qorv::QorvGeUtils
