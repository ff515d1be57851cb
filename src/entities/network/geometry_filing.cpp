// The snapshot and its items in a drawing file.

#include "entities/network/geometry.h"
#include "points/point.h"

namespace qorv {
namespace {

using Kind = SvNetworkGsMarkerKind;
using namespace SnapshotVersion;

void writeIds(FilerWriter& filer, const QorULongList& ids) {
    filer.writeEach(ids, [&](std::uint32_t id) { filer.writeUInt32(id); });
}

QorULongList readIds(FilerReader& filer) {
    QorULongList ids;
    filer.readEach([&] { ids.push_back(filer.readUInt32()); });
    return ids;
}

/// In the oldest layout each item says first whether its fields follow.
bool hasOldFields(FilerReader& filer, ObjectVersion version) {
    // From `kUncounted` on, the short circuit reads nothing. Before it, one integer is consumed,
    // and 0 means that the next data belongs to something else.
    return version >= kUncounted || filer.readUInt32() != 0;
}

// A missing coordinate still yields a point to write, so the number of filed values stays the same
// for the reader.
Point3d positionOf(const QorvDbSvCoordinate* coordinate) {
    return coordinate ? coordinate->position : Point3d();
}

/// The nearest that the old layout, which only knows point types, has to a class.
SvAuxCode typeOf(PointClass pointClass) {
    // Several classes fall together here. An adjusted station and an unknown control both become
    // `Setup`, so the difference is lost once a point has been through the old layout.
    switch (pointClass) {
    case PointClass::KnownControl: return SvAuxCode::Control;
    case PointClass::AdjustedStation:
    case PointClass::UnknownControl: return SvAuxCode::Setup;
    case PointClass::NonControl:
    case PointClass::Sideshot: return SvAuxCode::Observed;
    case PointClass::Unplaced: return SvAuxCode::Backsight;
    case PointClass::ToleranceError: return SvAuxCode::ToleranceError;
    default: return SvAuxCode::None;
    }
}

/// A missing coordinate becomes a point without a number or a position.
void writeWholePoint(FilerWriter& filer, const QorvDbSvNetworkGeometry& geometry, SnapshotId id) {
    QorvSvPoint point;
    if (const QorvDbSvCoordinate* coordinate = geometry.coordinateAt(id)) {
        point = QorvSvPoint(nullptr, coordinate->number, coordinate->position, {}, typeOf(coordinate->pointClass));
    }
    // A point with the number 0 finds nothing, because the map never stores that number, and is
    // written without texts.
    if (const QorvDbSvCoordinateExtendedData* data = geometry.extendedData.find(point.getNumber())) {
        point.setNameRaw(data->name);
        point.setDescriptionRaw(data->description);
    }
    static_cast<void>(point.dwgOutFields(filer));
}

NetworkPoint readWholePoint(FilerReader& filer, ObjectVersion version) {
    QorvSvPoint point;
    // The status goes to the filer instead of to the caller, who gets a point in either case and
    // has to look at the filer for a failure.
    filer.fail(point.dwgInFields(filer, version));
    return NetworkPoint::of(point);
}

}  // namespace

// Filed only from `kFiledIds`. For older versions the reader leaves `id` as it is, so the item
// must already have its id when its fields are read: the old layouts below use it as the owner of
// the coordinates they add.
void QorvDbSvNetworkGeometryItem::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    if (version >= kFiledIds) filer.writeUInt32(id);
}

void QorvDbSvNetworkGeometryItem::dwgInFields(FilerReader& filer, ObjectVersion version) {
    if (version >= kFiledIds) id = filer.readUInt32();
}

void QorvDbSvSetup::dwgOutFields(FilerWriter& filer, ObjectVersion version,
                                 const QorvDbSvNetworkGeometry& geometry) const {
    QorvDbSvNetworkGeometryItem::dwgOutFields(filer, version);
    // Version 600 files ids that refer to the separately filed coordinates; version 500 has no
    // such table and files each point whole, with its number, position, type and texts.
    if (version >= kCoordinates) {
        for (const std::uint32_t field : {sourceId, stationId, backsightId}) filer.writeUInt32(field);
        writeIds(filer, observedIds);
    } else if (version >= kUncounted) {
        writeWholePoint(filer, geometry, stationId);
        writeWholePoint(filer, geometry, backsightId);
        filer.writeEach(observedIds, [&](SnapshotId observed) { writeWholePoint(filer, geometry, observed); });
    }
}

