#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string_view>

#include "base/scope.h"
#include "base/units.h"
#include "coordsys/coord_sys.h"
#include "geometry/point.h"

namespace qorv {

class Database;
class QorvSvPointCoordSysConverter;
class QorvSvProject;

/// The live converters, oldest first.
class QorvSvPointCoordSysConverterList {
public:
    /// Null when none lives.
    static const QorvSvPointCoordSysConverter* currentConverter();

private:
    friend class QorvSvPointCoordSysConverter;
    static std::list<const QorvSvPointCoordSysConverter*>& live();
};

/// Converts positions between a project, in meters, and a drawing with its own unit and perhaps its own zone.
///
/// Hold one round a loop. Only the oldest live converter reads its drawing and makes transforms: those made while it
/// lives cost nothing and answer for it, whatever project and drawing they were given.
class QorvSvPointCoordSysConverter : Pinned {
public:
    using CoordSys = std::shared_ptr<const QorvCoordSys>;
    using Transform = std::shared_ptr<const QorvCoordSysTransform>;

    /// Without an open project or a drawing, positions stay as they are.
    QorvSvPointCoordSysConverter(QorvSvProject* project, Database* drawing);
    ~QorvSvPointCoordSysConverter();

    static QorvSvProject* project() { return current().project; }
    static Database* database() { return current().drawing; }
    static HostUnit drawingUnit() { return current().drawingUnit; }
    static CoordSys surveyCoordSys() { return current().surveySystem; }
    static CoordSys drawingCoordSys() { return current().drawingSystem; }
    /// Both sides have a zone, and there is a way between the two.
    static bool hasTransforms() { return current().toDrawing && current().toSurvey; }
    static Transform surveyToDrawingTransform() { return current().toDrawing; }
    static Transform drawingToSurveyTransform() { return current().toSurvey; }

    /// Nothing without a position in plan, or for one that the other zone cannot express. An unset elevation stays
    /// unset; any other only changes its unit.
    std::optional<Point3d> toDrawing(Point3d position) const;
    std::optional<Point3d> toSurvey(Point3d position) const;

    /// Between any two zones, each in its own unit. False, and `position` unchanged, when that cannot be done.
    static bool convert(std::string_view fromCode, std::string_view toCode, Point2d& position);

private:
    struct State {
        QorvSvProject* project = nullptr;
        Database* drawing = nullptr;
        HostUnit drawingUnit = HostUnit::Meter;
        CoordSys surveySystem = {};
        CoordSys drawingSystem = {};
        Transform toDrawing = {};
        Transform toSurvey = {};
    };

    static const State& current();
    static Transform findTransform(std::string_view fromCode, std::string_view toCode);
    void readDrawing();

    State state_;
};

/// The meter for no system, and for one that has no linear unit.
HostUnit getCoordSysLinearUnit(const QorvSvPointCoordSysConverter::CoordSys& system);

}  // namespace qorv
