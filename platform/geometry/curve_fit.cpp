#include "geometry/curve_fit.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace qorv {
namespace {

/// At a sharper turn, in radians, the circle through three points can swing far out from them.
constexpr double kSharpTurn = 2.0;

/// How a span leaves its first point and reaches its second: turns from the chord, counter-clockwise.
struct SpanAngles {
    double leaving = 0;
    double arriving = 0;
};

/// The sine below which two opposite chords make a hairpin.
constexpr double kHairpin = 1e-9;

bool isHairpin(Vector2d before, Vector2d after) {
    const Vector2d a = before.normalized();
    const Vector2d b = after.normalized();
    return a.dot(b) < 0 && std::abs(a.cross(b)) <= kHairpin;
}

/// The turn at each inner point, counter-clockwise. Where the points double back on themselves rounding alone would
/// say which way, and the curve would change when the points are turned; it turns as it does at the nearest point
/// before the hairpin that turns at all, else after it, else to the left.
std::vector<double> turnsAt(const std::vector<Vector2d>& chords) {
    std::vector<double> turns;
    std::vector<bool> hairpins;
    for (std::size_t i = 1; i < chords.size(); ++i) {
        hairpins.push_back(isHairpin(chords[i - 1], chords[i]));
        turns.push_back(turnBetween(chords[i - 1], chords[i]));
    }
    // Neither a hairpin nor a straight run says which way to turn.
    const auto isOrdinary = [&](std::size_t i) { return !hairpins[i] && std::abs(std::sin(turns[i])) > kHairpin; };
    const auto sideNear = [&](std::size_t hairpin) {
        for (std::size_t i = hairpin; i-- > 0;) {
            if (isOrdinary(i)) return turns[i] < 0 ? -1.0 : 1.0;
        }
        for (std::size_t i = hairpin + 1; i < turns.size(); ++i) {
            if (isOrdinary(i)) return turns[i] < 0 ? -1.0 : 1.0;
        }
        return 1.0;
    };
    for (std::size_t i = 0; i < turns.size(); ++i) {
        if (hairpins[i]) turns[i] = sideNear(i) * std::numbers::pi;
    }
    return turns;
}

std::vector<SpanAngles> tangentAngles(const std::vector<Vector2d>& chords) {
    std::vector<SpanAngles> spans(chords.size());
    const std::vector<double> turns = turnsAt(chords);
    for (std::size_t i = 1; i < chords.size(); ++i) {
        const double turn = turns[i - 1];
        const double before = chords[i - 1].length();
        // The tangent of the circle through the point and its two neighbours, or the bisector at a hairpin.
        const double share = std::abs(turn) > kSharpTurn
                                 ? turn / 2
                                 : std::atan2(before * std::sin(turn), chords[i].length() + before * std::cos(turn));
        spans[i - 1].arriving = share;
        spans[i].leaving = share - turn;
    }
    // The end spans are free on one side, so each is a single arc.
    spans.front().leaving = -spans.front().arriving;
    spans.back().arriving = -spans.back().leaving;
    return spans;
}

}  // namespace

std::optional<BulgePath> fitArcsThrough(std::span<const Point2d> points) {
    if (points.size() < 2) return std::nullopt;
    std::vector<Vector2d> chords;
    for (std::size_t i = 1; i < points.size(); ++i) {
        chords.push_back(points[i] - points[i - 1]);
        if (!(chords.back().length() > kTolerance)) return std::nullopt;
    }

    const std::vector<SpanAngles> spans = tangentAngles(chords);
    BulgePath path;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // With the joint on the chord's perpendicular bisector, the arcs are tangent when their chords lean by this
        // much.
        const double lean = (spans[i].leaving - spans[i].arriving) / 4;
        const Point2d joint = points[i] + chords[i].rotated(lean) * (0.5 / std::cos(lean));
        path.append(atElevation(points[i], 0), bulgeOfSweep(2 * (lean - spans[i].leaving)));
        path.append(atElevation(joint, 0), bulgeOfSweep(2 * (lean + spans[i].arriving)));
    }
    path.append(atElevation(points.back(), 0));
    return path;
}

}  // namespace qorv
