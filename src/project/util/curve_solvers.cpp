#include "project/util/curve_solvers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/arc.h"
#include "project/util/cogo.h"

namespace qorv {
namespace {

constexpr double kTouchTolerance = 1e-6;

std::optional<Point2d> evaluate(const Equation& f, double x) {
    EquationValue answer = f(x);
    if (answer.kind == EquationValue::Kind::TryInstead) {
        x = answer.number;
        answer = f(x);
    }
    if (answer.kind != EquationValue::Kind::Value) return std::nullopt;
    return Point2d{x, answer.number};
}

std::optional<std::array<Point2d, 3>> estimatesAround(const Equation& f, double x, double step) {
    const auto before = evaluate(f, x - step);
    const auto at = evaluate(f, x);
    const auto after = evaluate(f, x + step);
    if (!before || !at || !after) return std::nullopt;
    return std::array{*before, *at, *after};
}

/// Where the circle about `centre` through `last` reaches `target` nearer to `last`; a secant step when it never does.
double nextAbscissa(Point2d previous, Point2d last, Point2d centre, double target) {
    const double across = last.x - centre.x;
    const double square = across * across + (last.y - target) * (last.y + target - 2 * centre.y);
    if (square > 0) return across > 0 ? centre.x + std::sqrt(square) : centre.x - std::sqrt(square);
    constexpr double kLeastDifference = 1e-10;
    constexpr double kBlindStep = 0.001;
    const Vector2d secant = last - previous;
    if (std::abs(secant.x) > kLeastDifference && std::abs(secant.y) > kLeastDifference)
        return last.x + (target - last.y) * secant.x / secant.y;
    return last.x + kBlindStep;
}

}  // namespace

std::optional<double> integrateSimpson(const Integrand& f, double tolerance, int mostIntervals, double from,
                                       double to) {
    const auto first = f(from);
    const auto last = f(to);
    if (!first || !last) return std::nullopt;
    double evenSum = 0;
    double previous = 0;
    for (long long intervals = 2;; intervals *= 2) {
        const double width = (to - from) / static_cast<double>(intervals);
        double oddSum = 0;
        for (long long i = 1; i < intervals; i += 2) {
            const auto value = f(from + static_cast<double>(i) * width);
            if (!value) return std::nullopt;
            oddSum += *value;
        }
        const double estimate = (*first + *last + 4 * oddSum + 2 * evenSum) * width / 3;
        if (intervals > 2 && (std::abs(estimate - previous) < tolerance || 2 * intervals > mostIntervals))
            return estimate;
        previous = estimate;
        evenSum += oddSum;
    }
}

std::optional<double> ellipseArcIntegrand(double v, double p, double q) {
    constexpr double kLeastDivisor = 1e-11;
    const double divisor = (q * q - v * v) * q * q;
    if (std::abs(divisor) <= kLeastDivisor) return 0.0;
    const double square = 1 + p * p * v * v / divisor;
    if (!(square >= 0)) return std::nullopt;
    return std::sqrt(square);
}

std::optional<double> solveCurve(double width, double length, double distance) {
    const double across = width / 2;
    const double along = length / 2;
    const auto arc = [](double p, double q, double from, double to) {
        return integrateSimpson([=](double v) { return ellipseArcIntegrand(v, p, q); }, 1e-5, 4000, from, to);
    };
    const auto halfWidthAt = [&](double x) { return across * std::sqrt(1 - std::pow((x - along) / along, 2)); };

    // The first and last quarters are integrated across the axis and the middle along it, so the integrand stays
    // finite.
    const double nearEnd = length / 4;
    const double farStart = 3 * length / 4;
    const auto near = arc(along, across, 0, halfWidthAt(std::min(distance, nearEnd)));
    const auto middle = distance > nearEnd ? arc(across, along, along - std::min(distance, farStart), nearEnd) : 0.0;
    const auto far = distance > farStart ? arc(along, across, halfWidthAt(distance), halfWidthAt(farStart)) : 0.0;
    if (!near || !middle || !far) return std::nullopt;
    return 2 * (*near + *middle + *far);
}

std::optional<double> solveByCircleFit(const Equation& f, double tolerance, double start, double step, double target,
                                       int mostIterations) {
    auto estimates = estimatesAround(f, start, step);
    for (int iteration = 0; estimates && iteration < mostIterations; ++iteration) {
        const auto [oldest, previous, last] = *estimates;
        if (std::abs(target - last.y) < tolerance) return last.x;
        const auto centre = arcCentreFrom3Points(oldest, previous, last);
        if (!centre) {
            estimates = estimatesAround(f, last.x, step);
            continue;
        }
        const auto next = evaluate(f, nextAbscissa(previous, last, *centre, target));
        if (!next) return std::nullopt;
        estimates = std::array{previous, last, *next};
    }
    return std::nullopt;
}

std::optional<Point2d> arcCentreFrom3Points(Point2d a, Point2d b, Point2d c) {
    const auto arc = Arc2d::through(a, b, c);
    if (!arc) return std::nullopt;
    return arc->centre();
}

std::vector<Point2d> intersectOffsetLineCircle(Point2d centre, double radius, Point2d point, double direction,
                                               double offset) {
    const LineProjection projection = projectPointOnLine(point, direction, centre);
    const double distance = projection.offset - offset;
    const double gap = std::abs(distance) - radius;
    if (gap > kTouchTolerance) return {};
    const Point2d foot = pointAtStationOffset(point, direction, projection.along, offset);
    if (gap >= -kTouchTolerance) return {foot};
    const double halfChord = std::sqrt(radius * radius - distance * distance);
    return {pointAlongDirection(foot, direction, halfChord), pointAlongDirection(foot, direction, -halfChord)};
}

std::vector<Point2d> intersectCircles(Point2d centre1, double radius1, Point2d centre2, double radius2) {
    const auto [direction, distance] = inverse2d(centre1, centre2);
    const double overlap = std::min(std::abs(radius1) + std::abs(radius2) - distance,
                                    distance - std::abs(std::abs(radius1) - std::abs(radius2)));
    if (distance == 0 || !(overlap >= -kTouchTolerance)) return {};
    const double along = (radius1 * radius1 - radius2 * radius2 + distance * distance) / (2 * distance);
    const double halfChord = std::sqrt(std::abs(radius1 * radius1 - along * along));
    const Point2d right = pointAtStationOffset(centre1, direction, along, halfChord);
    if (overlap <= kTouchTolerance) return {right};
    return {right, pointAtStationOffset(centre1, direction, along, -halfChord)};
}

std::optional<Point2d> intersectOffsetSegments(Point2d a, Point2d b, double offset1, Point2d c, Point2d d,
                                               double offset2) {
    const auto point = intersectOffsetLines(a, quadrantDirection(a, b), offset1, c, quadrantDirection(c, d), offset2);
    if (!point || !projectsOntoSegment(a, b, *point) || !projectsOntoSegment(c, d, *point)) return std::nullopt;
    return point;
}

bool projectsOntoSegment(Point2d a, Point2d b, Point2d point) {
    const auto [direction, length] = inverse2d(a, b);
    const double along = projectPointOnLine(a, direction, point).along;
    return along >= -kTouchTolerance && along <= length + kTouchTolerance;
}

Point2d rotateTranslatePoint(Point2d point, Point2d from, Point2d to, double angle) {
    // What is too small to mean anything must not add rounding to the coordinates.
    constexpr double kNegligible = 1e-9;
    const Vector2d shift = to - from;
    if (std::abs(angle) > kNegligible) point = from + rotateRelativeToPoint(from, -angle, point);
    return std::abs(shift.x) > kNegligible || std::abs(shift.y) > kNegligible ? point + shift : point;
}

Point2d translateRotatePoint(Point2d point, Point2d from, Point2d to, double angle) {
    return rotateTranslatePoint(point, to, from, -angle);
}

Vector2d rotateRelativeToPoint(Point2d origin, double angle, Point2d point) {
    return (point - origin).rotated(angle);
}

}  // namespace qorv
