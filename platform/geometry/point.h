/*
 * Provides the plain value types that the geometry code computes with, in plan and in space.
 * Positions and displacements are separate types: subtracting two points gives a vector, a point
 * plus a vector gives a point, and adding two points does not compile. Vectors carry the products
 * and lengths, and points measure distance through them. Data goes from space to plan by plan(),
 * which drops z, and back by atElevation(), which needs a z supplied.
 */
#pragma once

#include <cmath>

// Points and vectors. x is east, y is north, z is up. `==` is exact; `isEqualTo` allows a tolerance.

namespace qorv {

/// Below this, two positions coincide and a vector is zero.
inline constexpr double kTolerance = 1e-10;

// The operators and many callers fill these types by brace lists in member order, so swapping x
// and y would still compile but give wrong results.
struct Vector2d {
    double x = 0;
    double y = 0;

    // Zero for perpendicular vectors and negative when they point more than a quarter turn apart.
    constexpr double dot(Vector2d v) const { return x * v.x + y * v.y; }
    /// Positive when `v` points to the left of this vector.
    constexpr double cross(Vector2d v) const { return x * v.y - y * v.x; }
    // normalized() compares this with exact zero rather than kTolerance, so even a vector of
    // length 1e-12 becomes a unit vector.
    double length() const { return std::sqrt(dot(*this)); }
    /// Of length 1; a zero vector stays zero.
    Vector2d normalized() const { return length() > 0 ? *this / length() : *this; }
    /// Turned a quarter to the left.
    constexpr Vector2d perpendicular() const { return {-y, x}; }
    /// Turned counter-clockwise.
    Vector2d rotated(double angle) const { return *this * std::cos(angle) + perpendicular() * std::sin(angle); }

    constexpr Vector2d operator-() const { return {-x, -y}; }
    constexpr Vector2d operator+(Vector2d v) const { return {x + v.x, y + v.y}; }
    constexpr Vector2d operator-(Vector2d v) const { return {x - v.x, y - v.y}; }
    constexpr Vector2d operator*(double factor) const { return {x * factor, y * factor}; }
    // A zero divisor is not caught and gives infinities or NaN; normalized() tests the length
    // first for that reason.
    constexpr Vector2d operator/(double divisor) const { return {x / divisor, y / divisor}; }
    friend constexpr bool operator==(Vector2d, Vector2d) = default;
};

struct Point2d {
    double x = 0;
    double y = 0;

    double distanceTo(Point2d p) const { return (p - *this).length(); }
    // Closeness does not carry over: with a tolerance of 1, positions 0 and 0.8 match, as do 0.8
    // and 1.6, but 0 and 1.6 do not.
    bool isEqualTo(Point2d p, double tolerance = kTolerance) const { return distanceTo(p) <= tolerance; }

    constexpr Point2d operator+(Vector2d v) const { return {x + v.x, y + v.y}; }
    constexpr Point2d operator-(Vector2d v) const { return {x - v.x, y - v.y}; }
    constexpr Vector2d operator-(Point2d p) const { return {x - p.x, y - p.y}; }
    friend constexpr bool operator==(Point2d, Point2d) = default;
};

struct Vector3d {
    double x = 0;
    double y = 0;
    double z = 0;

    // A vertical vector becomes zero here and then has no direction in plan.
    constexpr Vector2d plan() const { return {x, y}; }
    constexpr double dot(Vector3d v) const { return x * v.x + y * v.y + z * v.z; }
    // Right-handed: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping the operands flips the
    // sign.
    constexpr Vector3d cross(Vector3d v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
    double length() const { return std::sqrt(dot(*this)); }
    /// Of length 1; a zero vector stays zero.
    Vector3d normalized() const { return length() > 0 ? *this / length() : *this; }

    constexpr Vector3d operator-() const { return {-x, -y, -z}; }
    constexpr Vector3d operator+(Vector3d v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vector3d operator-(Vector3d v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector3d operator*(double factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr Vector3d operator/(double divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    friend constexpr bool operator==(Vector3d, Vector3d) = default;
};

struct Point3d {
    double x = 0;
    double y = 0;
    double z = 0;

    constexpr Point2d plan() const { return {x, y}; }
    double distanceTo(Point3d p) const { return (p - *this).length(); }
    // Height counts too, so points above one another differ; compare their plan() to match
    // positions in plan.
    bool isEqualTo(Point3d p, double tolerance = kTolerance) const { return distanceTo(p) <= tolerance; }

    constexpr Point3d operator+(Vector3d v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Point3d operator-(Vector3d v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector3d operator-(Point3d p) const { return {x - p.x, y - p.y, z - p.z}; }
    friend constexpr bool operator==(Point3d, Point3d) = default;
};

// Copies x and y unchanged, so plan() of the result equals `position` exactly.
constexpr Point3d atElevation(Point2d position, double z) {
    return {position.x, position.y, z};
}

}  // namespace qorv
