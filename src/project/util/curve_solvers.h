#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "geometry/point.h"

// Solvers for curve work. Angles are directions, counter-clockwise from east; offsets are positive to the right.

namespace qorv {

/// A function of one variable; empty where it has no value.
using Integrand = std::function<std::optional<double>(double)>;

/// Simpson's rule, refined until two estimates agree within `tolerance` or more than `mostIntervals` would be needed.
/// Empty when the integrand fails.
std::optional<double> integrateSimpson(const Integrand& f, double tolerance, int mostIntervals, double from, double to);

/// The length of an ellipse's arc per unit of `v`, where `v` runs along the semi-axis `q` and `p` is the other one.
std::optional<double> ellipseArcIntegrand(double v, double p, double q);
/// The perimeter, both sides together, of an ellipse from one end of its axis `length` to `distance` along that axis.
std::optional<double> solveCurve(double width, double length, double distance);

/// What an equation answers for an abscissa.
struct EquationValue {
    enum class Kind { Value, TryInstead, Failure };
    Kind kind = Kind::Failure;
    double number = 0;  ///< The value, or the abscissa to try instead.
};
using Equation = std::function<EquationValue(double)>;

/// The x near `start` at which `f` is within `tolerance` of `target`, found along circles through the last three
/// estimates.
std::optional<double> solveByCircleFit(const Equation& f, double tolerance, double start, double step, double target,
                                       int mostIterations);

/// Empty when the points are collinear or two coincide.
std::optional<Point2d> arcCentreFrom3Points(Point2d a, Point2d b, Point2d c);

/// None, one (within 1e-6 of touching) or two points, the one farther along the line first.
std::vector<Point2d> intersectOffsetLineCircle(Point2d centre, double radius, Point2d point, double direction,
                                               double offset);
/// None, one (within 1e-6 of touching) or two points, the one to the right of the line from `centre1` to `centre2`
/// first.
std::vector<Point2d> intersectCircles(Point2d centre1, double radius1, Point2d centre2, double radius2);
/// Where the parallels to AB and CD meet, provided that is abreast of both segments.
std::optional<Point2d> intersectOffsetSegments(Point2d a, Point2d b, double offset1, Point2d c, Point2d d,
                                               double offset2);
/// True when the foot of the perpendicular from `point` lies between `a` and `b`, within 1e-6.
bool projectsOntoSegment(Point2d a, Point2d b, Point2d point);

/// Carries `point` from a frame at `from` into one at `to`, turning it clockwise by `angle`.
Point2d rotateTranslatePoint(Point2d point, Point2d from, Point2d to, double angle);
/// The inverse of `rotateTranslatePoint` with the same arguments.
Point2d translateRotatePoint(Point2d point, Point2d from, Point2d to, double angle);
/// The vector from `origin` to `point`, turned counter-clockwise.
Vector2d rotateRelativeToPoint(Point2d origin, double angle, Point2d point);

}  // namespace qorv
