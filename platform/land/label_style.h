#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engineering/style.h"
#include "texts/land.h"

namespace qorv {

namespace LabelComponentType {
inline constexpr std::uint32_t kLine = 0x0800B101;
inline constexpr std::uint32_t kBlock = 0x0800B102;
inline constexpr std::uint32_t kTick = 0x0800B103;
inline constexpr std::uint32_t kDirectionArrow = 0x0800B10E;
inline constexpr std::uint32_t kCurvedText = 0x0800B10F;
inline constexpr std::uint32_t kText = 0x0800B200;
}  // namespace LabelComponentType

enum class LabelOrientation : std::int32_t { AlongFeature = 0, Level = 1 };

/// A `LabelOrientation`.
inline constexpr AttributeId kLabelOrientationAttribute = 0x0D00B02E;
/// With fields; see land/label_text.h.
inline constexpr AttributeId kLabelTextAttribute = 0x1800B015;

/// What a label says, and how it is turned. It has one component.
class LabelStyle : public DrawingClass<LabelStyle, QorvDbStyle> {
public:
    static constexpr ClassInfo kClassInfo{.name = "LabelStyle", .displayName = &Text::LabelStyleClass};

    /// In no drawing yet.
    static std::unique_ptr<LabelStyle> make(std::string_view name, std::string text, LabelOrientation orientation);

    std::string text() const { return attribute<std::string>(kLabelTextAttribute).value_or(""); }
    LabelOrientation orientation() const;
    std::uint32_t componentType() const;
};

/// Each label-style attribute has a collection of its own. Null when the drawing has none yet.
ObjectId findLabelStyleCollection(Database& database, AttributeId styleAttribute);
/// Makes it, for the features of that class, when it is missing.
ObjectId ensureLabelStyleCollection(Database& database, std::string_view className, AttributeId styleAttribute);

/// Adds the style under its name, or drops it: `DuplicateKey` when the name is taken, and `InvalidInput` without a
/// name or for a component type that the collection's attribute does not allow.
DrawingStatus addLabelStyle(ObjectId collection, std::unique_ptr<LabelStyle> style, std::uint32_t componentType);
/// Length and azimuth.
DrawingStatus createDefaultLineLabelStyle(ObjectId collection);
/// Length and radius.
DrawingStatus createDefaultCurveLabelStyle(ObjectId collection);

/// The chosen style of the attribute, or else its oldest. The registered callback makes the first one.
ObjectId defaultLabelStyleId(Database& database, AttributeId styleAttribute, IfMissing ifMissing = IfMissing::Fail);

}  // namespace qorv
