#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "base/flags.h"
#include "drawing/database.h"
#include "drawing/draw_context.h"
#include "engineering/attribute_metadata.h"
#include "engineering/display_rep.h"
#include "engineering/engineering_entity.h"
#include "land/anchor.h"

// Labels. A feature line owns its labels, so they go with it; text and position are worked out at each draw.

namespace qorv {

/// What the user has done to a label.
enum class LabelState : std::uint32_t {
    Dragged = 0x01,
    Pinned = 0x02,
    Flipped = 0x04,
    Reversed = 0x08,
    TextOverridden = 0x10,
    LeaderHidden = 0x20,
    Masked = 0x40,
};

/// The attributes that every label has.
namespace LabelAttribute {
inline constexpr AttributeId kDraggedDistance = 0x02066039;
inline constexpr AttributeId kFeature = 0x1006600D;
inline constexpr AttributeId kIsFlipped = 0x03066002;
inline constexpr AttributeId kIsPinned = 0x03066003;
inline constexpr AttributeId kIsReversed = 0x03066004;
inline constexpr AttributeId kStyle = 0x0F06600A;
inline constexpr AttributeId kLineStyle = 0x1006600B;
inline constexpr AttributeId kCurveStyle = 0x1006600C;
inline constexpr AttributeId kLineAnchorSide = 0x0D066034;
inline constexpr AttributeId kCurveAnchorSide = 0x0D066035;
/// The label-style attributes of segments in general.
inline constexpr AttributeId kGeneralLineStyle = 0x0F00B437;
inline constexpr AttributeId kGeneralCurveStyle = 0x0F00B438;
/// Of an editor's node: the label-style attribute whose styles it edits.
inline constexpr AttributeId kEditedStyleAttribute = 0x01001017;
}  // namespace LabelAttribute

/// The flag words of the metadata of label styles.
namespace AttributeUse {
inline constexpr std::uint32_t kLabelStyle = 0xCE9;
inline constexpr std::uint32_t kLineLabelStyle = 0xC2D;
inline constexpr std::uint32_t kCurveLabelStyle = 0xC2E;
}  // namespace AttributeUse

struct LabelOptions {
    /// How far the text lies from its anchor.
    Vector2d placement = {};
    /// The working drawing when null.
    Database* database = nullptr;
    /// Puts the label on the layer that the drawing keeps for the labels of the feature's class, if it has one.
    bool onLabelLayer = false;
    /// The number of sub-labels to keep room for.
    std::int32_t count = 0;
};

class QorvImpLabel : public WithRuntimeClass<QorvImpLabel, QorvImpEnt> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvImpLabel"};

    /// The classes of feature that the label may be attached to.
    virtual std::set<const RuntimeClass*> featureClasses() const;

    void drawWithDisplayRep(DrawContext& context) const override;
    /// Its feature, which owns it: a label of none is deleted.
    std::vector<AuditedReference> auditedReferences() override;
    DrawingStatus dwgOutFields(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version) override;

    Vector2d placement;
    std::int32_t count = 0;
    Flags<LabelState> states;
    /// The attributes that choose the label's styles.
    QorULongList styleAttributes;
    std::set<std::uint32_t> codes;
};

class QorvDbLabel : public DrawingClass<QorvDbLabel, QorvDbBridgeImpl<QorvDbEntity, QorvImpLabel>> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbLabel"};

    using DrawingClass::DrawingClass;

    /// Puts a new label into the drawing. Nothing is opened, and the label is dropped, unless the feature is a live one
    /// of the drawing and of a class that the label takes.
    template <class Label>
    static Opened<Label> attach(std::unique_ptr<Label> label, ObjectId feature, const LabelOptions& options) {
        if (!label->prepareFor(feature, options)) return {};
        Opened<Label> attached = feature.database()->append(std::move(label), feature);
        if (attached) attached->onAppended();
        return attached;
    }

    ObjectId featureId() const { return ownerId(); }
    bool isInState(LabelState state) const { return imp().states.has(state); }
    /// From the anchor to the text.
    Matrix3d transformation() const;
    /// As it is drawn now. Nothing when its style, or its place on the feature, is gone.
    virtual std::optional<TextGlyph> glyph() const = 0;

    virtual bool usesAttribute(AttributeId id) const;
    /// Adds the attributes that a property list shows.
    virtual void collectAttributeIds(QorULongList& ids) const;
    std::optional<AttributeValue> getAttribute(AttributeId id, const AttributeAccess& access = {}) const override;
    bool setAttribute(const QorvAttribute& attribute, const AttributeAccess& access = {}) override;
    std::optional<AttributeMetadata> getAttributeMetadata(AttributeId id) const override;

