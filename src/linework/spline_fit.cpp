#include "linework/spline_fit.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "geometry/arc.h"
#include "geometry/line.h"
#include "linework/tolerances.h"

namespace qorv {
namespace {

constexpr int kDeepestSplit = 5;
constexpr double kLengthTolerance = 0.0001;
constexpr double kSmallestBulge = 0.0001;
/// A piece whose chord is shorter than this share of its length bends too much to try one arc on it.
constexpr double kLeastChordShare = 0.9;

bool pointSameWay(Vector2d a, Vector2d b) {
    return isSameDirection(a, b, kLwDirectionTolerance);
}

/// The cubic from the origin to `chord` with given unit directions at both ends. Its parameter runs from 0 to 1.
class HermiteCurve {
public:
    HermiteCurve(Vector2d chord, Vector2d startDirection, Vector2d endDirection) {
        const Vector2d endVelocity = endDirection * chord.length();
        linear_ = startDirection * chord.length();
        square_ = chord * 3 - linear_ * 2 - endVelocity;
        cube_ = linear_ + endVelocity - chord * 2;
    }

    Point2d pointAt(double t) const { return Point2d() + (linear_ + (square_ + cube_ * t) * t) * t; }

    double length(double from, double to) const {
        // Five-point Gauss-Legendre quadrature: (node, weight) on [-1, 1].
        constexpr std::array<std::pair<double, double>, 5> kRule{{{-0.906179845938664, 0.236926885056189},
                                                                  {-0.538469310105683, 0.478628670499366},
                                                                  {0, 0.568888888888889},
                                                                  {0.538469310105683, 0.478628670499366},
                                                                  {0.906179845938664, 0.236926885056189}}};
        constexpr int kPanels = 2;
        const double halfWidth = (to - from) / (2 * kPanels);
        double sum = 0;
        for (int panel = 0; panel < kPanels; ++panel) {
            for (const auto& [node, weight] : kRule) sum += weight * speedAt(from + halfWidth * (2 * panel + 1 + node));
        }
        return sum * halfWidth;
    }

    /// The parameter at `distance` along the curve from `from`, which is reached before `to`.
    double parameterAt(double from, double to, double distance) const {
        constexpr int kMostSteps = 50;
        constexpr double kRelativeError = 1e-12;
        double low = from;
        double high = to;
        double t = (low + high) / 2;
        for (int step = 0; step < kMostSteps; ++step) {
            const double excess = length(from, t) - distance;
            if (std::abs(excess) <= kRelativeError * distance) break;
            (excess > 0 ? high : low) = t;
            const double newton = t - excess / speedAt(t);
            t = newton > low && newton < high ? newton : (low + high) / 2;
        }
        return t;
    }

private:
    double speedAt(double t) const { return (linear_ + (square_ * 2 + cube_ * (3 * t)) * t).length(); }

    Vector2d linear_;
    Vector2d square_;
    Vector2d cube_;
};

/// Appends the arcs that follow `curve` between two parameters, halving the piece until one arc is as long as it.
void approximate(const HermiteCurve& curve, double from, double to, int depth, LwFittedSpan& arcs) {
    const Point2d start = curve.pointAt(from);
    const Point2d end = curve.pointAt(to);
    const Vector2d chord = end - start;
    if (chord.length() <= kLengthTolerance) return arcs.push_back({start});

    const double length = curve.length(from, to);
    const double half = curve.parameterAt(from, to, length / 2);
    const Point2d middle = curve.pointAt(half);
    const bool maySplit = depth < kDeepestSplit;

    if (pointSameWay(middle - start, chord)) {
        // The middle of an S bend lies on its chord too.
        const Point2d third = curve.pointAt(curve.parameterAt(from, to, length / 3));
        if (!maySplit || pointSameWay(third - start, chord)) return arcs.push_back({start});
    } else {
        const Arc2d arc = Arc2d::through(start, middle, end).value_or(Arc2d{start, end});
        const bool fits =
            chord.length() >= kLeastChordShare * length && std::abs(arc.length() - length) <= kLengthTolerance;
        if (fits || !maySplit) return arcs.push_back({start, std::abs(arc.bulge) > kSmallestBulge ? arc.bulge : 0});
    }
    approximate(curve, from, half, depth + 1, arcs);
    approximate(curve, half, to, depth + 1, arcs);
}

/// The unit direction of the curve between two chords; zero when one of them has no length.
Vector2d directionBetween(Vector2d before, Vector2d after) {
    if (before.length() <= kLwPositionTolerance || after.length() <= kLwPositionTolerance) return {};
    if (pointSameWay(before, -after)) return after.normalized().perpendicular();
    return (before.normalized() + after.normalized()).normalized();
}

LwFittedSpan fitSpan(Point2d start, Vector2d startDirection, Point2d end, Vector2d endDirection) {
    if (startDirection == endDirection || pointSameWay(startDirection, endDirection)) return {{start}};
    LwFittedSpan arcs;
    approximate(HermiteCurve(end - start, startDirection, endDirection), 0, 1, 0, arcs);
    for (LwFitPoint& arc : arcs) arc.position = start + (arc.position - Point2d());
    return arcs;
}

}  // namespace

std::vector<LwFittedSpan> fitSplineArcs(std::span<const Point2d> points, std::optional<Vector2d> startDirection,
                                        std::optional<Vector2d> endDirection) {
    std::vector<LwFittedSpan> spans;
    Vector2d arriving;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vector2d chord = points[i] - points[i - 1];
        const Vector2d leaving = i == 1 ? startDirection.value_or(chord.normalized()) : arriving;
        arriving = i + 1 < points.size() ? directionBetween(chord, points[i + 1] - points[i])
                                         : endDirection.value_or(chord.normalized());
        spans.push_back(fitSpan(points[i - 1], leaving, points[i], arriving));
    }
    return spans;
}

}  // namespace qorv
