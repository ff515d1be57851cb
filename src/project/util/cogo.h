#pragma once

#include <optional>

#include "geometry/point.h"

// Plane coordinate geometry; x is the easting and y the northing. Each function says whether it takes or gives an
// azimuth (clockwise from north) or a direction (counter-clockwise from east). Both come in [0, 2pi) and are 0 between
// coincident points. Offsets are positive to the right.

namespace qorv {

double azimuthFromDelta(double dx, double dy);
double azimuthBetweenPoints(Point2d from, Point2d to);
/// The direction of the vector (x, y).
double atan2Positive(double x, double y);
/// The direction from one point to another.
double quadrantDirection(Point2d from, Point2d to);
double distanceBetweenPoints(Point2d a, Point2d b);

struct AzimuthInverse {
    double azimuth = 0;
    double distance = 0;
};
AzimuthInverse inverseDistanceAzimuth(Point2d from, Point2d to);

struct DirectionInverse {
    double direction = 0;
    double distance = 0;
};
DirectionInverse inverse2d(Point2d from, Point2d to);

Point2d pointAlongAzimuth(Point2d base, double azimuth, double distance);
Point2d pointAlongDirection(Point2d base, double direction, double distance);
Point2d pointAtStationOffset(Point2d base, double direction, double along, double offset);

struct LineProjection {
    Point2d foot;
    double along = 0;
    double offset = 0;
};
/// The inverse of `pointAtStationOffset`.
LineProjection projectPointOnLine(Point2d base, double direction, Point2d point);

/// `point` turned counter-clockwise about the origin.
Point2d transformPoint2d(double angle, Point2d point);

/// Where two lines, each a point and a direction, meet. (0, 0) when they are parallel or within 0.001 of opposite.
Point2d intersectLines(Point2d p1, double direction1, Point2d p2, double direction2);
/// Where the parallels to two such lines meet; empty when they never do.
std::optional<Point2d> intersectOffsetLines(Point2d p1, double direction1, double offset1, Point2d p2,
                                            double direction2, double offset2);

/// 1 when `point` lies to the right of the line from `from` to `to`, -1 to its left, and 0 when the three span less
/// than 1e-6 of area.
int sideOfLine(Point2d from, Point2d to, Point2d point);
/// The turn at `corner` in (-pi, pi], positive to the right.
double deflectionAngle(Point2d before, Point2d corner, Point2d after);

/// The running sums of a walk over vertices. Once the walk is back at its first vertex, `area` is the area enclosed,
/// positive for a clockwise ring.
struct AreaAndLength {
    double area = 0;
    double length = 0;
    std::optional<Point2d> first;
    Point2d last;
};
void accumulateAreaAndLength(AreaAndLength& sums, Point2d vertex);

}  // namespace qorv