protected:
    std::optional<TextGlyph> glyphAt(const Anchor& anchor, ObjectId style,
                                     const QorvFeatureAnchorDefinition& definition) const;

private:
    bool prepareFor(ObjectId feature, const LabelOptions& options);
};

class QorvImpFeatureLabel : public WithRuntimeClass<QorvImpFeatureLabel, QorvImpLabel> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvImpFeatureLabel"};

    virtual QorULongList labelStyleAttributeIds() const { return styleAttributes; }

    ObjectId styleId() const override { return style_; }
    DrawingStatus setStyleId(ObjectId style) override;
    /// Also its style, which a repair takes from the default of its first label-style attribute.
    std::vector<AuditedReference> auditedReferences() override;
    DrawingStatus dwgOutFields(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version) override;

    QorvFeatureAnchorDefinition anchor;

private:
    ObjectId style_;
};

/// Labels a whole feature. It is placed through the `QorvBaseProtocolsQorvDbLabeling` of its class.
class QorvDbFeatureLabel : public DrawingClass<QorvDbFeatureLabel, QorvDbBridgeImpl<QorvDbLabel, QorvImpFeatureLabel>> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbFeatureLabel"};

    using DrawingClass::DrawingClass;

    DrawingStatus getAnchor(Anchor& anchor) const;
    AttributeContext attributeContext() const;
    std::optional<TextGlyph> glyph() const override;
};

class QorvImpGeneralLabel : public WithRuntimeClass<QorvImpGeneralLabel, QorvImpLabel> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvImpGeneralLabel"};

    DrawingStatus dwgOutFields(FilerWriter& filer, ObjectVersion version) const override;
    /// Refuses a place on no segment that a feature could have: one below 0, beyond a count of 32 bits, or no number.
    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version) override;
    /// Also its two styles, which a repair takes from the defaults of these label-style attributes.
    std::vector<AuditedReference> auditedReferences() override;
    virtual AttributeId lineStyleAttribute() const { return LabelAttribute::kGeneralLineStyle; }
    virtual AttributeId curveStyleAttribute() const { return LabelAttribute::kGeneralCurveStyle; }

    ObjectId lineStyle;
    ObjectId curveStyle;
    /// The index of the segment plus the fraction along it: 2.5 is the middle of the third.
    double segmentValue = 0;
};

/// Labels one segment, in the line style or the curve style, whichever the segment now calls for.
class QorvDbGeneralLabel : public DrawingClass<QorvDbGeneralLabel, QorvDbBridgeImpl<QorvDbLabel, QorvImpGeneralLabel>> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbGeneralLabel"};

    using DrawingClass::DrawingClass;

    std::optional<TextGlyph> glyph() const override;
};

/// The display representation of a class of labels.
class QorvDbViewLabeling : public DrawingClass<QorvDbViewLabeling, QorvDbDispRep> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbViewLabeling"};

    virtual const RuntimeClass& labeledClass() const = 0;

    const RuntimeClass& drawnClass() const final { return labeledClass(); }
    RepresentationKind kind() const final { return RepresentationKind::Label; }
    bool draw(DrawContext& context, QorDispRepTData& data) const final;
};

/// What the label engine asks about the feature labels of one class. Every question takes a null label too.
class QorvBaseProtocolsQorvDbLabeling : public WithRuntimeClass<QorvBaseProtocolsQorvDbLabeling, RuntimeObject> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvBaseProtocolsQorvDbLabeling"};

    using Label = QorvDbFeatureLabel;

    /// Null when the class has none.
    static const QorvBaseProtocolsQorvDbLabeling* of(const RuntimeClass& labelClass);

    virtual bool isInState(const Label* label, LabelState state) const = 0;
    /// Its feature is still there.
    virtual bool isAttached(const Label* label) const = 0;
    /// The answers to those two in one word.
    virtual std::uint16_t stateFlags(const Label* label) const = 0;
    virtual DrawingStatus getAnchor(const Label* label, Anchor& anchor) const = 0;
    virtual Matrix3d transformation(const Label* label) const = 0;
    virtual ObjectId featureId(const Label* label) const = 0;
    virtual ObjectId styleId(const Label* label) const = 0;
    virtual std::optional<AttributeContext> attributeContext(const Label* label) const = 0;
    /// The drawing's settings for the labelled class; null when it has none.
    virtual ObjectId settingsId(Database& database) const = 0;
    virtual void addCode(Label* label, std::uint32_t code) const = 0;
};

}  // namespace qorv
