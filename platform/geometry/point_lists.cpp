/*
 * Compares numbers and points within a tolerance, finds the plan centroid of a polygon, and finds
 * the piece of a chain nearest to a point, each from its arguments alone.
 */
#include "geometry/point_lists.h"

#include <cmath>
#include <limits>

#include "geometry/line.h"

namespace qorv::QorvGeUtils {

bool fuzzyEqual(double a, double b, double tolerance) {
    return std::abs(a - b) <= tolerance;
}

bool fuzzyEqual(Point2d a, Point2d b, double tolerance) {
    return (a - b).length() <= tolerance;
}

bool fuzzyEqual(Point3d a, Point3d b, double tolerance) {
    return (a - b).length() <= tolerance;
}

std::optional<Point3d> polygonCentroid(std::span<const Point3d> corners) {
    double doubleArea = 0;
    Vector3d moment{};
    for (std::size_t i = 2; i < corners.size(); ++i) {
        const Vector3d a = corners[i - 1] - corners.front();
        const Vector3d b = corners[i] - corners.front();
        // Twice the signed plan area of the triangle at the first corner, so that triangles
        // outside a concave outline subtract. A repeated first corner gives a zero b and weighs
        // nothing.
        const double weight = a.cross(b).z;
        doubleArea += weight;
        moment = moment + (a + b) * weight;
    }
    // Written as a negation so that a NaN area is refused too.
    if (!(std::abs(doubleArea) > kTolerance)) return std::nullopt;
    return corners.front() + moment * (1 / (3 * doubleArea));
}

std::optional<std::size_t> getClosestSegment(std::span<const Point3d> points, Point3d point) {
    std::optional<std::size_t> closest;
    double shortest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double gap = (Segment3d{points[i], points[i + 1]}.closestPoint(point) - point).length();
        // Strictly less, so of equally near pieces, as at a shared vertex, the first one wins.
        if (gap < shortest) {
            shortest = gap;
            closest = i;
        }
    }
    return closest;
}

}  // namespace qorv::QorvGeUtils
