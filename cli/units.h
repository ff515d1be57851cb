#pragma once

#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "geometry/point.h"

namespace qorv {
class QorvSvProjectSettings;
struct ValueDomain;
}  // namespace qorv

namespace qorv::cli {

/// Between the module's meters and radians and what a surveyor types and reads in the project's units.
class Units {
public:
    explicit Units(const QorvSvProjectSettings& settings) : settings_(settings) {}

    // The value typed for an argument or option: unset when it was not given, a `UsageError` when it is malformed.

    /// Held to what every reader of a coordinate or a length takes.
    double length(const Arguments& arguments, std::string_view name) const;
    /// Held to `domain`, the one that the value's column keeps, which a refusal gives in the project's unit.
    double length(const Arguments& arguments, std::string_view name, const ValueDomain& domain) const;
    /// Each held to its own domain, in square or cubic metres.
    double area(const Arguments& arguments, std::string_view name) const;
    double volume(const Arguments& arguments, std::string_view name) const;
    double temperature(const Arguments& arguments, std::string_view name) const;
    double pressure(const Arguments& arguments, std::string_view name) const;
    /// Of either sign; DD.MMSS in DMS, where 60 minutes or seconds are refused.
    double angle(const Arguments& arguments, std::string_view name) const;
    /// Also held to `domain`, whose ends a refusal gives in the project's angle unit.
    double angle(const Arguments& arguments, std::string_view name, const ValueDomain& domain) const;
    /// Clockwise from north, in [0, 2pi). Typed as an azimuth, which counts from south when the project says so, or as
    /// a quadrant bearing such as N45.3000E.
    double azimuth(const Arguments& arguments, std::string_view name) const;
    /// "N,E" as (easting, northing).
    Point2d position(const Arguments& arguments, std::string_view name) const;
    /// "N,E[,Z]" as (easting, northing, elevation), the elevation unset when it is left out.
    Point3d position3d(const Arguments& arguments, std::string_view name) const;

    // With the project's precisions. The unset value gives the empty text.

    std::string formatLength(double meters) const;
    std::string formatCoordinate(double meters) const;
    std::string formatElevation(double meters) const;
    std::string formatArea(double squareMeters) const;
    std::string formatVolume(double cubicMeters) const;
    /// As it would be typed; the sign is kept.
    std::string formatAngle(double radians) const;
    std::string formatLatLong(double radians) const;
    /// With its unit, as a difference is told: 0°00'40" in degrees, minutes and seconds, else "0.0123 gon", "0.0111°",
    /// "0.1975 mil" or "0.0002 rad".
    std::string formatAngleWithUnit(double radians) const;
    /// As it would be typed, also where the project prefers bearings.
    std::string formatAzimuth(double azimuth) const;
    /// As a plan shows a line: "N 45-30-00 E", or its azimuth when the project prefers those.
    std::string formatDirection(double azimuth) const;

    /// "m", "ft" or "US ft".
    std::string_view lengthUnit() const;
    /// "metre", "international foot" or "US survey foot".
    std::string_view lengthUnitName() const;

private:
    /// `typed`, typed as `text`, in metres, held to `domain`.
    double storedLength(double typed, std::string_view text, std::string_view name, const ValueDomain& domain) const;
    /// An area (`dimension` 2) or a volume (3) typed for `name`, in square or cubic metres, held to `domain`.
    double storedPower(const Arguments& arguments, std::string_view name, int dimension,
                       const ValueDomain& domain) const;
    /// An end of `domain` in the project's unit, rounded toward its inside by the sign of `inward`.
    std::string lengthBound(const ValueDomain& domain, double bound, int inward) const;
    double parseAngle(std::string_view text, std::string_view name) const;
    double parseBearing(std::string_view text, std::string_view name) const;
    double fromProjectMeridian(double azimuth) const;

    const QorvSvProjectSettings& settings_;
};

/// Throws a `Failure` unless `code` is empty or names a zone that a project can work in.
void checkZone(std::string_view code);

}  // namespace qorv::cli
