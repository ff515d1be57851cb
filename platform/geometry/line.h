#pragma once

#include <optional>
#include <vector>

#include "geometry/point.h"

namespace qorv {

/// The straight piece between two points of the plane, which also stands for the endless line through them.
/// A fraction is 0 at `start` and 1 at `end`; values outside that range lie on the extension.
struct Segment2d {
    Point2d start;
    Point2d end;

    double length() const { return (end - start).length(); }
    /// A unit vector; zero when the ends coincide.
    Vector2d direction() const { return (end - start).normalized(); }
    Point2d pointAt(double fraction) const { return start + (end - start) * fraction; }
    /// Where the perpendicular from `point` meets the endless line; 0 when the ends coincide.
    double fractionOf(Point2d point) const;
    Point2d footOf(Point2d point) const { return pointAt(fractionOf(point)); }
    /// The distance from the endless line, positive to its right.
    double offsetOf(Point2d point) const { return (point - start).cross(direction()); }
};

/// The straight piece between two points of space, with fractions as for `Segment2d`.
struct Segment3d {
    Point3d start;
    Point3d end;

    double length() const { return (end - start).length(); }
    Point3d pointAt(double fraction) const { return start + (end - start) * fraction; }
    double fractionOf(Point3d point) const;
    Point3d closestPoint(Point3d point) const;
};

struct Plane {
    Point3d origin;
    Vector3d normal{0, 0, 1};

    /// Positive on the side that the normal points to.
    double signedDistanceTo(Point3d point) const { return (point - origin).dot(normal.normalized()); }
    Point3d project(Point3d point) const { return point - normal.normalized() * signedDistanceTo(point); }
};

struct Circle2d {
    Point2d centre;
    double radius = 0;
};

/// Where two endless lines meet; empty when they are parallel or one has no direction.
std::optional<Point2d> intersect(const Segment2d& a, const Segment2d& b);
/// Where an endless line meets a circle, in the line's direction: none, one or two points.
std::vector<Point2d> intersect(const Segment2d& line, const Circle2d& circle);
/// Where two circles meet: none (also when concentric), one or two points.
std::vector<Point2d> intersect(const Circle2d& a, const Circle2d& b);

/// True when neither vector is zero and both point the same way.
bool isSameDirection(Vector2d a, Vector2d b, double tolerance = kTolerance);

/// The turn from `from` to `to` in [-pi, pi], positive counter-clockwise; 0 when either is zero.
double turnBetween(Vector2d from, Vector2d to);

}  // namespace qorv
