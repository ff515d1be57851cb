/*
 * Brings a record's coordinates from the file's zone and units into the project's, and copies the
 * result into a point. prepareUnitConverters chooses the units and the transformation once per
 * format; resolveRecordCoordinates then applies them to a record, and fillPointFromRecord expects
 * a record already resolved, as it converts no lengths.
 */
#include <numbers>

#include "points/import/import_controller.h"
#include "settings/project_settings.h"

namespace qorv {

using Coordinates = PointFileFormat::Coordinates;

HostUnit QorvSvPointImportController::linearUnitToUnitCode(QorvSvDistanceUnit unit) {
    return linearUnitToHostUnit(unit);
}

// Falls back to the project's unit when the system is null, is local or names no linear unit.
HostUnit QorvSvPointImportController::linearUnitOfCoordinateSystem(const QorvCoordSys* system) const {
    const HostUnit projectUnit = linearUnitToUnitCode(projectSettings_.getDistanceUnit());
    return system && !system->isLocal() ? system->linearUnit().value_or(projectUnit) : projectUnit;
}

auto QorvSvPointImportController::prepareUnitConverters(const PointFileFormat& format) -> ConverterStatus {
    const auto projectZone = projectSettings_.getCoordinateSystem();
    if (projectZone && projectZone->isLocal()) return ConverterStatus::LocalZone;
    if (format.coordinates() == Coordinates::None) return ConverterStatus::NoCoordinates;
    geographic_ = format.coordinates() == Coordinates::Geographic;
    // Latitude and longitude need a project zone to give them a place on the plan.
    if (geographic_ && !projectZone) return ConverterStatus::NoConversion;

    transformation_.reset();
    horizontalUnit_ = elevationUnit_ = linearUnitToUnitCode(projectSettings_.getDistanceUnit());
    if (!format.hasZone()) return ConverterStatus::Ok;

    const auto fileZone = getCoordSysService().getCoordSys(format.zone);
    if (!fileZone) return ConverterStatus::NoConversion;
    // Elevations do not pass through the transformation, so they keep the unit of the file's zone.
    // With a file zone in feet and a project in metres, elevations are converted from feet, while
    // the transformed plan position is already read as metres.
    elevationUnit_ = linearUnitOfCoordinateSystem(fileZone.get());
    if (!projectZone) {
        // With nothing to transform into, the file's zone only says what unit its numbers are in.
        horizontalUnit_ = elevationUnit_;
        return ConverterStatus::Ok;
    }
    transformation_ = getCoordSysService().createTransform(format.zone, projectZone->code());
    return transformation_ ? ConverterStatus::Ok : ConverterStatus::NoConversion;
}

std::optional<Point2d> QorvSvPointImportController::transformCoordinate(Point2d position) const {
    return transformation_ ? transformation_->apply(position) : std::nullopt;
}

Point3d QorvSvPointImportController::convertCoordinateUnits(Point3d position) const {
    return {convertLength(position.x, horizontalUnit_, HostUnit::Meter),
            convertLength(position.y, horizontalUnit_, HostUnit::Meter),
            convertLength(position.z, elevationUnit_, HostUnit::Meter)};
}

// Transforms first and converts units second, because horizontalUnit_ describes the position after
// the transformation. When the transformation gives nothing, the record is left unchanged.
bool QorvSvPointImportController::resolveRecordCoordinates(PointFileRecord& record) const {
    const auto position = transformation_ && !geographic_ ? transformCoordinate(record.position) : record.position;
    if (!position) return false;
    // The unset value may pass through the conversion, since z is copied back just for a record
    // that has an elevation.
    const Point3d meters = convertCoordinateUnits(atElevation(*position, record.elevation.value_or(kSvUnsetValue)));
    if (!geographic_) record.position = meters.plan();
    if (record.elevation) record.elevation = meters.z;
    return true;
}

void QorvSvPointImportController::fillPointFromRecord(const PointFileRecord& record, QorvSvPoint& point) const {
    point.setNumber(record.number);
    point.setOriginalNumber(record.number);
    if (!record.name.empty()) {
        point.setName(record.name);
        point.setOriginalName(record.name);
    }
    point.setDescription(record.description);
    point.setElevation(record.elevation.value_or(kSvUnsetValue));
    if (geographic_) {
        // The record holds degrees and the point takes radians: 90 becomes about 1.5708.
        constexpr double kRadiansPerDegree = std::numbers::pi / 180;
        point.setGeoCoordinate2(record.position.y * kRadiansPerDegree);
        point.setGeoCoordinate1(record.position.x * kRadiansPerDegree);
    } else {
        point.setEasting(record.position.x);
        point.setNorthing(record.position.y);
    }
}

}  // namespace qorv
