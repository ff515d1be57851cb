#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engineering/attribute_metadata.h"
#include "engineering/style.h"

// What the network style and the figure style have in common. Each lists its attributes once, in a table of
// `StyleAttribute`, which drives their registration, defaults and audit.

namespace qorv {

struct AuditInfo;

enum class SvElevationDisplayMode : std::int32_t { AsTheyAre = 0, Flattened = 1, Exaggerated = 2 };

/// The elevations at which an entity is drawn.
struct ElevationDisplay {
    bool flatten = false;
    double flattenElevation = 0;
    double exaggerationFactor = 1;

    /// An unset elevation counts as 0.
    double apply(double elevation) const;
    bool operator==(const ElevationDisplay&) const = default;
};

/// From a style's mode and its two values. An unknown mode shows the elevations as they are.
ElevationDisplay elevationDisplayOf(const QorvDbStyle& style, AttributeId mode, AttributeId flattenElevation,
                                    AttributeId exaggerationFactor);

class QorvAttributeTypeInfoEnumSvElevationDisplayMode : public QorvAttributeTypeInfoEnum {
public:
    enum class NameList { General = 0, Network = 1, Figure = 2 };

    /// The two attributes are those that the mode controls.
    QorvAttributeTypeInfoEnumSvElevationDisplayMode(NameList names, AttributeId flattenElevation,
                                                    AttributeId exaggerationFactor);
};

/// What an audit asks of an attribute's value.
enum class StyleRule {
    Any,
    /// Null or a marker style. It starts as the drawing's standard one, and is repaired to that.
    MarkerStyle,
    /// A real above 0.
    Positive,
    /// One of the values of the attribute's enumeration descriptor.
    Enumerated,
    /// An integer above 1.
    Several,
};

struct StyleAttribute {
    AttributeId id;
    std::string_view name;
    ResourceText displayName;
    AttributeValue initial;
    StyleRule rule;
    AttributeMetadata metadata;
    /// What a repair sets, where that is not the initial value.
    std::optional<AttributeValue> repaired = {};
    /// For an enumeration.
    std::unique_ptr<QorvAttributeTypeInfoEnum> (*makeDescriptor)() = nullptr;
};

using StyleAttributes = std::span<const StyleAttribute>;

/// An attribute whose metadata says `hidden` is not shown in property lists.
void registerStyleAttributes(StyleAttributes attributes);
void registerStyleAttributeInfo(StyleAttributes attributes);
void setInitialValues(QorvDbStyle& style, StyleAttributes attributes);
/// Points all the marker styles of the table at the standard one of the style's drawing.
void setStandardMarkerStyles(QorvDbStyle& style, StyleAttributes attributes);
/// Counts a value that breaks its rule and, when fixing, repairs it in `attribute` (`Repaired`).
DrawingStatus auditStyleAttribute(const QorvDbStyle& style, StyleAttributes attributes, AuditInfo& info,
                                  QorvAttribute& attribute);

/// The marker styles that a copy into another drawing takes along, ahead of the style's own fields. For any other
/// filer these do nothing.
void writeMarkerStyleReferences(const QorvDbStyle& style, FilerWriter& filer, std::span<const AttributeId> ids);
void skipMarkerStyleReferences(FilerReader& filer, std::size_t count);

}  // namespace qorv
