/*
 * Projects points onto lines, intersects lines and circles, and compares directions. Both circle
 * intersections reduce to the same problem, a chord at a known distance from a centre, and share
 * one helper, so tangency is judged alike in both. Lines are treated as endless here; closestPoint
 * is the one that clamps to the piece between the ends.
 */
#include "geometry/line.h"

#include <algorithm>
#include <cmath>

namespace qorv {
namespace {

/// Curves that miss or cut each other by less than this touch. It lies above the rounding of grid coordinates.
constexpr double kTouchTolerance = 1e-8;

// Dividing the dot product by the squared length gives a fraction of the chord, not a distance:
// chord (4, 0) and offset (1, 3) give 4 / 16 = 0.25.
template <class Vector>
double projectedFraction(Vector chord, Vector toPoint) {
    const double square = chord.dot(chord);
    return square > 0 ? toPoint.dot(chord) / square : 0;
}

/// The ends of the chord that runs `along` at `distance` from the centre of a circle, given the chord's middle.
std::vector<Point2d> chordEnds(Point2d middle, Vector2d along, double distance, double radius) {
    const double depth = radius - std::abs(distance);
    if (depth < -kTouchTolerance) return {};
    if (depth <= kTouchTolerance) return {middle};
    // Half the chord is the root of radius² - distance², factored to lose less to rounding when
    // the two are close. Radius 5 at distance 3 gives sqrt(2 * 8) = 4.
    const Vector2d half = along * std::sqrt(depth * (radius + std::abs(distance)));
    return {middle - half, middle + half};
}

}  // namespace

double Segment2d::fractionOf(Point2d point) const {
    return projectedFraction(end - start, point - start);
}

double Segment3d::fractionOf(Point3d point) const {
    return projectedFraction(end - start, point - start);
}

Point3d Segment3d::closestPoint(Point3d point) const {
    return pointAt(std::clamp(fractionOf(point), 0.0, 1.0));
}

std::optional<Point2d> intersect(const Segment2d& a, const Segment2d& b) {
    const Vector2d first = a.direction();
    const Vector2d second = b.direction();
    const double sine = first.cross(second);
    // Both directions have unit length or are zero, so this limits the sine of the angle whatever
    // the lengths of the segments, and a segment without length also ends here.
    if (std::abs(sine) <= kTolerance) return std::nullopt;
    return a.start + first * ((b.start - a.start).cross(second) / sine);
}

std::vector<Point2d> intersect(const Segment2d& line, const Circle2d& circle) {
    // Without a direction the half chord would be zero, and a start inside the circle would come
    // back twice.
    if (line.length() == 0) return {};
    return chordEnds(line.footOf(circle.centre), line.direction(), line.offsetOf(circle.centre), circle.radius);
}

std::vector<Point2d> intersect(const Circle2d& a, const Circle2d& b) {
    const Vector2d apart = b.centre - a.centre;
    const double distance = apart.length();
    if (distance <= kTouchTolerance) return {};
    // The signed distance from a's centre to the common chord: two radii of 5 with centres 6 apart
    // give 36 / 12 = 3. It turns negative when the chord lies behind a's centre, which is why
    // chordEnds takes the absolute value.
    const double along = ((a.radius - b.radius) * (a.radius + b.radius) + distance * distance) / (2 * distance);
    const Vector2d axis = apart.normalized();
    return chordEnds(a.centre + axis * along, axis.perpendicular(), along, a.radius);
}

bool isSameDirection(Vector2d a, Vector2d b, double tolerance) {
    // The cross product is also near zero for opposite vectors; the sign of the dot product rules
    // those out.
    return a.dot(b) > 0 && std::abs(a.normalized().cross(b.normalized())) <= tolerance;
}

double turnBetween(Vector2d from, Vector2d to) {
    const double sine = from.cross(to);
    const double cosine = from.dot(to);
    // The products of a zero vector can be negative zero, for which atan2 would give a half turn
    // instead of 0.
    return sine == 0 && cosine == 0 ? 0 : std::atan2(sine, cosine);
}

}  // namespace qorv
