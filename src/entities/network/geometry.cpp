/*
 * Fills, moves and draws a snapshot of survey points held in drawing coordinates. Points that
 * arrive with a converter are first placed by `inDrawing`, then stored through `addPoint` and
 * `addCoordinate`, and items and class lists refer to them by the id that comes back. Each use of
 * a point gets its own coordinate, while class and texts are kept once per point number. Displayed
 * elevations and extents are derived from the stored positions, so a change to positions or to the
 * elevation display has to end in `updateDisplay`.
 */
#include "entities/network/geometry.h"

#include <utility>

#include "drawing/draw_context.h"
#include "land/marker_style.h"
#include "points/coord_sys_converter.h"
#include "project/point_marker.h"

namespace qorv {
namespace {

using Kind = SvNetworkGsMarkerKind;

/// A point that only has a name is shown by that, not by the key that stands for it.
std::string markerLabel(const QorvDbSvCoordinate& coordinate, const QorvDbSvCoordinateExtendedData* data) {
    // A key without a record gives an empty label, so the raw key never reaches the drawing.
    if ((coordinate.number & kPointNameKeyBit) != 0) return data ? data->name : std::string();
    return makePointLabel(&coordinate, data, LabelName::Omit);
}

}  // namespace

// Works on its own copy, so the caller's point keeps its project coordinates. Only the position
// changes; number, type and texts pass through.
std::optional<NetworkPoint> inDrawing(NetworkPoint point, const QorvSvPointCoordSysConverter& converter) {
    const std::optional<Point3d> position = converter.toDrawing(point.position);
    if (!position) return std::nullopt;
    point.position = *position;
    return point;
}

// Adjusted stations and unknown control share one list and so get the same marker. Classes that
// fall to the default, such as `EllipseCentre` or `Unplaced`, have no list: their coordinates are
// stored but `drawPointList` does not meet them through these lists.
QorULongList* QorvDbSvNetworkGeometry::listOf(PointClass pointClass) {
    switch (pointClass) {
    case PointClass::KnownControl: return &knownControlIds;
    case PointClass::AdjustedStation:
    case PointClass::UnknownControl: return &unknownControlIds;
    case PointClass::NonControl: return &nonControlIds;
    case PointClass::Sideshot: return &sideshotIds;
    case PointClass::ToleranceError: return &toleranceErrorPointIds;
    default: return nullptr;
    }
}

SnapshotId QorvDbSvNetworkGeometry::addCoordinate(QorvDbSvCoordinate coordinate) {
    // Must come before the point is stored and added to the extents, because both use the
    // displayed elevation and not the one in `position`.
    coordinate.updateDisplayZ(display_);
    const QorvDbSvCoordinate* stored = hasPlanPosition(coordinate.position) ? coordinates_.add(coordinate) : nullptr;
    if (!stored) return kNoSnapshotId;
    extents_.add(stored->getDisplayPosition());
    return stored->id;
}

SnapshotId QorvDbSvNetworkGeometry::addPoint(SnapshotId itemId, Kind kind, const NetworkPoint& point,
                                             PointClass pointClass) {
    // Settled first, because the kind, the extended data and the list all depend on it. If the
    // class is still `None` after this, the coordinate is stored with kind `None`, whatever kind
    // was asked for.
    pointClass = point.classOr(pointClass);
    const SnapshotId id = addCoordinate(
        {itemId, point.number, pointClass == PointClass::None ? Kind::None : kind, pointClass, point.position});
    if (id == kNoSnapshotId) return id;
    // The first use of a number fixes its record. A point added as known control and later as a
    // sideshot keeps the class `KnownControl` here, yet its two coordinates stand in two different
    // lists.
    extendedData.add(QorvDbSvCoordinateExtendedData::of(point, pointClass),
                     QorvDbSvCoordinateExtendedDataMap::Replace::Never);
    if (QorULongList* list = listOf(pointClass)) list->push_back(id);
    return id;
}

QorULongList QorvDbSvNetworkGeometry::addSetupObservedPoints(SnapshotId itemId, std::span<const NetworkPoint> points) {
    QorULongList ids;
    for (const NetworkPoint& point : points)
        ids.push_back(addPoint(itemId, Kind::ObservedPoint, point, PointClass::None));
    // Points that could not be stored are dropped, so the result may be shorter than `points` and
    // its indexes need not match.
    std::erase(ids, kNoSnapshotId);
    return ids;
}

SnapshotId QorvDbSvNetworkGeometry::addSinglePoint(QorvDbSvOObsPointArray& items, Kind kind, PointClass pointClass,
                                                   RecordId source, const std::optional<NetworkPoint>& point) {
    // The item is made before its point because the coordinate records the item's id as its owner.
    // `addPoint` grows the coordinates and the id lists but not `items`, so the pointer stays
    // valid across the call.
    QorvDbSvOObsPoint* item = point ? items.add() : nullptr;
    if (!item) return kNoSnapshotId;
    item->sourceId = source;
    item->pointId = addPoint(item->id, kind, *point, pointClass);
    return item->id;
}

SnapshotId QorvDbSvNetworkGeometry::addControlPoint(RecordId source, const NetworkPoint& point,
                                                    const Converter& converter) {
    return addSinglePoint(controlPoints, Kind::ControlPoint, PointClass::KnownControl, source,
                          inDrawing(point, converter));
}

SnapshotId QorvDbSvNetworkGeometry::addUnknownControlPoint(RecordId source, const NetworkPoint& point,
                                                           const Converter& converter) {
    // Shares the `controlPoints` array with known control; only the class of the coordinate tells
    // the two apart.
    return addSinglePoint(controlPoints, Kind::ControlPoint, PointClass::UnknownControl, source,
                          inDrawing(point, converter));
}

SnapshotId QorvDbSvNetworkGeometry::addNonControlPoint(RecordId source, const NetworkPoint& point,
                                                       const Converter& converter) {
    return addSinglePoint(nonControlPoints, Kind::NonControlPoint, PointClass::NonControl, source,
                          inDrawing(point, converter));
}

SnapshotId QorvDbSvNetworkGeometry::addErrorEllipse(RecordId source, const NetworkPoint& centre, std::uint32_t value,
                                                    const EllipseParameters& parameters, const Converter& converter) {
    const auto placed = inDrawing(centre, converter);
    QorvDbSvErrorEllipse* item = placed ? errorEllipses.add() : nullptr;
    if (!item) return kNoSnapshotId;
    item->sourceId = source;
    // Only the centre goes through the converter; `value` and the parameters are kept as given.
    item->centreId = addPoint(item->id, Kind::ErrorEllipse, *placed, PointClass::EllipseCentre);
    item->value = value;
    item->parameters = parameters;
    return item->id;
}

SnapshotId QorvDbSvNetworkGeometry::addDirection(RecordId source, const NetworkPoint& start, const NetworkPoint& end,
                                                 const Converter& converter) {
    const auto from = inDrawing(start, converter);
    const auto to = inDrawing(end, converter);
    // Both ends have to be placed before an item is made, so no direction is left with one end.
    QorvDbSvDirection* item = from && to ? directions.add() : nullptr;
    if (!item) return kNoSnapshotId;
    item->sourceId = source;
    item->startId = addPoint(item->id, Kind::Direction, *from, PointClass::DirectionStart);
    item->endId = addPoint(item->id, Kind::Direction, *to, PointClass::Unplaced);
    return item->id;
}

// A linear search on the stored position, not the displayed one. Reading old directions uses it to
// recover point numbers.
const QorvDbSvCoordinate* QorvDbSvNetworkGeometry::findCoordinateAt(Point3d position) const {
    for (const QorvDbSvCoordinate& coordinate : coordinates_) {
        if (coordinate.position.isEqualTo(position)) return &coordinate;
    }
    return nullptr;
}

std::optional<Segment3d> QorvDbSvNetworkGeometry::lineBetween(SnapshotId from, SnapshotId to) const {
    const QorvDbSvCoordinate* start = coordinateAt(from);
    const QorvDbSvCoordinate* end = coordinateAt(to);
    if (!start || !end) return std::nullopt;
    return Segment3d{start->getDisplayPosition(), end->getDisplayPosition()};
}

void QorvDbSvNetworkGeometry::setElevationDisplay(const ElevationDisplay& display) {
    // `std::exchange` stores the new display and hands back the old one, so the coordinates are
    // walked again only when something changed.
    if (std::exchange(display_, display) != display) updateDisplay();
}

void QorvDbSvNetworkGeometry::updateDisplay() {
    // Started afresh, since adding to the old extents would keep the space taken by elevations
    // that no longer apply.
    extents_ = {};
    for (QorvDbSvCoordinate& coordinate : coordinates_) {
        coordinate.updateDisplayZ(display_);
        extents_.add(coordinate.getDisplayPosition());
    }
}

void QorvDbSvNetworkGeometry::transformBy(const Matrix3d& matrix) {
    for (QorvDbSvCoordinate& coordinate : coordinates_) {
        const double elevation = coordinate.position.z;
        // An unset elevation is a marker value, not a height, so it is replaced by 0 for the
        // product and put back afterwards. Moved by (10, 0, 5), a point at (1, 2, unset) becomes
        // (11, 2, unset).
        coordinate.position = matrix * atElevation(coordinate.position.plan(), valueOr(elevation, 0));
        if (isUnset(elevation)) coordinate.position.z = kSvUnsetValue;
    }
    updateDisplay();
}

void QorvDbSvNetworkGeometry::listSetups() const {
    for (const QorvDbSvSetup& setup : setups) setup.list(*this);
}

void QorvDbSvNetworkGeometry::collectPointNumbers(const QorULongList& ids, const DisplayProperties* component,
                                                  QorvSvPointMarker& numbers) const {
    if (!component || !component->visible) return;
    for (const SnapshotId id : ids) {
        if (const QorvDbSvCoordinate* coordinate = coordinateAt(id)) numbers.add(coordinate->number);
    }
}

void QorvDbSvNetworkGeometry::drawPointList(const QorULongList& ids, DrawContext& context, const MarkerStyle* marker,
                                            const DisplayProperties* component, double scale,
                                            const QorvSvPointMarker* skip) const {
    if (!marker || !component || !component->visible) return;
    const auto traits = context.withComponent(*component);
    for (const SnapshotId id : ids) {
        const QorvDbSvCoordinate* point = coordinateAt(id);
        // Matched by point number, not by id, so every use of a skipped point in this list is left
        // out.
        if (!point || (skip && skip->contains(point->number))) continue;
        // Joins the coordinate's id and kind into one value: id 5 of a station gives 0x18000005,
        // which `networkMarkerKind` and `networkMarkerItemId` take apart again.
        const auto piece = context.withSelectionMarker(makeNetworkMarker(id, point->kind));
        marker->drawMarker(context, point->getDisplayPosition(), scale, 0,
                           markerLabel(*point, extendedData.ofCoordinate(point)));
    }
}

}  // namespace qorv
