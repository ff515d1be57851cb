#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/units.h"
#include "geometry/point.h"

namespace qorv {

/// Degrees east of Greenwich and north of the equator, on the datum of the coordinate system at hand.
struct GeoPosition {
    double longitude = 0.0;
    double latitude = 0.0;
};

/// Converts plan positions from one coordinate system to another. On both sides x is the easting or longitude and y the
/// northing or latitude, in that system's own unit.
class QorvCoordSysTransform {
public:
    virtual ~QorvCoordSysTransform() = default;

    /// Nothing for a position that one of the two systems cannot express.
    virtual std::optional<Point2d> apply(Point2d position) const = 0;
};

/// A coordinate system of the catalogue: a map grid, a geographic system or a local site grid.
class QorvCoordSys {
public:
    virtual ~QorvCoordSys() = default;

    /// As the catalogue spells it, such as "EPSG:32631".
    virtual const std::string& code() const = 0;

    /// Such as "WGS 84 / UTM zone 31N".
    virtual const std::string& description() const = 0;

    /// The unit of the grid; nothing for a geographic system and for units other than the meter and the two feet.
    virtual std::optional<HostUnit> linearUnit() const = 0;

    /// A local grid is not tied to the earth, so no transform leads to it or from it.
    virtual bool isLocal() const = 0;

    /// Grid positions are (easting, northing) in the system's own unit. Both give nothing unless the system is a map
    /// grid that can express the position.
    virtual std::optional<Point2d> geographicToGrid(GeoPosition position) const = 0;
    virtual std::optional<GeoPosition> gridToGeographic(Point2d position) const = 0;
};

/// The catalogue of coordinate systems. A code is an authority and its number, such as "EPSG:2263", in any letter case.
class QorvCoordSysService {
public:
    virtual ~QorvCoordSysService() = default;

    /// Null for an unknown code. Of a system with a vertical part, the horizontal part is used.
    virtual std::shared_ptr<const QorvCoordSys> getCoordSys(std::string_view code) = 0;

    /// Null when a code is unknown or nothing relates the two systems.
    virtual std::shared_ptr<const QorvCoordSysTransform> createTransform(std::string_view sourceCode,
                                                                         std::string_view targetCode) = 0;
};

/// The one service. The catalogue is opened by the first call.
QorvCoordSysService& getCoordSysService();

}  // namespace qorv
