#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/display_properties.h"
#include "drawing/opened.h"
#include "drawing/selection.h"
#include "geometry/extents.h"

namespace qorv {

class DrawContext;
class Entity;
class Matrix3d;

using EntityList = std::vector<std::unique_ptr<Entity>>;

/// An object that is shown. One outside any drawing serves as a temporary.
class Entity : public DrawingClass<Entity, DbObject> {
public:
    static constexpr ClassInfo kClassInfo{.name = "Entity"};

    const DisplayProperties& display() const { return display_; }
    /// The entity's drawing gains the layer when it lacks it, now or when the entity is appended. An empty name is
    /// layer "0".
    void setDisplay(DisplayProperties display);
    void setPropertiesFrom(const Entity& other) { setDisplay(other.display()); }

    const std::string& layer() const { return display_.layer; }
    /// Null outside a drawing.
    ObjectId layerId() const;
    void setLayer(std::string_view name);
    void setColor(Color color);
    void setVisible(bool visible);

    /// Draws a visible entity as the context's drawn object.
    void draw(DrawContext& context) const;
    /// What the entity draws, as plain entities outside any drawing.
    EntityList explode() const;

    virtual void subDraw(DrawContext& /*context*/) const {}
    /// Describes the entity on the host's command line.
    virtual void subList() const;
    /// The entity's shape, when that is one chain of lines and arcs. It then serves for the four queries below.
    virtual const BulgePath* planPath() const { return nullptr; }
    virtual Extents subGetGeomExtents() const;
    virtual std::vector<Point3d> subGetOsnapPoints(const OsnapQuery& query) const;
    virtual std::vector<Point3d> subGetGripPoints() const;
    /// Appends the crossings, at this entity's elevations. `NullEntity` without another entity.
    virtual DrawingStatus subIntersectWith(const Entity* other, std::vector<Point3d>& points,
                                           const IntersectQuery& query = {}) const;

    virtual DrawingStatus subTransformBy(const Matrix3d& /*matrix*/) { return DrawingStatus::NotApplicable; }
    /// Whether the host may move a copy about while the user drags the entity.
    virtual bool subCloneMeForDragging() const { return true; }

    /// Both answer `WrongSubentityType` unless the piece is an edge or a vertex.
    virtual DrawingStatus subGetSubentPathsAtGsMarker(SubentType type, GsMarker marker,
                                                      std::vector<SubentPath>& paths) const;
    virtual DrawingStatus subGetGsMarkersAtSubentPath(const SubentPath& path, std::vector<GsMarker>& markers) const;
    /// What a listing shows for one of the entity's markers: a number that is the same in every run.
    virtual std::uint64_t markerCode(GsMarker marker) const { return marker; }

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

protected:
    void subAppended() override;

private:
    DisplayProperties display_;
};

}  // namespace qorv