void QorvDbSvSetup::dwgInFields(FilerReader& filer, ObjectVersion version, QorvDbSvNetworkGeometry& geometry) {
    QorvDbSvNetworkGeometryItem::dwgInFields(filer, version);
    if (version >= kCoordinates) {
        // The order in the braces is the order in the file and must match the one in
        // `dwgOutFields`.
        for (std::uint32_t* field : {&sourceId, &stationId, &backsightId}) *field = filer.readUInt32();
        observedIds = readIds(filer);
        return;
    }
    if (!hasOldFields(filer, version)) return;
    // With `None` as the class, `addPoint` takes it from the filed point type.
    stationId = geometry.addPoint(id, Kind::Station, readWholePoint(filer, version), PointClass::None);
    // The backsight is read even if there is none, which keeps the filer in step. The number 0
    // marks its absence, and `backsightId` then keeps its initial value.
    if (const NetworkPoint backsight = readWholePoint(filer, version); backsight.number != 0) {
        backsightId = geometry.addPoint(id, Kind::Backsight, backsight, PointClass::None);
    }
    std::vector<NetworkPoint> observed;
    filer.readEach([&] { observed.push_back(readWholePoint(filer, version)); });
    // Adds the points to the geometry as a side effect. Those without a position in plan are left
    // out, so `observedIds` can be shorter than the filed list.
    observedIds = geometry.addSetupObservedPoints(id, observed);
}

void QorvDbSvErrorEllipse::dwgOutFields(FilerWriter& filer, ObjectVersion version,
                                        const QorvDbSvNetworkGeometry& geometry) const {
    QorvDbSvNetworkGeometryItem::dwgOutFields(filer, version);
    if (version < kUncounted) return;
    if (version >= kCoordinates) {
        for (const std::uint32_t field : {sourceId, centreId, value}) filer.writeUInt32(field);
    } else {
        // The old layout holds neither the source nor `value`, only the centre's number and
        // position.
        const QorvDbSvCoordinate* centre = geometry.coordinateAt(centreId);
        filer.writeUInt32(centre ? centre->number : 0);
        filer.writePoint3d(positionOf(centre));
    }
    // The three parameters travel as the x, y and z of one point, in both layouts; the reader
    // unpacks them in the same order.
    filer.writePoint3d({parameters.semiMajorAxis, parameters.semiMinorAxis, parameters.azimuth});
}

void QorvDbSvErrorEllipse::dwgInFields(FilerReader& filer, ObjectVersion version, QorvDbSvNetworkGeometry& geometry) {
    QorvDbSvNetworkGeometryItem::dwgInFields(filer, version);
    if (version >= kCoordinates) {
        for (std::uint32_t* field : {&sourceId, &centreId, &value}) *field = filer.readUInt32();
    } else if (hasOldFields(filer, version)) {
        // Values in braces are evaluated from left to right, so the number is read before the
        // position, as they were filed. Ordinary function arguments would not guarantee that.
        // `addCoordinate` keeps the centre out of the class lists and the extended data.
        centreId = geometry.addCoordinate(
            {id, filer.readUInt32(), Kind::ErrorEllipse, PointClass::AdjustedStation, filer.readPoint3d()});
    } else {
        // An item without fields has no parameters either; reading on would consume the data of
        // the next item.
        return;
    }
    const Point3d filed = filer.readPoint3d();
    parameters = {filed.x, filed.y, filed.z};
}

void QorvDbSvDirection::dwgOutFields(FilerWriter& filer, ObjectVersion version,
                                     const QorvDbSvNetworkGeometry& geometry) const {
    QorvDbSvNetworkGeometryItem::dwgOutFields(filer, version);
    if (version >= kCoordinates) {
        for (const std::uint32_t field : {sourceId, startId, endId}) filer.writeUInt32(field);
    } else if (version >= kUncounted) {
        // Only the positions are filed here, without numbers or classes, which is why the reader
        // has to search for them.
        for (const SnapshotId end : {startId, endId}) filer.writePoint3d(positionOf(geometry.coordinateAt(end)));
    }
}

void QorvDbSvDirection::dwgInFields(FilerReader& filer, ObjectVersion version, QorvDbSvNetworkGeometry& geometry) {
    QorvDbSvNetworkGeometryItem::dwgInFields(filer, version);
    if (version >= kCoordinates) {
        for (std::uint32_t* field : {&sourceId, &startId, &endId}) *field = filer.readUInt32();
        return;
    }
    if (!hasOldFields(filer, version)) return;
    QorvDbSvCoordinate start{id, 0, Kind::Direction, PointClass::AdjustedStation, filer.readPoint3d()};
    QorvDbSvCoordinate end{id, 0, Kind::Direction, PointClass::KnownControl, filer.readPoint3d()};
    // Recovers the point by its position from the coordinates added so far, so setups have to be
    // read before directions. The start takes over number and class, the end only the number;
    // without a match the number stays 0. Both searches run before either end is added, so the end
    // cannot match the new start.
    if (const QorvDbSvCoordinate* known = geometry.findCoordinateAt(start.position)) {
        start.number = known->number;
        start.pointClass = known->pointClass;
    }
    if (const QorvDbSvCoordinate* known = geometry.findCoordinateAt(end.position)) end.number = known->number;
    startId = geometry.addCoordinate(start);
    endId = geometry.addCoordinate(end);
}

