#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "drawing/filer.h"
#include "drawing/selection.h"
#include "geometry/extents.h"
#include "project/records.h"

// The points of a network snapshot.

namespace qorv {

struct ElevationDisplay;
enum class SvAuxCode : std::uint32_t;

/// The index of a coordinate or an item within its array. It fits below the kind bits of a graphics marker.
using SnapshotId = std::uint32_t;
inline constexpr SnapshotId kLargestSnapshotId = 0x07FF'FFFF;
inline constexpr SnapshotId kNoSnapshotId = 0x8000'0000;

/// The object versions at which the snapshot's layout changed.
namespace SnapshotVersion {
inline constexpr ObjectVersion kUncounted = 477;
inline constexpr ObjectVersion kCoordinates = 507;
inline constexpr ObjectVersion kToleranceErrors = 623;
inline constexpr ObjectVersion kFiledIds = 818;
}  // namespace SnapshotVersion

/// Decides a point's marker. Of several classes given for one point, the smallest wins.
enum class PointClass : std::uint32_t {
    None = 0,
    KnownControl = 1,
    AdjustedStation = 2,
    UnknownControl = 4,
    NonControl = 8,
    Sideshot = 16,
    EllipseCentre = 34,
    DirectionStart = 64,
    /// The far end of a sight whose length is not known: it gets an arrowhead and no marker.
    Unplaced = 128,
    ToleranceError = 256,
};

enum class SvNetworkGsMarkerKind : std::uint32_t {
    None = 0,
    ControlPoint = 0x0800'0000,
    NonControlPoint = 0x1000'0000,
    Station = 0x1800'0000,
    Backsight = 0x2000'0000,
    ObservedPoint = 0x2800'0000,
    ErrorEllipse = 0x3000'0000,
    BacksightLine = 0x3800'0000,
    Direction = 0x4000'0000,
    ObservationLine = 0x4800'0000,
    ToleranceErrorPoint = 0x5000'0000,
    ToleranceErrorLine = 0x5800'0000,
};

constexpr SvNetworkGsMarkerKind networkMarkerKind(GsMarker marker) {
    constexpr std::uint32_t kKindBits = 0x7800'0000;
    return static_cast<SvNetworkGsMarkerKind>(marker & kKindBits);
}
constexpr SnapshotId networkMarkerItemId(GsMarker marker) {
    return static_cast<SnapshotId>(marker & kLargestSnapshotId);
}
constexpr GsMarker makeNetworkMarker(SnapshotId id, SvNetworkGsMarkerKind kind) {
    return id | static_cast<std::uint32_t>(kind);
}

/// What the snapshot takes of a survey point.
struct NetworkPoint {
    PointNumber number = 0;
    Point3d position = {};
    SvAuxCode type = {};
    std::string name = {};
    std::string description = {};

    static NetworkPoint of(const QorvSvPoint& point);
    /// `given`, or without one the class that the point's type stands for.
    PointClass classOr(PointClass given) const;
};

/// One use of a point by one item.
struct QorvDbSvCoordinate {
    SnapshotId ownerItemId = 0;
    PointNumber number = 0;
    SvNetworkGsMarkerKind kind = SvNetworkGsMarkerKind::None;
    PointClass pointClass = PointClass::None;
    /// In drawing coordinates; the elevation may be unset.
    Point3d position = {};
    SnapshotId id = kNoSnapshotId;
    /// Not filed.
    double displayZ = 0;

    Point3d getDisplayPosition() const { return atElevation(position.plan(), displayZ); }
    void updateDisplayZ(const ElevationDisplay& display);
    /// Clockwise from north, in [0, 2pi). With null, both measure from the origin to this point.
    double azimuthTo(const QorvDbSvCoordinate* other) const;
    double horizontalDistanceTo(const QorvDbSvCoordinate* other) const;

    void dwgOutFields(FilerWriter& filer, ObjectVersion version) const;
    void dwgInFields(FilerReader& filer, ObjectVersion version);
};

struct QorvDbSvCoordinateExtendedData {
    PointNumber number = 0;
    PointClass pointClass = PointClass::None;
    std::string name = {};
    std::string description = {};

    static QorvDbSvCoordinateExtendedData of(const NetworkPoint& point, PointClass given);
};

/// The class and the texts of each point number.
class QorvDbSvCoordinateExtendedDataMap {
public:
    enum class Replace { Never, IfSmallerClass };

    /// False for the number 0, which is never stored.
    bool add(QorvDbSvCoordinateExtendedData record, Replace replace);
    const QorvDbSvCoordinateExtendedData* find(PointNumber number) const;
    const QorvDbSvCoordinateExtendedData* ofCoordinate(const QorvDbSvCoordinate* coordinate) const {
        return coordinate ? find(coordinate->number) : nullptr;
    }
    PointClass classOf(PointNumber number) const;

    void dwgOutFields(FilerWriter& filer) const;
    void dwgInFields(FilerReader& filer);

private:
    std::map<PointNumber, QorvDbSvCoordinateExtendedData> records_;
};

/// The number, or the name of a point whose number is negative as a signed value. Empty for no point.
enum class LabelName { Omit, Append };
std::string makePointLabel(const QorvDbSvCoordinate* coordinate, const QorvDbSvCoordinateExtendedData* data,
                           LabelName name);

/// `point` moved by `along` in the direction `angle`, counter-clockwise from east, and by `right` square to that.
Point3d rotateTranslatePoint(Point3d point, double angle, double along, double right);

/// Angles are radians. What the drawing's zone cannot say for the place is unset.
struct GeographicInfo {
    Point2d grid;
    double longitude;
    double latitude;
    double scaleFactor;
    /// From true north clockwise to grid north.
    double convergence;
};

/// Nothing for a drawing without a zone that is tied to the earth.
std::optional<GeographicInfo> getGeographicInfo(Database& drawing, Point3d point);

}  // namespace qorv
