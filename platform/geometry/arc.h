#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "geometry/line.h"
#include "geometry/point.h"

namespace qorv {

/// A circular arc of the plane, kept as its ends and its bulge so that the ends stay exact at any grid coordinate.
///
/// The bulge is the tangent of a quarter of the included angle, positive counter-clockwise. With a bulge of 0 the arc
/// is its chord: everything works but the centre, the radius and the circle. Fractions run along the arc from 0 to 1.
struct Arc2d {
    Point2d start;
    Point2d end;
    double bulge = 0;

    /// From `start` over `middle` to `end`; empty when the points are collinear or two coincide.
    static std::optional<Arc2d> through(Point2d start, Point2d middle, Point2d end);

    bool isStraight() const;
    bool isClockwise() const { return bulge < 0; }
    /// The included angle, negative for a clockwise arc.
    double sweep() const;
    double chord() const { return (end - start).length(); }
    double length() const;
    double radius() const;
    Point2d centre() const;
    Circle2d circle() const { return {centre(), radius()}; }
    /// The area between the chord and the arc, negative for a clockwise arc.
    double segmentArea() const;

    Point2d pointAt(double fraction) const;
    /// The unit direction of travel.
    Vector2d tangentAt(double fraction) const;
    /// Where the perpendicular from `point` meets the arc or its extension beyond the nearer end.
    double fractionOf(Point2d point) const;
    Point2d closestPoint(Point2d point) const;

    /// The two pieces that meet at `point`, which is taken to lie on the arc.
    std::pair<Arc2d, Arc2d> splitAt(Point2d point) const;
    Arc2d reversed() const { return {end, start, -bulge}; }
    /// The rest of the circle: the same ends, turning the other way.
    Arc2d complement() const { return {start, end, -1 / bulge}; }

    /// The number of equal chords that stay within `deviation` of the arc; 1 when `deviation` is not positive.
    int chordsWithin(double deviation) const;
    /// The ends of those chords, `start` and `end` included.
    std::vector<Point2d> sample(double deviation) const;
};

/// The bulge of an arc that turns by `sweep` radians, positive counter-clockwise.
double bulgeOfSweep(double sweep);

/// Where the full circles or endless lines of two arcs meet.
std::vector<Point2d> intersectExtended(const Arc2d& a, const Arc2d& b);

}  // namespace qorv
