/*
 * Holds a figure's fields and passes edits of its shape on to the polyline. Each shape edit here
 * marks the geometry changed instead of touching the nodes, which are brought up to date later.
 * The reversed, generated and chain marks depend on each other, so their setters call one another.
 * Nested figures are rows of a project list, so those methods need an owner and a figure that
 * already has an id.
 */
#include "figures/figure.h"

#include "base/guid.h"
#include "base/text.h"
#include "catalog/figure_prefix.h"
#include "figures/prefix_defaults.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "texts/settings.h"

namespace qorv {

QorvSvFigure::Fields::Fields()
    : style(loadText(Text::DefaultFigureStyleName)), site(loadText(Text::DefaultFiguresSite)) {}

QorvSvFigure::QorvSvFigure(QorvSvProject* project)
    : QorvSvDataObject(project ? project : QorvSvProjectCol::getCurrentProject()) {}

QorvSvFigure::~QorvSvFigure() {
    // Only a figure that its references do not own can die while the index still refers to it.
    if (refCount() > 0 && getOwner()) getOwner()->notifyFigureDestroyed(*this);
}

void QorvSvFigure::copyFrom(const QorvSvFigure* other) {
    QorvSvDataObject::copyFrom(other);
    if (!other || other == this) return;
    fields_ = other->fields_;
    // The other figure's nodes are not taken. `setPolyline` marks the geometry changed, so this
    // figure's own nodes are written anew from the copied vertices.
    nodes_.clear();
    setPolyline(other->polyline_);
}

void QorvSvFigure::resetPropertySet() {
    QorvSvDataObject::resetPropertySet();
    fields_ = {};
}

void QorvSvFigure::setName(std::string_view name) {
    change(polyline_.name, toUpper(trim(name)));
}

void QorvSvFigure::setDescription(std::string_view description) {
    change(fields_.description, trim(description));
}

void QorvSvFigure::setLayer(std::string_view layer) {
    change(polyline_.layer, trim(layer));
}

void QorvSvFigure::setStyle(std::string_view style) {
    change(fields_.style, trim(style));
}

void QorvSvFigure::setSite(std::string_view site) {
    change(fields_.site, trim(site));
}

QorvSvStatus QorvSvFigure::applyPrefixDefaults() {
    // The lookup goes by the current name, so the name must be set first. Nothing is assigned
    // until the lookup has succeeded.
    const std::optional<FigureDefaults> defaults = figureDefaultsFor(name());
    if (!defaults) return QorvSvFigurePrefixMemDb::kind().status.fileError;
    setLayer(defaults->layer);
    setStyle(defaults->style);
    setSite(defaults->site);
    setBreakline(defaults->breakline);
    setLotLine(defaults->lotLine);
    return QorvSvStatus::Ok;
}

void QorvSvFigure::setReversed(bool reversed) {
    fields_.forward = !reversed;
    if (reversed) {
        fields_.typeFlags.set(FigureTypeFlag::Reversed);
    } else {
        fields_.generated = false;
        // Cleared directly rather than through `setTypeFlags`, which itself calls this method.
        // Other bits stay as they are.
        fields_.typeFlags.clear({FigureTypeFlag::Reversed, FigureTypeFlag::Chain});
    }
    setDirty();
}

void QorvSvFigure::setGenerated(bool generated) {
    fields_.generated = generated;
    // Only this direction is coupled: taking the generated mark away leaves the figure reversed.
    if (generated) setReversed(true);
    setDirty();
}

void QorvSvFigure::setTypeFlags(FigureTypeFlags flags) {
    // Flags without `Reversed` put the figure forward, which also drops `Chain`. Setting `Chain`
    // alone therefore ends with neither of the two.
    if (change(fields_.typeFlags, flags) && !flags.has(FigureTypeFlag::Reversed)) setReversed(false);
}

svPLINE& QorvSvFigure::polyline() {
    // Stamped at each access, because the id may have changed since the polyline was set. The
    // const overload does not do this.
    polyline_.figureId = getId();
    return polyline_;
}

void QorvSvFigure::setPolyline(const svPLINE& polyline) {
    polyline_ = polyline;
    // The given polyline may carry the id of another figure, as it does in `copyFrom`.
    polyline_.figureId = getId();
    markGeometryChanged();
}

void QorvSvFigure::markGeometryChanged() {
    geometryChanged_ = true;
    setDirty();
}

void QorvSvFigure::addVertex(Point3d position, PointNumber number) {
    markGeometryChanged();
    polyline_.addPoint(position, number);
}

void QorvSvFigure::addVertex2d(Point2d position, PointNumber number) {
    // The vertex goes in with its elevation unset, not at 0, so it can still be told from one
    // surveyed at 0.
    addVertex(point2dTo3dNoElevation(position), number);
}

void QorvSvFigure::addAzimuthDistance(double azimuth, double distance) {
    markGeometryChanged();
    polyline_.addAzimuthDistance(azimuth, distance);
}

void QorvSvFigure::addDeflectionDistance(double angle, double distance) {
    markGeometryChanged();
    polyline_.addAngleDistance(angle, distance);
}

void QorvSvFigure::addArcByBulge(double radius, double bulge, Point2d centre, Point2d end, PointNumber secondPoint,
                                 PointNumber endPoint) {
    markGeometryChanged();
    // The end, too, goes in without an elevation.
    polyline_.addArcByBulge(radius, bulge, centre, point2dTo3dNoElevation(end), secondPoint, endPoint);
}

std::uint32_t QorvSvFigure::vertexCount() const {
    std::uint32_t count = 0;
    for (const QorvSvFigureNode& node : nodes_)
        if (node.code() != FigureNodeCode::CRV_MULTI_EXTRA) count += node.code() == FigureNodeCode::CRV_3PT ? 2 : 1;
    return count;
}

void QorvSvFigure::collectNodePointNumbers(QorvSvPointMarker& numbers) const {
    for (const SvPlineVertexRecord& vertex : polyline_.vertices) {
        // Skips the whole vertex, so its second point is left out as well.
        if (vertex.point0 == 0) continue;
        numbers.add(vertex.point0);
        numbers.add(vertex.point1);
    }
}

void QorvSvFigure::collectAllNodePointNumbers(QorvSvPointMarker& numbers) const {
    for (const SvPlineVertexRecord& vertex : polyline_.vertices) {
        numbers.add(vertex.point0);
        numbers.add(vertex.point1);
    }
}

StatusOr<QorvSvIdList> QorvSvFigure::nestedFigureIds() const {
    // A figure that has no id yet cannot be in the list, which is no failure. This test comes
    // before the one for an owner.
    if (getId() == 0) return QorvSvStatus::Ok;
    if (!getOwner()) return QorvSvStatus::NotOpen;
    return getOwner()->getListIdsOfOwner(kNestedFigureList, getId());
}

StatusOr<RecordId> QorvSvFigure::parentFigureId() const {
    if (getId() == 0) return QorvSvStatus::Ok;
    if (!getOwner()) return QorvSvStatus::NotOpen;
    return getOwner()->getListOwnerOfId(kNestedFigureList, getId());
}

QorvSvStatus QorvSvFigure::addNestedFigure(RecordId childId) {
    if (childId == 0 || getId() == 0) return QorvSvStatus::Ok;
    if (!getOwner()) return QorvSvStatus::NotOpen;
    const QorvSvStatus status = getOwner()->setListOwner(kNestedFigureList, getId(), childId);
    // Sent whatever the status is, so listeners must not take it as proof that a row was written.
    getOwner()->notifyChanged(ProjectTopic::Figures);
    return status;
}

QorvSvStatus QorvSvFigure::removeNestedFigure(RecordId childId) {
    if (childId == 0 || getId() == 0) return QorvSvStatus::Ok;
    if (!getOwner()) return QorvSvStatus::NotOpen;
    const QorvSvStatus status = getOwner()->deleteListRow(kNestedFigureList, getId(), childId);
    getOwner()->notifyChanged(ProjectTopic::Figures);
    return status;
}

std::string newGuidText() {
    std::string text = Guid::generate().toString();
    // Only the last dash goes, which takes the braced text from 38 characters to 37.
    return text.erase(text.rfind('-'), 1);
}

}  // namespace qorv
