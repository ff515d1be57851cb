/*
 * Holds the coordinates and point data of a survey network and computes with them: azimuths,
 * distances, labels and the geographic place of a drawing point. Coordinates and the extended data
 * map write and read their fields in a fixed order, so each writer and its reader must change
 * together. Points enter through NetworkPoint, which settles their class before they become
 * extended data records, and the map then keeps one record per point number.
 */
#include "entities/network/coordinate.h"

#include <cmath>
#include <numbers>
#include <utility>

#include <fmt/core.h>

#include "coordsys/coord_sys.h"
#include "coordsys/drawing_zone.h"
#include "drawing/database.h"
#include "entities/survey_style.h"
#include "points/point.h"

namespace qorv {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// Without a target the vector runs from the origin to the point itself, so azimuth and distance
// are then those of the point as seen from the origin.
Vector2d planVector(const QorvDbSvCoordinate& from, const QorvDbSvCoordinate* to) {
    return to ? to->position.plan() - from.position.plan() : from.position.plan() - Point2d();
}

/// In metres. Ellipsoids differ too little here to matter to a scale factor.
double meridianRadius(double latitude) {
    constexpr double kSemiMajorAxis = 6378137.0;
    constexpr double kEccentricitySquared = 0.00669438002290;
    const double sine = std::sin(latitude);
    // The radius grows with latitude, from about 6335439 m at the equator to about 6399594 m at
    // the poles.
    return kSemiMajorAxis * (1 - kEccentricitySquared) / std::pow(1 - kEccentricitySquared * sine * sine, 1.5);
}

}  // namespace

NetworkPoint NetworkPoint::of(const QorvSvPoint& point) {
    return {point.getNumber(), point.getPosition(), point.getAuxCode(), point.getName(), point.getDescription()};
}

// A class that is given wins. The point's own type is used only if the given class is None.
PointClass NetworkPoint::classOr(PointClass given) const {
    if (given != PointClass::None) return given;
    switch (type) {
    case SvAuxCode::Backsight: return PointClass::Unplaced;
    case SvAuxCode::Control: return PointClass::KnownControl;
    case SvAuxCode::Setup: return PointClass::UnknownControl;
    case SvAuxCode::Observed: return PointClass::Sideshot;
    case SvAuxCode::ToleranceError: return PointClass::ToleranceError;
    default: return PointClass::None;
    }
}

void QorvDbSvCoordinate::updateDisplayZ(const ElevationDisplay& display) {
    displayZ = display.apply(position.z);
}

double QorvDbSvCoordinate::azimuthTo(const QorvDbSvCoordinate* other) const {
    const Vector2d way = planVector(*this, other);
    // Turns the mathematical angle into one measured clockwise from the y axis. For (-1, 1), atan2
    // gives 3π/4, the difference is -π/4, and adding a full turn gives 7π/4. Two coinciding points
    // give π/2.
    const double azimuth = std::numbers::pi / 2 - std::atan2(way.y, way.x);
    return azimuth < 0 ? azimuth + 2 * std::numbers::pi : azimuth;
}

double QorvDbSvCoordinate::horizontalDistanceTo(const QorvDbSvCoordinate* other) const {
    return planVector(*this, other).length();
}

void QorvDbSvCoordinate::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    filer.writeUInt32(ownerItemId);
    filer.writeUInt32(number);
    // Kind and class share one word, so their bits must not overlap. The reader splits them again.
    filer.writeInt32(static_cast<std::int32_t>(toUnderlying(kind) | toUnderlying(pointClass)));
    filer.writePoint3d(position);
    if (version >= SnapshotVersion::kFiledIds) filer.writeUInt32(id);
}

void QorvDbSvCoordinate::dwgInFields(FilerReader& filer, ObjectVersion version) {
    ownerItemId = filer.readUInt32();
    number = filer.readUInt32();
    const auto word = static_cast<std::uint32_t>(filer.readInt32());
    kind = networkMarkerKind(word);
    pointClass = static_cast<PointClass>(networkMarkerItemId(word));
    position = filer.readPoint3d();
    // The display elevation is not filed. It starts from the filed elevation, and updateDisplayZ
    // can replace it later.
    displayZ = valueOr(position.z, 0);
    if (version >= SnapshotVersion::kFiledIds) id = filer.readUInt32();
}

QorvDbSvCoordinateExtendedData QorvDbSvCoordinateExtendedData::of(const NetworkPoint& point, PointClass given) {
    return {point.number, point.classOr(given), point.name, point.description};
}

