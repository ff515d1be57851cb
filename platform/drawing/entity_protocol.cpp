// What an entity answers unless its class knows better.

#include <fmt/core.h>

#include "base/messages.h"
#include "drawing/draw_recorder.h"
#include "drawing/entity.h"
#include "drawing/shapes.h"

namespace qorv {

void Entity::draw(DrawContext& context) const {
    if (!display_.visible) return;
    const DrawContext::ObjectScope drawn(context, *this);
    subDraw(context);
}

EntityList Entity::explode() const {
    EntityCollector collector;
    draw(collector);
    return collector.takeEntities();
}

void Entity::subList() const {
    writeCommandLine(fmt::format("{}  Layer: {}  Handle: {}\n", isA().displayName(), layer(), objectId().handle()));
}

Extents Entity::subGetGeomExtents() const {
    if (const BulgePath* path = planPath()) return path->extents();
    ExtentsCollector collector;
    draw(collector);
    return collector.extents();
}

std::vector<Point3d> Entity::subGetOsnapPoints(const OsnapQuery& query) const {
    return planPath() ? snapToPath(*planPath(), query) : std::vector<Point3d>();
}

std::vector<Point3d> Entity::subGetGripPoints() const {
    return planPath() ? planPath()->points() : std::vector<Point3d>();
}

DrawingStatus Entity::subIntersectWith(const Entity* other, std::vector<Point3d>& points,
                                       const IntersectQuery& query) const {
    if (!other) return DrawingStatus::NullEntity;
    const BulgePath* own = planPath();
    const BulgePath* crossing = other->planPath();
    if (!own || !crossing) return DrawingStatus::NotApplicable;

    const bool endless = ConstructionLine::cast(other) && crossing->segmentCount() > 0;
    const std::vector<PathLocation> places =
        endless ? own->crossings(Segment2d{crossing->segment(0).start.plan(), crossing->segment(0).end.plan()})
                : own->crossings(*crossing);
    for (const PathLocation& place : places) {
        points.push_back(query.projection ? query.projection->project(place.point) : place.point);
    }
    return DrawingStatus::Ok;
}

DrawingStatus Entity::subGetSubentPathsAtGsMarker(SubentType type, GsMarker marker,
                                                  std::vector<SubentPath>& paths) const {
    if (type != SubentType::Edge && type != SubentType::Vertex) return DrawingStatus::WrongSubentityType;
    paths = {{objectId(), type, marker}};
    return DrawingStatus::Ok;
}

DrawingStatus Entity::subGetGsMarkersAtSubentPath(const SubentPath& path, std::vector<GsMarker>& markers) const {
    if (path.type != SubentType::Edge && path.type != SubentType::Vertex) return DrawingStatus::WrongSubentityType;
    markers.push_back(path.index);
    return DrawingStatus::Ok;
}

}  // namespace qorv
