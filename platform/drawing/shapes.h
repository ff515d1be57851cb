#pragma once

#include <memory>
#include <span>
#include <utility>

#include "drawing/draw_context.h"
#include "drawing/entity.h"
#include "geometry/bulge_path.h"

// The plain entities. They mostly serve as temporaries, but a drawing can hold and file them too.

namespace qorv {

/// An entity whose shape is a chain of lines and arcs.
class PathEntity : public DrawingClass<PathEntity, Entity> {
public:
    static constexpr ClassInfo kClassInfo{.name = "PathEntity"};

    PathEntity() = default;
    explicit PathEntity(BulgePath path) : path_(std::move(path)) {}

    const BulgePath& path() const { return path_; }
    void setPath(BulgePath path);
    /// A new entity of the same class and shape.
    std::unique_ptr<PathEntity> copyShape() const;

    void subDraw(DrawContext& context) const override { context.path(path_); }
    const BulgePath* planPath() const override { return &path_; }
    DrawingStatus subTransformBy(const Matrix3d& matrix) override;

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

private:
    BulgePath path_;
};

class LineEntity : public DrawingClass<LineEntity, PathEntity> {
public:
    static constexpr ClassInfo kClassInfo{.name = "LineEntity"};

    LineEntity() = default;
    LineEntity(Point3d start, Point3d end) : DrawingClass(BulgePath({{start}, {end}})) {}
};

/// The endless line through two points. It is drawn between them, and crosses other entities anywhere.
class ConstructionLine : public DrawingClass<ConstructionLine, LineEntity> {
public:
    static constexpr ClassInfo kClassInfo{.name = "ConstructionLine"};

    using DrawingClass::DrawingClass;
};

/// Lines and arcs, meant to lie at one elevation.
class FlatPolyline : public DrawingClass<FlatPolyline, PathEntity> {
public:
    static constexpr ClassInfo kClassInfo{.name = "FlatPolyline"};

    using DrawingClass::DrawingClass;
    /// `path` brought to that elevation.
    FlatPolyline(const BulgePath& path, double elevation);
};

/// Straight lines through space.
class SpacePolyline : public DrawingClass<SpacePolyline, PathEntity> {
public:
    static constexpr ClassInfo kClassInfo{.name = "SpacePolyline"};

    using DrawingClass::DrawingClass;
    explicit SpacePolyline(std::span<const Point3d> points, bool closed = false);
};

class EllipseEntity : public DrawingClass<EllipseEntity, Entity> {
public:
    static constexpr ClassInfo kClassInfo{.name = "EllipseEntity"};

    EllipseEntity() = default;
    explicit EllipseEntity(const Ellipse3d& shape) : shape_(shape) {}

    const Ellipse3d& shape() const { return shape_; }

    void subDraw(DrawContext& context) const override { context.ellipse(shape_); }
    /// The centre, both ends of the major axis, both ends of the minor axis.
    std::vector<Point3d> subGetGripPoints() const override;
    std::vector<Point3d> subGetOsnapPoints(const OsnapQuery& query) const override;

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

private:
    Ellipse3d shape_;
};

class TextEntity : public DrawingClass<TextEntity, Entity> {
public:
    static constexpr ClassInfo kClassInfo{.name = "TextEntity"};

    TextEntity() = default;
    explicit TextEntity(TextGlyph glyph) : glyph_(std::move(glyph)) {}

    const TextGlyph& glyph() const { return glyph_; }

    void subDraw(DrawContext& context) const override { context.text(glyph_); }

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

private:
    TextGlyph glyph_;
};

void writePath(FilerWriter& filer, const BulgePath& path);
BulgePath readPath(FilerReader& filer);

}  // namespace qorv
