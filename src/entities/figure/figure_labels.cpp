/*
 * Builds the two labels that a figure can carry, one for the whole figure and one for a segment,
 * and answers for their attributes. Both handle the figure's own style attributes here and pass
 * the rest to the base class. The area label has one style, while the segment label keeps a line
 * style and a curve style side by side. The create methods fill in the state first and then hand
 * the label over to attach().
 */
#include "entities/figure/figure_labels.h"

#include <algorithm>
#include <iterator>

#include "engineering/class_node.h"

namespace qorv {
namespace {

// The figure's own attribute and the general kLineStyle count as the same thing, so both get the
// same title and flags in the metadata.
bool isLineStyle(AttributeId id) {
    return id == LabelStyleSvFigureLine || id == LabelAttribute::kLineStyle;
}

bool isCurveStyle(AttributeId id) {
    return id == LabelStyleSvFigureCurve || id == LabelAttribute::kCurveStyle;
}

QorULongList measuresFor(AttributeId styleAttribute) {
    using namespace SegmentAttribute;
    // Compares with the figure's own attributes alone, so any other style attribute, the area
    // style among them, gets an empty list.
    if (styleAttribute == LabelStyleSvFigureLine) {
        return {kFeatureArea,    kFeatureLength,   kLength,           kDirection,     kSlopeLength,  kEastingChange,
                kNorthingChange, kElevationChange, kReverseDirection, kStartNorthing, kStartEasting, kStartElevation,
                kEndNorthing,    kEndEasting,      kEndElevation,     kGrade};
    }
    if (styleAttribute != LabelStyleSvFigureCurve) return {};
    return {kFeatureArea,   kFeatureLength,  kLength,         kRadius,      kDelta,
            kChord,         kTangent,        kMiddleOrdinate, kExternal,    kChordDirection,
            kStartNorthing, kStartEasting,   kStartElevation, kEndNorthing, kEndEasting,
            kEndElevation,  kCentreNorthing, kCentreEasting,  kGrade};
}

/// The label-style attribute whose styles the context edits; 0 outside that editor.
AttributeId editedStyleAttribute(const AttributeContext& context) {
    if (!context.marked || context.code != AttributeContext::kStyleEditor || !context.isForLabel()) return 0;
    const auto node = QorvDbTreeNode::open(context.object);
    // The node stores the attribute as a signed 32-bit number; a node that does not open and a
    // missing value both end up as 0.
    const auto edited = node ? node->attribute<std::int32_t>(LabelAttribute::kEditedStyleAttribute) : std::nullopt;
    return static_cast<AttributeId>(edited.value_or(0));
}

}  // namespace

Opened<QorvDbSvFigureLabel> QorvDbSvFigureLabel::createFigureLabel(ObjectId style, ObjectId figureId,
                                                                   const LabelOptions& options) {
    const auto figure = QorvDbSvFigure::open(figureId);
    // Checked before a label exists, so a null style or a figure that does not open yields an
    // empty handle and leaves nothing to undo.
    if (!style || !figure) return {};
    auto label = std::make_unique<QorvDbSvFigureLabel>();
    QorvDbSvFigure::fillAnchorAtFraction(*figure, label->impForWrite().anchor);
    label->impForWrite().styleAttributes = {LabelStyleSvFigureArea};
    label->setAttribute({LabelStyleSvFigureArea, style});
    return attach(std::move(label), figureId, options);
}

bool QorvDbSvFigureLabel::usesAttribute(AttributeId id) const {
    return QorvDbFeatureLabel::usesAttribute(id) || id == LabelStyleSvFigureArea;
}

void QorvDbSvFigureLabel::collectAttributeIds(QorULongList& ids) const {
    using namespace LabelAttribute;
    QorvDbFeatureLabel::collectAttributeIds(ids);
    // The list depends on the label's state: the dragged distance is offered only while the label
    // is dragged.
    if (isInState(LabelState::Dragged)) ids.push_back(kDraggedDistance);
    ids.insert(ids.end(), {kFeature, LabelStyleSvFigureArea, kIsFlipped, kIsPinned});
}

std::optional<AttributeValue> QorvDbSvFigureLabel::getAttribute(AttributeId id, const AttributeAccess& access) const {
    // Another name for the style that the label already has, so there is no second copy to keep in
    // step.
    if (id == LabelStyleSvFigureArea) return getStyleId();
    return QorvDbFeatureLabel::getAttribute(id, access);
}

bool QorvDbSvFigureLabel::setAttribute(const QorvAttribute& attribute, const AttributeAccess& access) {
    if (attribute.id != LabelStyleSvFigureArea) return QorvDbFeatureLabel::setAttribute(attribute, access);
    // The type is tested first because std::get throws on another one. A style that setStyleId()
    // refuses gives false as well.
    return attribute.isWellTyped() && setStyleId(std::get<ObjectId>(attribute.value)) == DrawingStatus::Ok;
}

std::optional<AttributeMetadata> QorvDbSvFigureLabel::getAttributeMetadata(AttributeId id) const {
    std::optional<AttributeMetadata> metadata = QorvDbFeatureLabel::getAttributeMetadata(id);
    if (metadata && id == LabelStyleSvFigureArea) metadata->flags = AttributeUse::kLabelStyle;
    return metadata;
}

Opened<QorvDbSvFigureSegmentLabel> QorvDbSvFigureSegmentLabel::createSegmentLabel(ObjectId lineStyle,
                                                                                  ObjectId curveStyle, ObjectId figure,
                                                                                  double segmentValue,
                                                                                  const LabelOptions& options) {
    // Both styles are required, whichever kind the segment is. The figure is not opened here; its
    // id goes to attach() as it is.
    if (!lineStyle || !curveStyle) return {};
    auto label = std::make_unique<QorvDbSvFigureSegmentLabel>();
    QorvImpSvFigureSegmentLabel& state = label->impForWrite();
    // Each kind of style is listed under its general id and under the figure's own.
    state.styleAttributes = {LabelAttribute::kGeneralLineStyle, LabelStyleSvFigureLine,
                             LabelAttribute::kGeneralCurveStyle, LabelStyleSvFigureCurve};
    state.lineStyle = lineStyle;
    state.curveStyle = curveStyle;
    state.segmentValue = segmentValue;
    return attach(std::move(label), figure, options);
}

bool QorvDbSvFigureSegmentLabel::usesAttribute(AttributeId id) const {
    return QorvDbGeneralLabel::usesAttribute(id) || id == LabelStyleSvFigureLine || id == LabelStyleSvFigureCurve;
}

void QorvDbSvFigureSegmentLabel::collectAttributeIds(QorULongList& ids) const {
    using namespace LabelAttribute;
    QorvDbGeneralLabel::collectAttributeIds(ids);
    if (isInState(LabelState::Dragged)) ids.push_back(kDraggedDistance);
    ids.insert(ids.end(), {kFeature, LabelStyleSvFigureLine, LabelStyleSvFigureCurve, kIsFlipped, kLineAnchorSide,
                           kCurveAnchorSide, kIsPinned, kIsReversed});
}

std::optional<AttributeValue> QorvDbSvFigureSegmentLabel::getAttribute(AttributeId id,
                                                                       const AttributeAccess& access) const {
    if (id == LabelStyleSvFigureLine) return imp().lineStyle;
    if (id == LabelStyleSvFigureCurve) return imp().curveStyle;
    return QorvDbGeneralLabel::getAttribute(id, access);
}

bool QorvDbSvFigureSegmentLabel::setAttribute(const QorvAttribute& attribute, const AttributeAccess& access) {
    const bool isLine = attribute.id == LabelStyleSvFigureLine;
    if (!isLine && attribute.id != LabelStyleSvFigureCurve) return QorvDbGeneralLabel::setAttribute(attribute, access);
    // Refused before impForWrite(), so an ill-typed value leaves the label untouched. A good one
    // is stored directly, without a call to setStyleId().
    if (!attribute.isWellTyped()) return false;
    (isLine ? impForWrite().lineStyle : impForWrite().curveStyle) = std::get<ObjectId>(attribute.value);
    return true;
}

QorULongList QorvDbSvFigureSegmentLabel::getAttributeIds(const AttributeContext& context) const {
    // A class node that opens decides the list alone, and nothing below is added to it. A label
    // outside a database has no node to look up and passes a null id.
    if (const auto node = QorvDbClassNode::open(database() ? classNodeId(*database(), desc()) : ObjectId()))
        return node->getAttributeIds();
    if (context.kind == AttributeContext::Kind::PropertyList) return {};
    QorULongList ids;
    // The figure's user attributes come first. A label context then adds the measures of its style
    // attribute, which for an area style are none.
    std::ranges::copy_if(QorvDbSvFigure::getLabelAttributeIds(database()), std::back_inserter(ids), isUserAttribute);
    if (context.isForLabel()) std::ranges::copy(measuresFor(context.attribute), std::back_inserter(ids));
    return ids;
}

std::optional<AttributeMetadata> QorvDbSvFigureSegmentLabel::getAttributeMetadata(AttributeId id) const {
    std::optional<AttributeMetadata> metadata = QorvDbGeneralLabel::getAttributeMetadata(id);
    if (metadata && (isLineStyle(id) || isCurveStyle(id))) {
        // A general id is also tied to the figure's attribute: kLineStyle, for example, gets
        // LabelStyleSvFigureLine as its labelStyleAttribute.
        metadata->name = isLineStyle(id) ? Text::SegmentLineStyleTitle : Text::SegmentCurveStyleTitle;
        metadata->flags = AttributeUse::kLabelStyle;
        metadata->labelStyleAttribute = isLineStyle(id) ? LabelStyleSvFigureLine : LabelStyleSvFigureCurve;
    }
    return metadata;
}

std::optional<AttributeMetadata> QorvDbSvFigureSegmentLabel::getAttributeMetadata(
    AttributeId id, const AttributeContext& context) const {
    std::optional<AttributeMetadata> metadata = getAttributeMetadata(id);
    // Only kStyle depends on the context, since it does not say by itself whether a line or a
    // curve style is meant.
    if (!metadata || id != LabelAttribute::kStyle) return metadata;
    const AttributeId edited = editedStyleAttribute(context);
    if (edited == LabelAttribute::kGeneralLineStyle || edited == LabelStyleSvFigureLine)
        metadata->flags = AttributeUse::kLineLabelStyle;
    // An editor at work on LabelStyleSvFigureCurve, for example, turns the flags into
    // kCurveLabelStyle. For an attribute that is neither a line nor a curve style the flags stay
    // as the base class and the shorter overload left them.
    if (edited == LabelAttribute::kGeneralCurveStyle || edited == LabelStyleSvFigureCurve)
        metadata->flags = AttributeUse::kCurveLabelStyle;
    return metadata;
}

void QorvDbSvFigureSegmentLabel::initializeAttributeDefaults() {
    // Asks for the first group of fields alone, and for values that are already there to be kept.
    setLabelFieldDefaults(*this, LabelFieldGroup::First, ExistingValues::Keep);
}

}  // namespace qorv
