/*
 * Builds, transforms and files the plain entities. Each filing method lets the base class go first
 * and then handles its own fields, and the reader must take them in exactly the order in which the
 * writer put them. PathEntity files its shape through writePath and readPath, and its derived
 * classes add no fields here, so they share that format.
 */
#include "drawing/shapes.h"

#include <cmath>

namespace qorv {
namespace {

// Nothing reads this object; it exists so that the listed classes are handed over when the program
// loads. A new shape class belongs in the list too.
const ClassRegistration<PathEntity, LineEntity, ConstructionLine, FlatPolyline, SpacePolyline, EllipseEntity,
                        TextEntity>
    registration;

}  // namespace

void writePath(FilerWriter& filer, const BulgePath& path) {
    filer.writeEach(path.vertices(), [&](const PathVertex& vertex) {
        filer.writePoint3d(vertex.position);
        filer.writeDouble(vertex.bulge);
    });
    // The flag comes after the vertices because readPath needs the finished list before it can
    // build the path.
    filer.writeBool(path.isClosed());
}

BulgePath readPath(FilerReader& filer) {
    std::vector<PathVertex> vertices;
    filer.readEach([&] {
        // Braces evaluate from left to right, so the position is read before the bulge, as it was
        // written.
        vertices.push_back({filer.readPoint3d(), filer.readDouble()});
        // Nothing can say how far such an arc turns.
        if (!std::isfinite(vertices.back().bulge)) filer.fail(DrawingStatus::Damaged);
    });
    return BulgePath(std::move(vertices), filer.readBool());
}

void PathEntity::setPath(BulgePath path) {
    // Checked before the assignment, so that the old path is still whole if the check throws.
    assertWriteEnabled();
    path_ = std::move(path);
}

std::unique_ptr<PathEntity> PathEntity::copyShape() const {
    // Creating through the runtime class keeps the dynamic type: a LineEntity gives another
    // LineEntity, although the pointer is to PathEntity. The path alone is copied, not what the
    // Entity base holds.
    std::unique_ptr<PathEntity> copy(cast(isA().create().release()));
    copy->path_ = path_;
    return copy;
}

DrawingStatus PathEntity::subTransformBy(const Matrix3d& matrix) {
    // An arc scaled unevenly would become a piece of an ellipse, which a bulge cannot describe.
    // The refusal comes before any change and applies to paths of straight lines as well.
    if (!matrix.isUniformScale()) return DrawingStatus::NonUniformScale;
    assertWriteEnabled();
    path_.transformBy(matrix);
    return DrawingStatus::Ok;
}

DrawingStatus PathEntity::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    // The path is written even if the base reports a failure, and the base's status is what the
    // caller gets.
    const DrawingStatus status = Entity::dwgOutFieldsVer(filer, version);
    writePath(filer, path_);
    return status;
}

DrawingStatus PathEntity::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    // The base's outcome goes into the filer, whose status is returned at the end and so covers
    // both parts.
    filer.fail(Entity::dwgInFieldsVer(filer, version));
    path_ = readPath(filer);
    return filer.status();
}

FlatPolyline::FlatPolyline(const BulgePath& path, double elevation) {
    std::vector<PathVertex> vertices = path.vertices();
    // Bulges stay as they are. Vertices at heights 2 and 5 with an elevation of 3 both end up at
    // 3.
    for (PathVertex& vertex : vertices) vertex.position.z = elevation;
    setPath(BulgePath(std::move(vertices), path.isClosed()));
}

SpacePolyline::SpacePolyline(std::span<const Point3d> points, bool closed) {
    // Starts without vertices but with the closed flag set, so an empty span gives an empty path.
    BulgePath path({}, closed);
    for (const Point3d point : points) path.append(point);
    setPath(std::move(path));
}

std::vector<Point3d> EllipseEntity::subGetGripPoints() const {
    const Vector2d major = shape_.majorAxis;
    const Vector2d minor = shape_.minorAxis();
    return {shape_.centre, shape_.offsetBy(major), shape_.offsetBy(-major), shape_.offsetBy(minor),
            shape_.offsetBy(-minor)};
}

std::vector<Point3d> EllipseEntity::subGetOsnapPoints(const OsnapQuery& query) const {
    if (query.mode == OsnapMode::Centre) return {shape_.centre};
    if (query.mode != OsnapMode::Quadrant) return {};
    const std::vector<Point3d> grips = subGetGripPoints();
    // Skips the centre, which subGetGripPoints puts first; the four axis ends that remain are the
    // quadrant points. Reordering the grips would break this.
    return {grips.begin() + 1, grips.end()};
}

DrawingStatus EllipseEntity::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = Entity::dwgOutFieldsVer(filer, version);
    filer.writePoint3d(shape_.centre);
    for (const double value : {shape_.majorAxis.x, shape_.majorAxis.y, shape_.radiusRatio}) filer.writeDouble(value);
    return status;
}

DrawingStatus EllipseEntity::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    filer.fail(Entity::dwgInFieldsVer(filer, version));
    // The braces fix the order of the reads: centre, x and y of the major axis, then the ratio.
    shape_ = {filer.readPoint3d(), {filer.readDouble(), filer.readDouble()}, filer.readDouble()};
    return filer.status();
}

DrawingStatus TextEntity::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = Entity::dwgOutFieldsVer(filer, version);
    filer.writePoint3d(glyph_.position);
    filer.writeString(glyph_.text);
    filer.writeDouble(glyph_.rotation);
    filer.writeDouble(glyph_.size);
    // The anchor is filed as its number, so renumbering TextAnchor would change the meaning of
    // text already filed.
    filer.writeInt32(static_cast<std::int32_t>(glyph_.anchor));
    filer.writeDouble(glyph_.lift);
    return status;
}

DrawingStatus TextEntity::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    filer.fail(Entity::dwgInFieldsVer(filer, version));
    // Relies on the members of TextGlyph being declared in the order in which dwgOutFieldsVer
    // writes them.
    glyph_ = {filer.readPoint3d(),
              filer.readString(),
              filer.readDouble(),
              filer.readDouble(),
              static_cast<TextAnchor>(filer.readInt32()),
              filer.readDouble()};
    return filer.status();
}

}  // namespace qorv
