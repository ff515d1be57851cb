/*
 * Derives the measures of an arc from its two ends and its bulge, without storing a centre or
 * radius. The sweep is four times the arctangent of the bulge, and most other results follow from
 * it and the chord. `pointAt` and `fractionOf` are inverses along the arc, and closest points,
 * splits and samples build on them. Methods that would divide by a vanishing bulge or sweep branch
 * to the chord first where `isStraight` holds; `radius` and `centre` leave that test to the
 * caller.
 */
#include "geometry/arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qorv {
namespace {

constexpr double kMostChords = 10'000;

/// The centre seen from the start, which is more exact than the centre itself.
Vector2d towardsCentre(const Arc2d& arc) {
    const Vector2d chord = arc.end - arc.start;
    // For a half circle the bulge is 1, the second term vanishes and the centre is the middle of
    // the chord. For a quarter circle the bulge is about 0.4142 and the factor comes to 0.5.
    return chord * 0.5 + chord.perpendicular() * ((1 - arc.bulge * arc.bulge) / (4 * arc.bulge));
}

}  // namespace

double bulgeOfSweep(double sweep) {
    return std::tan(sweep / 4);
}

std::optional<Arc2d> Arc2d::through(Point2d start, Point2d middle, Point2d end) {
    const Vector2d first = middle - start;
    const Vector2d second = end - middle;
    if (first.length() <= kTolerance || second.length() <= kTolerance ||
        std::abs(first.normalized().cross(second.normalized())) <= kTolerance)
        return std::nullopt;
    // The turn between the two chords is half the included angle: (1,0), (0,1), (-1,0) turn by 90
    // degrees, so the sweep is 180 and the bulge 1.
    return Arc2d{start, end, bulgeOfSweep(2 * turnBetween(first, second))};
}

bool Arc2d::isStraight() const {
    // Coincident ends count as straight whatever the bulge, since a zero chord gives no radius.
    return std::abs(bulge) < kTolerance || chord() == 0;
}

double Arc2d::sweep() const {
    return 4 * std::atan(bulge);
}

double Arc2d::length() const {
    return isStraight() ? chord() : radius() * std::abs(sweep());
}

double Arc2d::radius() const {
    return chord() * (1 + bulge * bulge) / (4 * std::abs(bulge));
}

Point2d Arc2d::centre() const {
    return start + towardsCentre(*this);
}

double Arc2d::segmentArea() const {
    if (isStraight()) return 0;
    const double angle = sweep();
    // For a flat arc the difference below cancels; the first term of its series is exact there.
    constexpr double kFlat = 1e-4;
    const double excess = std::abs(angle) < kFlat ? angle * angle * angle / 6 : angle - std::sin(angle);
    return radius() * radius() * excess / 2;
}

Point2d Arc2d::pointAt(double fraction) const {
    // Gives the exact end, free of rounding, so that neighbouring segments meet in the same point.
    if (fraction == 1) return end;
    if (isStraight()) return start + (end - start) * fraction;
    const double half = sweep() / 2;
    // The chord to the wanted point is the full chord turned and scaled. For the half circle from
    // (1,0) to (-1,0) at 0.5, (-2,0) turns by -45 degrees and shrinks by 0.7071 to (-1,1), which
    // leads to (0,1).
    return start + (end - start).rotated(half * (fraction - 1)) * (std::sin(half * fraction) / std::sin(half));
}

Vector2d Arc2d::tangentAt(double fraction) const {
    return (end - start).normalized().rotated(sweep() * (fraction - 0.5));
}

double Arc2d::fractionOf(Point2d point) const {
    if (isStraight()) return Segment2d{start, end}.fractionOf(point);
    const Vector2d spoke = -towardsCentre(*this);
    const Vector2d toPoint = point - start;
    // `spoke + toPoint` runs from the centre to the point, so this is the angle travelled about
    // the centre from the start.
    const double turn = std::atan2(spoke.cross(toPoint), spoke.dot(spoke + toPoint));
    // Measuring from the middle of the arc wraps the angle to half a circle either way, which
    // assigns outside points to the nearer end. On a quarter arc, a point 45 degrees before the
    // start gives -0.5.
    return 0.5 + std::remainder(turn - sweep() / 2, 2 * std::numbers::pi) / sweep();
}

Point2d Arc2d::closestPoint(Point2d point) const {
    return pointAt(std::clamp(fractionOf(point), 0.0, 1.0));
}

std::pair<Arc2d, Arc2d> Arc2d::splitAt(Point2d point) const {
    // The sweep is shared out, not the bulge: a half circle cut in the middle gives two bulges of
    // about 0.4142, not 0.5.
    const double firstSweep = sweep() * fractionOf(point);
    return {{start, point, bulgeOfSweep(firstSweep)}, {point, end, bulgeOfSweep(sweep() - firstSweep)}};
}

int Arc2d::chordsWithin(double deviation) const {
    if (isStraight() || !(deviation > 0)) return 1;
    // Inverts the chord's greatest gap, 2r sin²(sweep/4). With radius 10 and deviation 0.1 a chord
    // may span about 0.283 radians, so a quarter circle needs 6. The `min` keeps the arcsine in
    // its domain.
    const double widestSweep = 4 * std::asin(std::sqrt(std::min(deviation / (2 * radius()), 1.0)));
    const double chords = std::ceil(std::abs(sweep()) / widestSweep);
    // The cap is applied before the cast, because a double beyond the range of `int` must not be
    // converted.
    return chords >= 1 ? static_cast<int>(std::min(chords, kMostChords)) : 1;
}

std::vector<Point2d> Arc2d::sample(double deviation) const {
    const int chords = chordsWithin(deviation);
    std::vector<Point2d> points{start};
    for (int i = 1; i <= chords; ++i) points.push_back(pointAt(static_cast<double>(i) / chords));
    return points;
}

std::vector<Point2d> intersectExtended(const Arc2d& a, const Arc2d& b) {
    if (!a.isStraight() && !b.isStraight()) return intersect(a.circle(), b.circle());
    if (!a.isStraight()) return intersect(Segment2d{b.start, b.end}, a.circle());
    if (!b.isStraight()) return intersect(Segment2d{a.start, a.end}, b.circle());
    if (const auto point = intersect(Segment2d{a.start, a.end}, Segment2d{b.start, b.end})) return {*point};
    return {};
}

}  // namespace qorv
