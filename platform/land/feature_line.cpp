/*
 * Keeps the shape of a feature line with its enclosed area, and answers the questions that labels
 * ask about it. The area is derived from the path: takePolyline, takePoints and transformBy are
 * the ways to change the path, and each ends in rebuildFaces, which reports a loop through a
 * callback that leads back to onFaceCreated of the same object. Edits then run refreshVertices,
 * while loading and first shaping do not. On the database side, an anchor definition is turned
 * into a segment index, and from there into a point or into a measure of the curve around that
 * segment.
 */
#include "land/feature_line.h"

#include <cmath>

#include "drawing/cloning.h"
#include "drawing/shapes.h"
#include "land/label_text.h"
#include "land/site.h"
#include "texts/land.h"

namespace qorv {
namespace {

const ClassRegistration<QorvDbFeatureLine, QorvImpFeatureLine, QorvDbFeatureLineStyle> registration;

// y comes first, so the list reads northing, easting, elevation.
std::string describe(Point3d point) {
    return format(Text::ListPosition, formatMeasure(point.y), formatMeasure(point.x), formatMeasure(point.z));
}

std::string describe(const PathSegment& segment, std::size_t number) {
    using namespace SegmentAttribute;
    // Length and direction exist for any segment and the radius is asked of arcs only, so the
    // fallback 0 does not show in the list.
    const auto shown = [&](AttributeId id) { return formatFieldValue(id, measureSegment(segment, id).value_or(0)); };
    if (segment.isArc()) return format(Text::ListCurve, number, shown(kLength), shown(kRadius), describe(segment.end));
    return format(Text::ListLine, number, shown(kLength), shown(kDirection), describe(segment.end));
}

}  // namespace

bool QorvImpFeatureLine::isLoop() const {
    const std::vector<PathVertex>& vertices = path_.vertices();
    if (vertices.size() < 2) return false;
    // Ends that meet in plan make a loop even at different elevations, as the area is taken in
    // plan.
    return path_.isClosed() || vertices.front().position.plan().isEqualTo(vertices.back().position.plan());
}

DrawingStatus QorvImpFeatureLine::pointAtFraction(Point3d& point, double fraction) const {
    // A fraction of 0.25 on a line of length 200 asks for the place at 50. The caller's point
    // stays untouched when there is none.
    const auto location = path_.locationAt(path_.length() * fraction);
    if (!location) return DrawingStatus::NotApplicable;
    point = location->point;
    return DrawingStatus::Ok;
}

DrawingStatus QorvImpFeatureLine::setStyleId(ObjectId style) {
    styleId_ = style;
    return DrawingStatus::Ok;
}

void QorvImpFeatureLine::initFromPolyline(const BulgePath& polyline, ObjectId site) {
    siteId_ = site;
    takePolyline(polyline, faceCallback());
}

void QorvImpFeatureLine::setFeaturePoints(const std::vector<Point3d>& points) {
    takePoints(points);
    // Comes last, so that an override finds the new path and its area already in place.
    refreshVertices();
}

DrawingStatus QorvImpFeatureLine::moveGripPointsAt(std::span<const std::size_t> indices, Vector3d offset) {
    // The moves are collected in a copy, so an index that names no vertex leaves the line as it
    // was, even after earlier indices were handled.
    std::vector<Point3d> points = path_.points();
    for (const std::size_t index : indices) {
        if (index >= points.size()) return DrawingStatus::InvalidInput;
        // Starts from the vertex in the path and not from the list being edited, so an index given
        // twice, or both ends of a loop given together, still moves by the offset once.
        const Point3d moved = path_.vertices()[index].position + offset;
        points[index] = moved;
        // The two ends of a loop are one corner.
        if (isLoop() && !path_.isClosed() && (index == 0 || index + 1 == points.size()))
            points.front() = points.back() = moved;
    }
    // The new points are tried on a copy of the path, since a move can bring vertices together
    // until no valid line is left.
    BulgePath edited = path_;
    edited.setPoints(points);
    if (!edited.isValid()) return DrawingStatus::InvalidInput;
    // Goes through the virtual method, so a derived line handles a grip move like any other edit
    // of its points.
    setFeaturePoints(points);
    return DrawingStatus::Ok;
}

DrawingStatus QorvImpFeatureLine::transformBy(const Matrix3d& matrix) {
    // Asked before anything changes, so a refused transformation leaves path and area alone.
    if (const DrawingStatus status = checkTransform(matrix); status != DrawingStatus::Ok) return status;
    path_.transformBy(matrix);
    // The area does not follow the matrix by itself: scaling by 2 makes it four times as large.
    rebuildFaces(faceCallback());
    refreshVertices();
    return DrawingStatus::Ok;
}

void QorvImpFeatureLine::takePolyline(const BulgePath& polyline, const QorPGFaceCreateCallBack& callback) {
    path_ = polyline;
    rebuildFaces(callback);
}

void QorvImpFeatureLine::takePoints(const std::vector<Point3d>& points) {
    path_.setPoints(points);
    rebuildFaces(faceCallback());
}

// The callback holds a plain pointer to this line, so it must not outlive the line.
QorPGFaceCreateCallBack QorvImpFeatureLine::faceCallback() {
    QorPGFaceCreateCallBack callback;
    callback.setTarget(this);
    return callback;
}

void QorvImpFeatureLine::rebuildFaces(const QorPGFaceCreateCallBack& callback) {
    // onFaceCreated adds to the area, so without this reset it would grow with each rebuild. An
    // open line, or a cancelled callback, leaves it at 0.
    enclosedArea_ = 0;
    if (isLoop() && !callback.isCancelled()) callback.onFaceCreated(path_);
}

void QorvImpFeatureLine::onFaceCreated(const BulgePath& boundary) {
    // The sign of the area tells only which way round the boundary runs, so it is dropped.
    enclosedArea_ += std::abs(boundary.signedArea());
}

void QorvImpFeatureLine::drawWithDisplayRep(DrawContext& context) const {
    drawLine(context, context.view().isPlan() ? ViewKind::Plan : ViewKind::Model);
}

void QorvImpFeatureLine::drawLine(DrawContext& context, ViewKind view) const {
    const auto style = QorvDbFeatureLineStyle::open(styleId_);
    // A style that cannot be opened falls back on the traits already set in the context. A null
    // component means that the style hides the line in this view.
    const DisplayProperties* line =
        style ? style->visibleComponent(QorvDbFeatureLineStyle::kLineComponent, view) : &context.traits();
    if (!line) return;
    const auto traits = context.withComponent(*line);
    context.path(path_);
}

std::string QorvImpFeatureLine::describeSegments() const {
    if (path_.segmentCount() == 0) return {};
    std::string lines = format(Text::ListStart, 1, describe(path_.segment(0).start));
    // Each line gives only the end of its segment, because its start is the end given on the line
    // before. Numbers shown count from 1.
    for (std::size_t i = 0; i < path_.segmentCount(); ++i) lines += '\n' + describe(path_.segment(i), i + 1);
    return lines;
}

void QorvImpFeatureLine::addObjectReferences(std::vector<ObjectId>& references) const {
    QorvImpEnt::addObjectReferences(references);
    for (const Projection& projection : projections_.all()) {
        for (const ObjectId style : {projection.style, projection.markerStyle})
            if (style) references.push_back(style);
    }
}

// Files path, style, site and projections, in the order in which dwgInFields reads them. The
// enclosed area is left out, as it follows from the path.
DrawingStatus QorvImpFeatureLine::dwgOutFields(FilerWriter& filer, ObjectVersion /*version*/) const {
    writePath(filer, path_);
    filer.writeHardPointer(styleId_);
    filer.writeHardPointer(siteId_);
    projections_.write(filer);
    return DrawingStatus::Ok;
}

DrawingStatus QorvImpFeatureLine::dwgInFields(FilerReader& filer, ObjectVersion /*version*/) {
    // Also works out the enclosed area again, without running refreshVertices.
    takePolyline(readPath(filer), faceCallback());
    styleId_ = filer.readPointer();
    siteId_ = filer.readPointer();
    projections_.read(filer);
    return filer.status();
}

std::optional<std::size_t> QorvDbFeatureLine::segmentIndexOf(const QorvFeatureAnchorDefinition& definition) const {
    // A missing index becomes -1, which as an unsigned number is far above any segment count. The
    // one comparison below therefore turns away missing, negative and too large indices alike.
    const auto index =
        static_cast<std::size_t>(definition.attribute<std::int64_t>(kAnchorSegmentAttribute).value_or(-1));
    return index < path().segmentCount() ? std::optional(index) : std::nullopt;
}

std::optional<PathSegment> QorvDbFeatureLine::segmentOf(const QorvFeatureAnchorDefinition& definition) const {
    const auto index = segmentIndexOf(definition);
    return index ? std::optional(path().segment(*index)) : std::nullopt;
}

DrawingStatus QorvDbFeatureLine::getAnchorPoint(const QorvFeatureAnchorDefinition& definition, Anchor& anchor) const {
    assertReadEnabled();
    if (!definition.kind) return DrawingStatus::InvalidInput;
    // Writes the anchor only on success, so on the other ways out the caller's value stays as it
    // was. The tangent gets no z, which keeps the direction level on a sloping line.
    const auto place = [&](Point3d point, Vector2d tangent) {
        anchor = {point, {tangent.x, tangent.y, 0}, Anchor::State::Placed};
        return DrawingStatus::Ok;
    };
    const double fraction = definition.fraction();
    // A fraction of the whole line needs no segment index, so this is settled before the index is
    // looked up.
    if (definition.kind == AnchorKind::FeatureFraction) {
        const auto location = path().locationAt(path().length() * fraction);
        return location ? place(location->point, location->tangent) : DrawingStatus::NotApplicable;
    }
    // Segment and SegmentFraction share this step: without a fraction attribute, fraction() gives
    // a half and so the middle of the segment.
    const auto segment = segmentOf(definition);
    return segment ? place(segment->pointAt(fraction), segment->arc().tangentAt(fraction))
                   : DrawingStatus::NotApplicable;
}

std::optional<AttributeValue> QorvDbFeatureLine::getAttributeFromAnchor(
    AttributeId id, const QorvFeatureAnchorDefinition& definition) const {
    // Values of the whole line come first, since they need no segment. The area of an open line
    // falls through to measureRun, which has no answer for that id.
    if (id == SegmentAttribute::kFeatureLength) return path().length();
    if (id == SegmentAttribute::kFeatureArea && imp().isLoop()) return imp().enclosedArea();
    const auto index = segmentIndexOf(definition);
    if (!index) return std::nullopt;
    // The pieces of a curve are measured together, so that a label of any of them tells of the whole curve.
    if (const auto measure = measureRun(path(), curveAround(*index), id)) return *measure;
    return std::nullopt;
}

std::string QorvDbFeatureLine::formatLabelValue(AttributeId id, const AttributeValue& value) const {
    return formatFieldValue(id, value);
}

void QorvDbFeatureLine::collectAttributeIds(QorULongList& ids, const AttributeContext& /*context*/) const {
    ids.insert(ids.end(), {kNameAttribute, kDescriptionAttribute});
}

void QorvDbFeatureLine::onAppended() {
    QorvDbEntity::onAppended();
    impForWrite().rebuildFeatureLine();
}

DrawingStatus QorvDbFeatureLine::subDeepClone(ObjectId owner, IdMap& idMap) const {
    // This call makes the copy, so idMap can give its id only afterwards.
    const DrawingStatus status = QorvDbEntity::subDeepClone(owner, idMap);
    // Only the copy leaves the site; this line keeps its own. When no copy can be opened, the
    // status of the cloning is still passed on.
    if (const auto copy = open(idMap.copyOf(objectId()), OpenMode::Write)) copy->impForWrite().leaveSite();
    return status;
}

std::vector<AuditedReference> QorvImpFeatureLine::auditedReferences() {
    std::vector<AuditedReference> references = QorvImpEnt::auditedReferences();
    // The repair holds a pointer to this line, so the list must be used while the line exists. It
    // makes sure that the owner is open for writing before the site is cleared.
    references.push_back({.subject = "the site",
                          .id = siteId_,
                          .classes = {&Site::desc()},
                          .optional = true,
                          .how = AuditRepair::Clear,
                          .repair = [this] {
                              owner()->assertWriteEnabled();
                              leaveSite();
                              return true;
                          }});
    return references;
}

}  // namespace qorv
