/*
 * Keeps the numbered points of a drawing, and draws, lists and looks them up. `PointsNode` owns
 * the points and finds each by its number, which is its key, while the other values of a point are
 * attributes. Easting, northing and elevation are read out of the position attribute, so there is
 * one place to change them. Drawing, listing and snapping all go through `shownPosition`, so they
 * agree on where a point without an elevation lies.
 */
#include "land/points_node.h"

#include "base/messages.h"
#include "base/text.h"
#include "drawing/layers.h"
#include "land/marker_style.h"

namespace qorv {
namespace {

const ClassRegistration<DrawingPoint, PointsNode> registration;

// `getAttribute` works these out from the key or the position, and `setAttribute` refuses them, so
// moving a point means writing `kPosition`.
bool isDerived(AttributeId id) {
    using namespace PointAttribute;
    return id == kNumber || id == kEasting || id == kNorthing || id == kElevation;
}

/// A point without an elevation, which holds a huge negative one, is shown at 0.
Point3d shownPosition(const DrawingPoint& point) {
    constexpr double kLowestElevation = -1e19;
    const Point3d position = point.position();
    return position.z < kLowestElevation ? atElevation(position.plan(), 0) : position;
}

}  // namespace

Point3d DrawingPoint::position() const {
    return attribute<Point3d>(PointAttribute::kPosition).value_or(Point3d());
}

std::string DrawingPoint::pointDescription() const {
    return attribute<std::string>(PointAttribute::kDescription).value_or("");
}

bool DrawingPoint::isSurveyPoint() const {
    return attribute<bool>(PointAttribute::kIsSurveyPoint).value_or(false);
}

std::string DrawingPoint::label() const {
    const std::string text = name();
    return text.empty() ? std::to_string(number()) : text;
}

void DrawingPoint::subDraw(DrawContext& context) const {
    if (const auto style = MarkerStyle::open(attribute<ObjectId>(PointAttribute::kStyle).value_or(ObjectId()))) {
        return style->drawMarker(context, shownPosition(*this), markerScale(context), 0, label());
    }
    context.marker({shownPosition(*this), 0, MarkerShape::Dot, markerScale(context), label()});
}

void DrawingPoint::subList() const {
    Entity::subList();
    const Point3d at = shownPosition(*this);
    writeCommandLine(format(Text::ListName, label()) + format(Text::ListDescription, pointDescription()) +
                     fmt::format("Northing: {:.3f}  Easting: {:.3f}  Elevation: {:.3f}\n", at.y, at.x, at.z));
}

std::vector<Point3d> DrawingPoint::subGetOsnapPoints(const OsnapQuery& query) const {
    if (query.mode != OsnapMode::Node && query.mode != OsnapMode::Nearest) return {};
    return {shownPosition(*this)};
}

// The description "OAK 12in" puts the point on the layer OAK if there is one; otherwise its layer
// stays as it was. Without a database there are no layers to search, so this has an effect only
// once the point is in a drawing.
void DrawingPoint::assignPropertiesFromDescription() {
    const std::string text = pointDescription();
    const auto words = splitWords(text);
    if (words.empty() || !database()) return;
    if (findLayer(*database(), words.front())) setLayer(words.front());
}

std::optional<AttributeValue> DrawingPoint::getAttribute(AttributeId id, const AttributeAccess& access) const {
    switch (id) {
    // The largest number that a point can be given, 0x1FFFFFFF, fits in the signed type.
    case PointAttribute::kNumber: return static_cast<std::int32_t>(number());
    case PointAttribute::kEasting: return position().x;
    case PointAttribute::kNorthing: return position().y;
    // Unlike `shownPosition`, this passes on the huge negative value of a point without an
    // elevation.
    case PointAttribute::kElevation: return position().z;
    default: return QorvDbEntity::getAttribute(id, access);
    }
}

bool DrawingPoint::setAttribute(const QorvAttribute& attribute, const AttributeAccess& access) {
    return !isDerived(attribute.id) && QorvDbEntity::setAttribute(attribute, access);
}

ObjectId PointsNode::pointId(std::uint32_t number) const {
    return treeChildId(objectId(), ObjectKey(number));
}

Opened<DrawingPoint> PointsNode::ensurePoint(std::uint32_t number, Point3d position) {
    // A point that exists stays where it is: `position` counts only for a new one.
    if (const ObjectId id = pointId(number)) return DrawingPoint::open(id, OpenMode::Write);
    auto point = std::make_unique<DrawingPoint>();
    // Set before `append`, so that the point enters the database with its position. `append` is
    // handed the ownership, and `point` is empty afterwards.
    point->setAttribute({PointAttribute::kPosition, position});
    return database()->append(std::move(point), objectId(), ObjectKey(number));
}

void PointsNode::erasePoint(std::uint32_t number) {
    if (const ObjectId id = pointId(number)) static_cast<void>(eraseObject(id));
}

// Opens the children one after another and stops at the first match; those that do not open as
// points are passed over.
std::optional<std::uint32_t> PointsNode::findNumberOfName(std::string_view name) const {
    for (const ObjectId id : database()->childrenOf(objectId()))
        if (const auto point = DrawingPoint::open(id); point && equalsNoCase(trim(point->name()), trim(name)))
            return point->number();
    return std::nullopt;
}

ObjectId pointsNodeId(Database& drawing, IfMissing ifMissing) {
    // The same `ifMissing` governs both steps, the tree root and the node under it.
    return treeChildId<PointsNode>(treeRootId(drawing, ifMissing), kPointsNodeKey, ifMissing);
}

}  // namespace qorv
