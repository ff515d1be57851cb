#pragma once

#include <memory>
#include <optional>
#include <span>

#include "geometry/point.h"
#include "project/records.h"

namespace qorv {

class Database;
class QorvSvPointCoordSysConverter;

/// A position with the survey point that lies there; the number is 0 when there is none.
struct BoundPosition {
    Point3d position;
    PointNumber number = 0;
};

/// What figures need to know of the stored points of a project. It reads single columns, because a figure asks once or
/// more for each vertex. A closed project and a failing database have no points.
class SurveyPoints {
public:
    /// Without a project, those of the current one. `drawing` is the drawing whose coordinates are converted, if any.
    explicit SurveyPoints(QorvSvProject* project = nullptr, Database* drawing = nullptr);

    /// Empty for 0, for a missing point and for one that has no plan position. The elevation may be unset.
    std::optional<Point3d> position(PointNumber number) const;
    /// The nearest point within the project's CoordinateDifference.
    std::optional<BoundPosition> nearest(Point2d location) const;
    /// Of that point; unset or 0 when there is none.
    double elevationAt(Point2d location) const;
    PointNumber numberAt(Point2d location) const;
    /// That point, or else the position as it is.
    BoundPosition snap(Point3d position) const { return nearest(position.plan()).value_or(BoundPosition{position}); }

    /// Both keep an unset elevation. A position that the other side's zone cannot express comes out as not a number.
    Point3d toDrawing(Point3d surveyPosition) const;
    Point3d toSurvey(Point3d drawingPosition) const;
    /// True when `toSurvey` gives finite coordinates for them all.
    bool areConvertible(std::span<const Point3d> drawingPositions) const;

private:
    QorvSvProject* project_;
    /// Null without a drawing.
    std::shared_ptr<const QorvSvPointCoordSysConverter> converter_;
};

/// Of a point of the current project.
std::optional<Point2d> getPointPositionByNumber(PointNumber number);

}  // namespace qorv
