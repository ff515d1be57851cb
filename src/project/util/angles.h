#pragma once

#include <cstdint>
#include <numbers>

// Angles are radians. An azimuth runs clockwise from north, a direction counter-clockwise from east.

namespace qorv {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr double kHalfPi = kPi / 2;

/// Into [0, 2pi); unset gives 0.
double normalizeAngle(double angle);
/// Into [-pi, pi); unset gives 0.
double normalizeAngleSigned(double angle);
/// Into [0, 2pi); unset stays unset.
double normalizeAngle0To2Pi(double angle);
/// Into (-pi, pi]; unset stays unset.
double normalizeAngleSignedPi(double angle);

/// The direction of an azimuth and, the relation being symmetric, the azimuth of a direction. Not reduced.
constexpr double swapAzimuthAndDirection(double angle) {
    return kHalfPi - angle;
}

enum class Quadrant : std::int32_t { NorthEast = 1, SouthEast = 2, SouthWest = 3, NorthWest = 4 };

/// An angle of 0 to pi/2 from the north or south end of the meridian.
struct QuadrantBearing {
    Quadrant quadrant = Quadrant::NorthEast;
    double bearing = 0;
};

/// 0 for a number that is no quadrant.
double bearingToAzimuth(double bearing, Quadrant quadrant);
/// As `bearingToAzimuth`, but S 0 W lands just past pi, so that it converts back to the quadrant it was given in.
double quadrantBearingToAzimuth(Quadrant quadrant, double bearing);
/// A cardinal direction belongs to the quadrant that it ends: pi is S 0 E and 2pi is N 0 W. Unset gives N 0 E.
QuadrantBearing azimuthToQuadrantBearing(double azimuth);

/// The mean of `count` values whose mean is `mean` (0 when unset) and one more.
double runningMean(double mean, int count, double value);
/// The same for angles, in [0, 2pi): the mean of 350 and 10 degrees is 0.
double runningMeanOfAngles(double mean, int count, double angle);

/// The fractional part of a / b, in [0, 1); 0 when b is 0.
double fractionOfQuotient(double a, double b);

}  // namespace qorv