bool QorvDbSvCoordinateExtendedDataMap::add(QorvDbSvCoordinateExtendedData record, Replace replace) {
    // Number 0 stands for no point, and this is the only case that returns false. A duplicate that
    // is not taken over still returns true.
    if (record.number == 0) return false;
    const auto [entry, isNew] = records_.try_emplace(record.number);
    // An equal class does not replace, so among equals the first record stays.
    if (isNew || (replace == Replace::IfSmallerClass && record.pointClass < entry->second.pointClass)) {
        entry->second = std::move(record);
    }
    return true;
}

const QorvDbSvCoordinateExtendedData* QorvDbSvCoordinateExtendedDataMap::find(PointNumber number) const {
    const auto entry = records_.find(number);
    return entry == records_.end() ? nullptr : &entry->second;
}

PointClass QorvDbSvCoordinateExtendedDataMap::classOf(PointNumber number) const {
    const QorvDbSvCoordinateExtendedData* record = find(number);
    return record ? record->pointClass : PointClass::None;
}

void QorvDbSvCoordinateExtendedDataMap::dwgOutFields(FilerWriter& filer) const {
    filer.writeEach(records_, [&](const auto& entry) {
        filer.writeUInt32(entry.second.number);
        filer.writeInt32(static_cast<std::int32_t>(entry.second.pointClass));
        filer.writeString(entry.second.name);
        filer.writeString(entry.second.description);
    });
}

void QorvDbSvCoordinateExtendedDataMap::dwgInFields(FilerReader& filer) {
    records_.clear();
    filer.readEach([&] {
        // The braces matter: they guarantee that the reads run from left to right, in the order
        // they were written. Ordinary function arguments would not.
        add({filer.readUInt32(), static_cast<PointClass>(filer.readInt32()), filer.readString(), filer.readString()},
            Replace::Never);
    });
}

std::string makePointLabel(const QorvDbSvCoordinate* coordinate, const QorvDbSvCoordinateExtendedData* data,
                           LabelName name) {
    // The coordinate's number takes precedence over the record's. As a signed value, a number
    // above 2147483647 turns negative, and a named point then shows only its name.
    const auto number = static_cast<std::int32_t>(coordinate ? coordinate->number : data ? data->number : 0);
    if (number == 0) return {};
    const bool isNamed = data && !data->name.empty();
    if (isNamed && number < 0) return data->name;
    // Number 12 with the name CP1 gives "12 CP1" when appending, and "12" otherwise.
    return isNamed && name == LabelName::Append ? fmt::format("{} {}", number, data->name) : std::to_string(number);
}

Point3d rotateTranslatePoint(Point3d point, double angle, double along, double right) {
    // With angle 0, along 10 and right 2, the point moves by (10, -2). Its elevation stays.
    return atElevation(point.plan() + Vector2d{along, -right}.rotated(angle), point.z);
}

std::optional<GeographicInfo> getGeographicInfo(Database& drawing, Point3d point) {
    const auto zone = readDrawingCoordSys(drawing);
    if (!zone || zone->isLocal()) return std::nullopt;
    const HostUnit gridUnit = zone->linearUnit().value_or(HostUnit::Meter);
    // The zone works in its own unit, so drawing coordinates have to be converted before the
    // lookup.
    const Point2d grid{convertUnit(point.x, drawing.linearUnit(), gridUnit),
                       convertUnit(point.y, drawing.linearUnit(), gridUnit)};
    GeographicInfo info{grid, kSvUnsetValue, kSvUnsetValue, kSvUnsetValue, kSvUnsetValue};

    const auto place = zone->gridToGeographic(grid);
    // From here on a failure returns what is known so far, with the remaining values left unset.
    if (!place) return info;
    info.longitude = place->longitude * kRadiansPerDegree;
    info.latitude = place->latitude * kRadiansPerDegree;

    // How a short piece of the meridian lies on the grid gives the other two.
    constexpr double kStepDegrees = 1e-4;
    const auto south = zone->geographicToGrid({place->longitude, place->latitude - kStepDegrees});
    const auto north = zone->geographicToGrid({place->longitude, place->latitude + kStepDegrees});
    if (!south || !north) return info;
    const Vector2d meridian = *north - *south;
    // Compares the length on the grid with the length on the ellipsoid. At the equator the piece
    // is about 22.115 m long, so 22.106 m on the grid gives a factor of about 0.9996.
    info.scaleFactor = convertUnit(meridian.length(), gridUnit, HostUnit::Meter) /
                       (meridianRadius(info.latitude) * 2 * kStepDegrees * kRadiansPerDegree);
    // Measured from the grid's y axis: a meridian that leans toward negative x gives a positive
    // convergence.
    info.convergence = -std::atan2(meridian.x, meridian.y);
    return info;
}

}  // namespace qorv
