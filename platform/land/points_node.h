#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engineering/engineering_entity.h"
#include "engineering/tree_node.h"
#include "texts/entities.h"

namespace qorv {

/// The points node's key under the tree root.
inline constexpr ObjectKey kPointsNodeKey{34};

/// The attributes of a drawing point, besides `kNameAttribute`. Positions are in the drawing's unit.
namespace PointAttribute {
inline constexpr AttributeId kNumber = 0x01005001;
inline constexpr AttributeId kDescription = 0x0A005003;
inline constexpr AttributeId kPosition = 0x08005022;
/// These three are parts of the position, and cannot be set.
inline constexpr AttributeId kEasting = 0x02005006;
inline constexpr AttributeId kNorthing = 0x02005005;
inline constexpr AttributeId kElevation = 0x02005002;
/// The point shows a point of a survey project.
inline constexpr AttributeId kIsSurveyPoint = 0x03005031;
inline constexpr AttributeId kStyle = 0x1000500A;
inline constexpr AttributeId kLabelStyle = 0x1000B40C;
inline constexpr AttributeId kLeaderStyle = 0x10005017;
}  // namespace PointAttribute

/// The drawing's settings for new points, which are found by `kName`.
namespace PointCreationSetting {
inline constexpr std::string_view kName = "QorvPoints\\QorvCreatePoints";
/// New points take the three styles below, whatever their descriptions.
inline constexpr AttributeId kIgnoreDescription = 0x03005415;
inline constexpr AttributeId kStyle = 0x0F00540D;
inline constexpr AttributeId kLabelStyle = 0x0F00540E;
inline constexpr AttributeId kLeaderStyle = 0x0F005416;
}  // namespace PointCreationSetting

/// One numbered point of a drawing. Its number is its key, and its other values are its attributes.
class DrawingPoint : public DrawingClass<DrawingPoint, QorvDbEntity> {
public:
    static constexpr ClassInfo kClassInfo{.name = "DrawingPoint", .displayName = &Text::DrawingPointClass};

    std::uint32_t number() const { return key().number().value_or(0); }
    Point3d position() const;
    std::string pointDescription() const;
    bool isSurveyPoint() const;
    /// Its name, or without one its number.
    std::string label() const;

    /// A labelled marker: that of its style, or a dot.
    void subDraw(DrawContext& context) const override;
    void subList() const override;
    std::vector<Point3d> subGetOsnapPoints(const OsnapQuery& query) const override;

    /// Moves the point to the layer that the first word of its description names, when the drawing has one.
    void assignPropertiesFromDescription();

    std::optional<AttributeValue> getAttribute(AttributeId id, const AttributeAccess& access = {}) const override;
    bool setAttribute(const QorvAttribute& attribute, const AttributeAccess& access = {}) override;
};

/// The owner of a drawing's points, each under its number as the key.
class PointsNode : public DrawingClass<PointsNode, QorvDbTreeNode> {
public:
    static constexpr ClassInfo kClassInfo{.name = "PointsNode"};

    /// Null when no point has the number.
    ObjectId pointId(std::uint32_t number) const;
    /// Opens the point for write, making it at `position` when it is missing.
    Opened<DrawingPoint> ensurePoint(std::uint32_t number, Point3d position);
    void erasePoint(std::uint32_t number);
    /// Names compare trimmed and ignoring case, as point names do everywhere. Searches all points.
    std::optional<std::uint32_t> findNumberOfName(std::string_view name) const;
};

ObjectId pointsNodeId(Database& drawing, IfMissing ifMissing = IfMissing::Fail);

}  // namespace qorv
