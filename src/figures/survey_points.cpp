/*
 * Answers questions about stored survey points by number or by location, and converts positions
 * between survey and drawing coordinates. Lookups by location share `locate`, which applies the
 * project's search distance, and positions are read through `readPosition`. A missing point or a
 * storage failure ends as an empty result, while a failed conversion ends as not-a-number
 * coordinates.
 */
#include "figures/survey_points.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "points/coord_sys_converter.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "project/util/unset.h"
#include "settings/project_settings.h"

namespace qorv {
namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
// Stands for a failed conversion; `areConvertible` recognises it because none of its coordinates
// is finite.
constexpr Point3d kNowhere{kNotANumber, kNotANumber, kNotANumber};

using FoundPosition = StatusOr<std::optional<Point3d>>;

std::optional<Point3d> readPosition(QorvSvProject& project, std::string_view sql, std::uint32_t key) {
    return guardStorage([&]() -> FoundPosition {
               SqlReader row = project.executeQuery(sql, key);
               if (!row.next()) return QorvSvStatus::PointNotFound;
               // Columns are read by place, so each query passed in must select easting, northing
               // and elevation first, in that order.
               const Point3d position{row.get<double>(0), row.get<double>(1), row.get<double>(2)};
               return hasPlanPosition(position) ? std::optional(position) : std::nullopt;
           })
        .value;
}

std::optional<LocatedPoint> locate(QorvSvProject* project, Point2d location) {
    const QorvSvProjectSettings* settings = project ? project->getSettings() : nullptr;
    if (!settings) return std::nullopt;
    return guardStorage([&]() -> StatusOr<std::optional<LocatedPoint>> {
               return project->findNearestPoint(location.x, location.y, settings->getCoordinateDifference());
           })
        .value;
}

}  // namespace

SurveyPoints::SurveyPoints(QorvSvProject* project, Database* drawing)
    : project_(project ? project : QorvSvProjectCol::getCurrentProject()) {
    // Uses `project_` and not the argument, so that a null project has already been replaced by
    // the current one.
    if (drawing) converter_ = std::make_shared<QorvSvPointCoordSysConverter>(project_, drawing);
}

std::optional<Point3d> SurveyPoints::position(PointNumber number) const {
    // Number 0 means no point, so it is answered without a query.
    if (number == 0 || !project_ || !project_->isOpen()) return std::nullopt;
    return readPosition(*project_,
                        "SELECT [Easting],[Northing],[Elevation],[Id],[Number] FROM [Point] WHERE [Number]=?", number);
}

std::optional<BoundPosition> SurveyPoints::nearest(Point2d location) const {
    const auto point = locate(project_, location);
    if (!point) return std::nullopt;
    // The search supplies the id and number, and the position is then read by id; a point without
    // a plan position gives nothing.
    const auto found = readPosition(
        *project_, "SELECT [Easting],[Northing],[Elevation],[Id],[Number] FROM [Point] WHERE [Id]=?", point->id);
    if (!found) return std::nullopt;
    return BoundPosition{*found, point->number};
}

double SurveyPoints::elevationAt(Point2d location) const {
    const auto point = locate(project_, location);
    return point ? point->elevation : kSvUnsetValue;
}

PointNumber SurveyPoints::numberAt(Point2d location) const {
    const auto point = locate(project_, location);
    return point ? point->number : 0;
}

Point3d SurveyPoints::toDrawing(Point3d surveyPosition) const {
    // Without a drawing there is no converter, and the position is returned unchanged.
    return converter_ ? converter_->toDrawing(surveyPosition).value_or(kNowhere) : surveyPosition;
}

Point3d SurveyPoints::toSurvey(Point3d drawingPosition) const {
    return converter_ ? converter_->toSurvey(drawingPosition).value_or(kNowhere) : drawingPosition;
}

bool SurveyPoints::areConvertible(std::span<const Point3d> drawingPositions) const {
    // An empty span gives true. Without a converter this tests whether the positions themselves
    // are finite.
    return std::ranges::all_of(drawingPositions, [this](Point3d position) {
        const Point3d surveyed = toSurvey(position);
        return std::isfinite(surveyed.x) && std::isfinite(surveyed.y) && std::isfinite(surveyed.z);
    });
}

std::optional<Point2d> getPointPositionByNumber(PointNumber number) {
    // No drawing is passed, so the result is in survey coordinates.
    const auto position = SurveyPoints().position(number);
    if (!position) return std::nullopt;
    return position->plan();
}

}  // namespace qorv
