#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/guid.h"
#include "base/resource_text.h"
#include "engineering/attribute_metadata.h"
#include "engineering/style.h"
#include "texts/entities.h"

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

/// What the network style and the figure style do alike, driven by the class's attribute table. `Self` gives
/// `attributeTable()`, `markerReferencesAt(version)` (the marker styles that a copy files at that version, in order),
/// `setDefaultDisplayProps()`, `kClassIdText` and `kTypeNameText`, and supplies in `upgradeOlderLayout` what a style
/// read from an older version lacks.
template <class Self, class Parent = QorvDbStyle>
class SurveyStyleClass : public StyleClass<Self, Parent> {
public:
    static constexpr std::string_view kDefaultStyleName = Text::DefaultStyleName.wording;

    static constexpr int classVersion() { return 100; }
    static void registerAttributes() { registerStyleAttributes(Self::attributeTable()); }
    static void registerAttributeInfo() { registerStyleAttributeInfo(Self::attributeTable()); }

    std::optional<Guid> subGetClassID() const override { return Guid::parse(Self::kClassIdText.wording); }
    /// Answers the kind of style itself.
    std::optional<AttributeValue> getAttribute(AttributeId id, const AttributeAccess& access = {}) const override {
        if (id == kStyleTypeNameAttribute) return loadText(Self::kTypeNameText);
        return Parent::getAttribute(id, access);
    }
    DrawingStatus auditAttribute(AuditInfo& info, QorvAttribute& attribute) override {
        return auditStyleAttribute(*this, Self::attributeTable(), info, attribute);
    }

protected:
    void initAttributeDefaults() override { setInitialValues(*this, Self::attributeTable()); }
    void initDatabaseDefaults() override {
        self().setDefaultDisplayProps();
        setStandardMarkerStyles(*this, Self::attributeTable());
    }

    DrawingStatus downgradeForSave(FilerWriter& filer, ObjectVersion version) const override {
        writeMarkerStyleReferences(*this, filer, Self::markerReferencesAt(version));
        return Parent::downgradeForSave(filer, version);
    }
    DrawingStatus upgradeAfterRead(FilerReader& filer, ObjectVersion version) override {
        skipMarkerStyleReferences(filer, Self::markerReferencesAt(version).size());
        if (Parent::upgradeAfterRead(filer, version) == DrawingStatus::Ok) upgradeOlderLayout(version);
        return filer.status();
    }
    /// Runs only when the read succeeded.
    virtual void upgradeOlderLayout(ObjectVersion version) = 0;

private:
    Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace qorv
