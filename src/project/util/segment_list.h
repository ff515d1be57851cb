#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "geometry/point.h"
#include "project/util/unset.h"

// Lines and arcs with the elements that a surveyor lists for them. Angles are directions, counter-clockwise from east.

namespace qorv {

struct SvSegment2d {
    Point2d start;
    Point2d end;
    double distance = 0;
    double direction = 0;
};

SvSegment2d fillSegmentRecord(Point2d start, Point2d end);

/// A default-made record is all unset.
struct SvArc {
    Point2d start = kNullPoint2d;
    Point2d centre = kNullPoint2d;
    Point2d end = kNullPoint2d;
    Point2d tangentIntersection = kNullPoint2d;
    double radius = kSvUnsetValue;  ///< Negative for a counter-clockwise arc.
    /// From the centre, in counter-clockwise order: for a clockwise arc `startDirection` is that of its end.
    double startDirection = kSvUnsetValue;
    double endDirection = kSvUnsetValue;
    double delta = kSvUnsetValue;  ///< The included angle, never negative.
    double length = kSvUnsetValue;
    double chord = kSvUnsetValue;
    double tangent = kSvUnsetValue;
    double external = kSvUnsetValue;
    double middleOrdinate = kSvUnsetValue;  ///< Signed like the radius.
    double endZ = kSvUnsetValue;
    bool counterClockwise = false;

    /// Positive counter-clockwise.
    double bulge() const;
    /// The azimuth of travel at the end, in [0, 2pi).
    double endAzimuth() const;
};

enum class Turn { Clockwise, CounterClockwise };

/// The turn of a curve with this signed radius: to the right when it is positive.
constexpr Turn turnOfRadius(double radius) {
    return radius > 0 ? Turn::Clockwise : Turn::CounterClockwise;
}

/// The arc about `centre`; empty when its ends differ by more than 1e-6 in their distance from it.
std::optional<SvArc> arcBy3Points(Point2d start, Point2d centre, Point2d end, Turn turn);

struct SvPlineSegment {
    std::uint32_t startPointNumber = 0;
    std::uint32_t endPointNumber = 0;
    Point3d start;
    Point3d end;
    std::variant<SvSegment2d, SvArc> shape;

    double length() const;
};

/// A survey polyline as its lines and arcs.
struct SvPlineSegmentList {
    std::string name;
    std::vector<SvPlineSegment> segments;
    bool closed = false;
};

double getSegmentListLength(const SvPlineSegmentList& list);

}  // namespace qorv