// Needs no branch for the old layouts, because the geometry files these items only from
// `kCoordinates` on.
void QorvDbSvOObsPoint::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    QorvDbSvNetworkGeometryItem::dwgOutFields(filer, version);
    for (const std::uint32_t field : {sourceId, pointId}) filer.writeUInt32(field);
}

void QorvDbSvOObsPoint::dwgInFields(FilerReader& filer, ObjectVersion version) {
    QorvDbSvNetworkGeometryItem::dwgInFields(filer, version);
    for (std::uint32_t* field : {&sourceId, &pointId}) *field = filer.readUInt32();
}

void QorvDbSvToleranceError::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    QorvDbSvNetworkGeometryItem::dwgOutFields(filer, version);
    for (const std::uint32_t field : {stationId, setupSourceId, pointId, observationSourceId}) filer.writeUInt32(field);
    for (const double field : {deviations.coordinates, deviations.distance, deviations.angle, deviations.elevation}) {
        filer.writeDouble(field);
    }
    filer.writeBool(isUnplaced);
}

void QorvDbSvToleranceError::dwgInFields(FilerReader& filer, ObjectVersion version) {
    QorvDbSvNetworkGeometryItem::dwgInFields(filer, version);
    for (std::uint32_t* field : {&stationId, &setupSourceId, &pointId, &observationSourceId})
        *field = filer.readUInt32();
    // The braces fix the reading order: coordinates, distance, angle, elevation. It must agree
    // with both the writer and the order of the members of `deviations`.
    deviations = {filer.readDouble(), filer.readDouble(), filer.readDouble(), filer.readDouble()};
    isUnplaced = filer.readBool();
}

// The sequence of calls is the file layout, and `dwgInFields` repeats it step by step; a change to
// one needs the same change in the other. Displayed elevations and extents are not filed.
// Tolerance errors stand at the end, so version 600 simply stops after the control points.
void QorvDbSvNetworkGeometry::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    if (version < kCoordinates) return;
    coordinates_.dwgOutFields(filer, version);
    extendedData.dwgOutFields(filer);
    for (const QorULongList* ids : {&knownControlIds, &unknownControlIds, &nonControlIds, &sideshotIds}) {
        writeIds(filer, *ids);
    }
    setups.dwgOutFields(filer, version, *this);
    errorEllipses.dwgOutFields(filer, version, *this);
    directions.dwgOutFields(filer, version, *this);
    nonControlPoints.dwgOutFields(filer, version);
    controlPoints.dwgOutFields(filer, version);
    if (version < kToleranceErrors) return;
    writeIds(filer, toleranceErrorPointIds);
    toleranceErrors.dwgOutFields(filer, version);
}

DrawingStatus QorvDbSvNetworkGeometry::dwgInFields(FilerReader& filer, ObjectVersion version) {
    // Returns before `clear`, so for such a version the present contents stay as they are.
    if (version < kCoordinates) return filer.status();
    clear();
    coordinates_.dwgInFields(filer, version);
    // Rebuilds the displayed elevations and the extents, which are not in the file. `clear` has
    // just reset the elevation display, so they follow its initial state until
    // `setElevationDisplay` is called.
    updateDisplay();
    extendedData.dwgInFields(filer);
    for (QorULongList* ids : {&knownControlIds, &unknownControlIds, &nonControlIds, &sideshotIds})
        *ids = readIds(filer);
    setups.dwgInFields(filer, version, *this);
    errorEllipses.dwgInFields(filer, version, *this);
    directions.dwgInFields(filer, version, *this);
    nonControlPoints.dwgInFields(filer, version);
    controlPoints.dwgInFields(filer, version);
    // For versions 507 to 622 the tolerance lists stay empty, as `clear` left them.
    if (version < kToleranceErrors) return filer.status();
    toleranceErrorPointIds = readIds(filer);
    toleranceErrors.dwgInFields(filer, version);
    return filer.status();
}

}  // namespace qorv
