/*
 * Converts a point's position between its own coordinate unit, the drawing and longitude and
 * latitude. The position and its unit are the stored state; longitude and latitude are recomputed
 * from them on reading, and setting either one moves the position. Grid conversions work in meters
 * and need a coordinate system in the project's settings, while conversions to and from drawing
 * coordinates go through a converter made for the project and the drawing.
 */
#include "drawing/database.h"
#include "points/coord_sys_converter.h"
#include "points/point.h"
#include "project/project.h"
#include "settings/project_settings.h"

namespace qorv {
namespace {

QorvSvProjectSettings* settingsOf(const QorvSvPoint& point) {
    return point.getProject() ? point.getProject()->getSettings() : nullptr;
}

bool hasZone(const QorvSvPoint& point) {
    QorvSvProjectSettings* settings = settingsOf(point);
    return settings && settings->getCoordinateSystem();
}

}  // namespace

std::optional<Point3d> QorvSvPoint::computeGeoCoordinates(QorvSvProject& project, Point3d position,
                                                          SvCoordinateUnit unit) {
    QorvSvProjectSettings* settings = project.getSettings();
    // The grid takes meters, so the position is brought from its own unit first. The height stays
    // in meters in the result, since only x and y are replaced below.
    const Point3d meters = convertCoordinates(position, surveyUnitToHostUnit(unit), HostUnit::Meter);
    Point3d geographic = meters;
    if (!settings || !settings->gridToGeographic(meters.x, meters.y, geographic.x, geographic.y)) return std::nullopt;
    return geographic;
}

/// A point without a position keeps the longitude and latitude that it was given.
bool QorvSvPoint::refreshGeographic() {
    // Without a zone the getters report the unset value, even if a longitude and latitude were
    // stored earlier.
    if (!hasZone(*this)) return false;
    if (!hasPlanPosition(data_.position)) return true;
    const auto geographic = computeGeoCoordinates(*getProject(), data_.position, data_.coordinateUnit);
    if (!geographic) return false;
    longitude_ = geographic->x;
    latitude_ = geographic->y;
    return true;
}

double QorvSvPoint::getGeoCoordinate1() {
    return refreshGeographic() ? longitude_ : kSvUnsetValue;
}

double QorvSvPoint::getGeoCoordinate2() {
    return refreshGeographic() ? latitude_ : kSvUnsetValue;
}

void QorvSvPoint::setGeoCoordinate1(double longitude) {
    longitude_ = longitude;
    // Uses the latitude stored so far. A caller that sets both values gets the position for the
    // pair after the second call.
    placeByGeographic();
}

void QorvSvPoint::setGeoCoordinate2(double latitude) {
    latitude_ = latitude;
    placeByGeographic();
}

void QorvSvPoint::placeByGeographic() {
    Point2d grid;
    // hasZone comes first because it proves that the settings exist. If the conversion fails, the
    // position stays as it was.
    if (!hasZone(*this) || !settingsOf(*this)->geographicToGrid(longitude_, latitude_, grid.x, grid.y)) return;
    const HostUnit unit = surveyUnitToHostUnit(data_.coordinateUnit);
    // The grid gives meters, but the position is kept in the point's own unit. The elevation is
    // not touched.
    data_.position.x = convertUnit(grid.x, HostUnit::Meter, unit);
    data_.position.y = convertUnit(grid.y, HostUnit::Meter, unit);
}

void QorvSvPoint::convertToUnit(SvCoordinateUnit unit) {
    // Reads the old unit, so the unit may be replaced only afterwards. Changing one without the
    // other would move the point.
    data_.position =
        convertCoordinates(data_.position, surveyUnitToHostUnit(data_.coordinateUnit), surveyUnitToHostUnit(unit));
    data_.coordinateUnit = unit;
}

void QorvSvPoint::convertToDrawingUnits(const Database* drawing) {
    // Only the unit changes here, not the coordinate system; getPositionInDrawing is the method
    // that goes through the converter.
    if (!drawing || !settingsOf(*this) || !hasPlanPosition(data_.position)) return;
    data_.position =
        convertCoordinates(data_.position, surveyUnitToHostUnit(data_.coordinateUnit), drawing->linearUnit());
    data_.coordinateUnit = hostUnitToSurveyUnit(drawing->linearUnit());
}

void QorvSvPoint::convertToSurveyUnits(Database* drawing) {
    const auto position = convertPositionBack(data_.position, drawing);
    if (!position) return;
    data_.position = *position;
    // The converted position is taken to be in meters, whatever unit the point had before.
    data_.coordinateUnit = SvCoordinateUnit::Meter;
}

std::optional<Point3d> QorvSvPoint::getPositionInDrawing(Database* drawing) const {
    if (!drawing || !settingsOf(*this)) return std::nullopt;
    return convertPosition(QorvSvPointCoordSysConverter(getProject(), drawing));
}

// Takes a ready converter, so that one can serve many points.
std::optional<Point3d> QorvSvPoint::convertPosition(const QorvSvPointCoordSysConverter& converter) const {
    return converter.toDrawing(data_.position);
}

std::optional<Point3d> QorvSvPoint::convertPositionBack(Point3d position, Database* drawing) const {
    if (!drawing || !settingsOf(*this)) return std::nullopt;
    return QorvSvPointCoordSysConverter(getProject(), drawing).toSurvey(position);
}

}  // namespace qorv
