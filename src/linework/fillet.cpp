#include "linework/fillet.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "linework/tolerances.h"

namespace qorv {
namespace {

/// Exactly 0 for a point on the line. A tangent point moves with the square root of this distance, so rounding must not
/// be left in it.
double distanceRightOf(const Segment2d& line, Point2d point) {
    const double distance = line.offsetOf(point);
    return std::abs(distance) <= kLwPositionTolerance ? 0 : distance;
}

/// `arc`, or the rest of its circle if that is the part that sets off in the direction of `line`.
Arc2d leavingAlong(const Segment2d& line, const Arc2d& arc) {
    constexpr double kLargestKink = 0.001;
    return std::abs(turnBetween(line.direction(), arc.tangentAt(0))) <= kLargestKink ? arc : arc.complement();
}

std::optional<Arc2d> halfCircleBetween(const Segment2d& line1, const Segment2d& line2, Point2d point) {
    const Point2d foot1 = line1.footOf(point);
    const Point2d foot2 = line2.footOf(point);
    const double distance1 = std::abs(distanceRightOf(line1, point));
    const double distance2 = std::abs(distanceRightOf(line2, point));
    if (std::max(distance1, distance2) > foot1.distanceTo(foot2) + kLwPositionTolerance) return std::nullopt;

    const Vector2d back = line2.direction() * std::sqrt(distance1 * distance2);
    return leavingAlong(line1, {foot1 + back, foot2 + back, -1});
}

std::optional<Arc2d> arcOfCircle(const Segment2d& line1, const Segment2d& line2, const Circle2d& circle) {
    const Point2d start = line1.footOf(circle.centre);
    const Point2d end = line2.footOf(circle.centre);
    const auto bulge = tangentArcBulge(start, line1.direction(), end);
    if (!bulge) return std::nullopt;
    return Arc2d{start, end, *bulge};
}

/// The distance from the corner to the tangent points of the fillet that `toPoint`, seen from the corner, lies on;
/// which side of the outgoing leg it is on does not count. `deflection` is positive.
std::optional<double> tangentLength(Vector2d toPoint, Vector2d outgoing, double deflection) {
    constexpr double kRounding = 1e-6;
    const double height = std::abs(outgoing.cross(toPoint));
    if (height <= kLwPositionTolerance) return toPoint.length();

    const double phi = std::abs(turnBetween(outgoing, toPoint));
    const double rho = std::cos(phi + deflection / 2) / std::cos(deflection / 2);
    if (std::abs(rho) > 1 + kRounding) return std::nullopt;
    // The turn along the fillet from the point to the outgoing tangent point.
    const double sweep = std::acos(std::clamp(rho, -1.0, 1.0)) - phi;
    if (std::abs(sweep) <= kRounding) return std::nullopt;
    return height / (1 - std::cos(sweep)) * std::tan(deflection / 2);
}

std::optional<Arc2d> nearestFillet(const Segment2d& line1, const Segment2d& line2, Point2d corner, Point2d point) {
    const Vector2d incoming = (corner - line1.start).normalized();
    const Vector2d outgoing = (line2.end - corner).normalized();
    const double deflection = turnBetween(incoming, outgoing);
    const double bulge = bulgeOfSweep(deflection);
    const auto length = tangentLength(point - corner, outgoing, std::abs(deflection));
    return leavingAlong(line1, length ? Arc2d{corner - incoming * *length, corner + outgoing * *length, bulge}
                                      : Arc2d{line1.end, line2.start, bulge});
}

std::optional<Arc2d> cornerFillet(const Segment2d& line1, const Segment2d& line2, Point2d point) {
    const auto corner = intersect(line1, line2);
    if (!corner || coincide(*corner, line1.start) || coincide(*corner, line2.end) || coincide(*corner, point)) {
        return std::nullopt;
    }
    const auto circles = circlesThroughPointTangentToLines(line1, line2, point);
    if (!circles) return nearestFillet(line1, line2, *corner, point);

    // A corner is cut by the near side of the larger circle; legs that spread apart end in the far side of the smaller.
    return arcOfCircle(line1, line2, leadsAwayFrom(line1, *corner) ? circles->front() : circles->back());
}

}  // namespace

bool leadsAwayFrom(const Segment2d& line, Point2d point) {
    // Ends that only rounding tells apart are as far: a tie goes the same way wherever the site lies.
    return line.end.distanceTo(point) > line.start.distanceTo(point) + kLwPositionTolerance;
}

std::optional<double> tangentArcBulge(Point2d start, Vector2d direction, Point2d end) {
    const Vector2d chord = end - start;
    if (coincide(start, end) || (direction.dot(chord) <= 0 && areParallel(direction, chord))) return std::nullopt;
    // Straight ahead, the rounding of grid coordinates would make a hair of an arc, and offsets treat arcs otherwise.
    if (areParallel(direction, chord)) return 0.0;
    return bulgeOfSweep(2 * turnBetween(direction, chord));
}

std::optional<std::array<Circle2d, 2>> circlesThroughPointTangentToLines(const Segment2d& line1, const Segment2d& line2,
                                                                         Point2d point) {
    const double distance1 = distanceRightOf(line1, point);
    const double distance2 = distanceRightOf(line2, point);
    if (areParallel(line1.direction(), line2.direction()) || distance1 * distance2 < 0) return std::nullopt;

    // The centres lie on the bisector of the corner. Measuring along and across it from the point, not from the corner,
    // keeps the result exact for legs that are all but parallel, whose corner is far away.
    const Vector2d right1 = -line1.direction().perpendicular();
    const Vector2d right2 = -line2.direction().perpendicular();
    const Vector2d across = (right1 - right2).normalized();
    const Vector2d along = across.perpendicular();
    const double sine = right1.dot(across);
    const double cosine = right1.dot(along);
    const double mean = (distance1 + distance2) / 2;
    const Point2d onBisector = point + across * ((distance2 - distance1) / (2 * sine));

    const auto circleOf = [&](double root) {
        const double reach = (mean * cosine + root) / (sine * sine);
        return Circle2d{onBisector + along * reach, std::abs(mean + cosine * reach)};
    };
    const double root = std::sqrt(distance1 * distance2);
    std::array circles{circleOf(root), circleOf(-root)};
    if (circles.front().radius > circles.back().radius) std::swap(circles.front(), circles.back());
    return circles;
}

std::optional<Arc2d> filletArc(const Segment2d& line1, const Segment2d& line2, Point2d point) {
    if (coincide(line1.start, line1.end) || coincide(line2.start, line2.end)) return std::nullopt;
    const auto arc = areParallel(line1.direction(), line2.direction()) ? halfCircleBetween(line1, line2, point)
                                                                       : cornerFillet(line1, line2, point);
    if (!arc || coincide(arc->start, arc->end)) return std::nullopt;
    return arc;
}

}  // namespace qorv
