#include "project/util/angles.h"

#include <cmath>

#include "project/util/unset.h"

namespace qorv {
namespace {

bool isUnsetAngle(double angle) {
    return !std::isfinite(angle) || std::abs(angle) == -kSvUnsetValue;
}

}  // namespace

double normalizeAngle(double angle) {
    if (isUnsetAngle(angle)) return 0;
    const double rest = std::fmod(angle, kTwoPi);
    const double reduced = rest < 0 ? rest + kTwoPi : rest;
    // A tiny negative angle rounds up to a whole turn, and -0 would print with its sign.
    return reduced > 0 && reduced < kTwoPi ? reduced : 0;
}

double normalizeAngleSigned(double angle) {
    if (angle >= -kPi && angle < kPi) return angle;
    const double reduced = normalizeAngle(angle);
    return reduced >= kPi ? reduced - kTwoPi : reduced;
}

double normalizeAngle0To2Pi(double angle) {
    return isUnsetAngle(angle) ? kSvUnsetValue : normalizeAngle(angle);
}

double normalizeAngleSignedPi(double angle) {
    const double reduced = normalizeAngle0To2Pi(angle);
    return reduced > kPi ? reduced - kTwoPi : reduced;
}

double bearingToAzimuth(double bearing, Quadrant quadrant) {
    switch (quadrant) {
    case Quadrant::NorthEast: return bearing;
    case Quadrant::SouthEast: return kPi - bearing;
    case Quadrant::SouthWest: return kPi + bearing;
    case Quadrant::NorthWest: return kTwoPi - bearing;
    }
    return 0;
}

double quadrantBearingToAzimuth(Quadrant quadrant, double bearing) {
    constexpr double kNudge = 1e-13;
    const double azimuth = bearingToAzimuth(bearing, quadrant);
    return quadrant == Quadrant::SouthWest && bearing < kNudge ? azimuth + kNudge : azimuth;
}

QuadrantBearing azimuthToQuadrantBearing(double azimuth) {
    if (azimuth != kTwoPi) azimuth = normalizeAngle(azimuth);
    if (azimuth <= kHalfPi) return {Quadrant::NorthEast, azimuth};
    if (azimuth <= kPi) return {Quadrant::SouthEast, kPi - azimuth};
    if (azimuth <= kPi + kHalfPi) return {Quadrant::SouthWest, azimuth - kPi};
    return {Quadrant::NorthWest, kTwoPi - azimuth};
}

double runningMean(double mean, int count, double value) {
    const double sum = isUnset(mean) || std::isnan(mean) ? 0 : count * mean;
    return (sum + value) / (count + 1);
}

double runningMeanOfAngles(double mean, int count, double angle) {
    if (std::abs(normalizeAngle(mean) - normalizeAngle(angle)) <= kPi)
        return runningMean(normalizeAngle(mean), count, normalizeAngle(angle));
    return normalizeAngle(runningMean(normalizeAngleSigned(mean), count, normalizeAngleSigned(angle)));
}

double fractionOfQuotient(double a, double b) {
    const double quotient = a / b;
    const double fraction = quotient - std::floor(quotient);
    return fraction < 1 ? fraction : 0;
}

}  // namespace qorv
