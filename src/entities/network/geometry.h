#pragma once

#include <optional>
#include <span>

#include "entities/network/geometry_items.h"
#include "entities/survey_style.h"
#include "geometry/line.h"

namespace qorv {

class DrawContext;
class MarkerStyle;
class Matrix3d;
class QorvSvPointCoordSysConverter;
class QorvSvPointMarker;
class SetupSources;

/// Everything that a network entity draws, in drawing coordinates, so that the drawing needs no project.
///
/// The add operations give the new record's id, or `kNoSnapshotId` for a point without a position in plan. Those with a
/// converter take their points in the project's coordinates.
class QorvDbSvNetworkGeometry {
public:
    using Converter = QorvSvPointCoordSysConverter;

    /// Also forgets the elevation display.
    void clear() { *this = {}; }

    /// Stores a use of the point and lists it by its class: `pointClass`, or without one that of its type.
    SnapshotId addPoint(SnapshotId itemId, SvNetworkGsMarkerKind kind, const NetworkPoint& point,
                        PointClass pointClass);
    /// Stores it in no list.
    SnapshotId addCoordinate(QorvDbSvCoordinate coordinate);
    QorULongList addSetupObservedPoints(SnapshotId itemId, std::span<const NetworkPoint> points);

    SnapshotId addControlPoint(RecordId source, const NetworkPoint& point, const Converter& converter);
    SnapshotId addUnknownControlPoint(RecordId source, const NetworkPoint& point, const Converter& converter);
    SnapshotId addNonControlPoint(RecordId source, const NetworkPoint& point, const Converter& converter);
    SnapshotId addErrorEllipse(RecordId source, const NetworkPoint& centre, std::uint32_t value,
                               const EllipseParameters& parameters, const Converter& converter);
    SnapshotId addDirection(RecordId source, const NetworkPoint& start, const NetworkPoint& end,
                            const Converter& converter);

    enum class Shots { Without, With };
    /// The extended data must already hold the classes of its station and its backsight.
    SnapshotId addSetup(QorvSvSetup& setup, SetupSources& sources, const Converter& converter, Shots shots);

    const QorvDbSvCoordinateArray& coordinates() const { return coordinates_; }
    const QorvDbSvCoordinate* coordinateAt(SnapshotId id) const { return coordinates_.at(id); }
    /// The first one stored at that position, or null.
    const QorvDbSvCoordinate* findCoordinateAt(Point3d position) const;
    /// As it is displayed. Nothing when either coordinate is missing.
    std::optional<Segment3d> lineBetween(SnapshotId from, SnapshotId to) const;

    const ElevationDisplay& elevationDisplay() const { return display_; }
    void setElevationDisplay(const ElevationDisplay& display);
    /// Of the points, at their displayed elevations.
    const Extents& getExtents() const { return extents_; }
    void transformBy(const Matrix3d& matrix);

    void listSetups() const;
    /// Adds the numbers of a list's points, unless `component` is null or hidden.
    void collectPointNumbers(const QorULongList& ids, const DisplayProperties* component,
                             QorvSvPointMarker& numbers) const;
    /// Draws nothing without a marker style or a visible component.
    void drawPointList(const QorULongList& ids, DrawContext& context, const MarkerStyle* marker,
                       const DisplayProperties* component, double scale, const QorvSvPointMarker* skip = nullptr) const;

    /// Both do nothing before `SnapshotVersion::kCoordinates`.
    void dwgOutFields(FilerWriter& filer, ObjectVersion version) const;
    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version);

    QorvDbSvCoordinateExtendedDataMap extendedData;

    /// Coordinate ids by the marker that they get.
    QorULongList knownControlIds;
    QorULongList unknownControlIds;
    QorULongList nonControlIds;
    QorULongList sideshotIds;
    QorULongList toleranceErrorPointIds;

    QorvDbSvSetupArray setups;
    QorvDbSvErrorEllipseArray errorEllipses;
    QorvDbSvDirectionArray directions;
    QorvDbSvOObsPointArray nonControlPoints;
    QorvDbSvOObsPointArray controlPoints;
    QorvDbSvToleranceErrorArray toleranceErrors;

private:
    QorULongList* listOf(PointClass pointClass);
    SnapshotId addSinglePoint(QorvDbSvOObsPointArray& items, SvNetworkGsMarkerKind kind, PointClass pointClass,
                              RecordId source, const std::optional<NetworkPoint>& point);
    void updateDisplay();

    QorvDbSvCoordinateArray coordinates_;
    ElevationDisplay display_;
    Extents extents_;
};

/// The point where the drawing shows it; nothing when it cannot be placed there.
std::optional<NetworkPoint> inDrawing(NetworkPoint point, const QorvSvPointCoordSysConverter& converter);

}  // namespace qorv
