/*
 * Works out what a label on a feature line says and where it stands, and stores, audits and draws
 * it. The implementation objects hold the data, such as the drag offset, the states, the styles
 * and the place on the feature; the database objects read it through imp() and change it through
 * impForWrite(). To draw, drawWithDisplayRep() asks the label for a glyph: the place is resolved
 * to an anchor on the feature, shifted by the drag offset and handed to glyphAt(), which fills the
 * style's text with values asked of the feature. The labelled feature is also the label's owner,
 * which the audit relies on.
 */
#include "land/label.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include <fmt/format.h>

#include "engineering/drawing_settings.h"
#include "land/feature_line.h"
#include "land/label_style.h"
#include "land/label_text.h"

namespace qorv {
namespace {

const ClassRegistration<QorvDbLabel, QorvImpLabel, QorvDbFeatureLabel, QorvImpFeatureLabel, QorvDbGeneralLabel,
                        QorvImpGeneralLabel, QorvDbViewLabeling, QorvBaseProtocolsQorvDbLabeling>
    registration;

/// In text heights: the first line lies just above the feature, and a second one just below.
constexpr double kLift = 0.25;
constexpr double kLiftWhenFlipped = -1;
/// Beyond the segments that a feature of 32-bit counts can have.
constexpr double kLargestSegmentPlace = 4294967296.0;

std::optional<LabelState> stateOfAttribute(AttributeId id) {
    // This is the one list of states that attributes can reach: a case added here is at once
    // readable, settable and described by the functions below. Dragged is not among them;
    // prepareFor() sets it.
    switch (id) {
    case LabelAttribute::kIsFlipped: return LabelState::Flipped;
    case LabelAttribute::kIsPinned: return LabelState::Pinned;
    case LabelAttribute::kIsReversed: return LabelState::Reversed;
    default: return std::nullopt;
    }
}

/// Along the direction, but never upside down.
double readableRotation(Vector3d direction) {
    // Near-vertical directions are judged by y, because the sign of a tiny x would be mere noise.
    // The direction (-1, 1) becomes (1, -1) and reads at -45 degrees; straight down becomes
    // straight up.
    const bool backwards = std::abs(direction.x) > kTolerance ? direction.x < 0 : direction.y < 0;
    if (backwards) direction = -direction;
    // Turning (-1, 0) round leaves y at -0.0 and so gives an angle of -0.0; adding 0.0 makes it
    // plain zero.
    return std::atan2(direction.y, direction.x) + 0.0;
}

}  // namespace

std::set<const RuntimeClass*> QorvImpLabel::featureClasses() const {
    return {&QorvDbFeatureLine::desc()};
}

void QorvImpLabel::drawWithDisplayRep(DrawContext& context) const {
    const QorvDbLabel* label = QorvDbLabel::cast(owner());
    if (const auto glyph = label ? label->glyph() : std::nullopt) context.text(*glyph);
}

std::vector<AuditedReference> QorvImpLabel::auditedReferences() {
    std::vector<AuditedReference> references = QorvImpEnt::auditedReferences();
    const std::set<const RuntimeClass*> classes = featureClasses();
    // Without its feature a label has neither a place nor values for its text, so the repair
    // deletes it. The lambda holds `this`, so the list must be used while this object lives.
    references.push_back({.subject = "the feature that it labels",
                          .id = owner()->ownerId(),
                          .classes = {classes.begin(), classes.end()},
                          .remedy = "the label",
                          .how = AuditRepair::Delete,
                          .repair = [this] { return owner()->erase() == DrawingStatus::Ok; }});
    return references;
}

/// A label style of the drawing of `label`, which a repair takes from the default of `attribute`.
AuditedReference labelStyleReference(QorvDbEntity& label, ObjectId style, AttributeId attribute,
                                     const std::function<void(ObjectId)>& setStyle) {
    // The repair holds `label` by reference but `setStyle` by copy: callers may pass a temporary
    // lambda, while the label must outlive the returned reference.
    return {.subject = std::string(LabelStyle::desc().displayName()),
            .id = style,
            .classes = {&LabelStyle::desc()},
            .remedy = "the default label style",
            .repair = [&label, attribute, setStyle] {
                // Asks for a default style to be made if the drawing has none. If no id comes
                // back, the repair reports failure and the style stays as it was.
                const ObjectId fallback = defaultLabelStyleId(label.homeDatabase(), attribute, IfMissing::Create);
                if (!fallback) return false;
                label.assertWriteEnabled();
                setStyle(fallback);
                return true;
            }};
}

DrawingStatus QorvImpLabel::dwgOutFields(FilerWriter& filer, ObjectVersion /*version*/) const {
    const auto writeNumber = [&](std::uint32_t number) { filer.writeUInt32(number); };
    // The offset is stored as a point with z 0, and dwgInFields() subtracts the origin to get a
    // vector back. The fields carry no names, so both functions must keep the same order.
    filer.writePoint3d({placement.x, placement.y, 0});
    filer.writeInt32(count);
    filer.writeUInt32(states.bits());
    filer.writeEach(styleAttributes, writeNumber);
    filer.writeEach(codes, writeNumber);
    return DrawingStatus::Ok;
}

DrawingStatus QorvImpLabel::dwgInFields(FilerReader& filer, ObjectVersion /*version*/) {
    placement = filer.readPoint3d().plan() - Point2d{};
    count = filer.readInt32();
    states = Flags<LabelState>::fromBits(filer.readUInt32());
    // The callbacks only add entries, so both containers are emptied first; otherwise reading into
    // a filled object would keep what it held before.
    styleAttributes.clear();
    filer.readEach([&] { styleAttributes.push_back(filer.readUInt32()); });
    codes.clear();
    filer.readEach([&] { codes.insert(filer.readUInt32()); });
    return filer.status();
}

bool QorvDbLabel::prepareFor(ObjectId featureId, const LabelOptions& options) {
    Database& drawing = options.database ? *options.database : workingDatabase();
    const auto feature = QorvDbFeatureLine::open(featureId);
    // The feature must be in the drawing that the label is meant for. The refusals all come before
    // impForWrite(), so a label that cannot go on the feature is left untouched.
    if (!feature || feature->database() != &drawing) return false;
    const auto takes = [&](const RuntimeClass* featureClass) { return feature->isKindOf(*featureClass); };
    if (std::ranges::none_of(imp().featureClasses(), takes)) return false;

    QorvImpLabel& label = impForWrite();
    label.placement = options.placement;
    // A zero placement does not clear Dragged, just as a count of zero or less leaves the label's
    // own count.
    if (options.placement != Vector2d{}) label.states.set(LabelState::Dragged);
    if (options.count > 0) label.count = options.count;
    const std::string labelLayer = options.onLabelLayer ? layerOfKey(drawing, labelLayerKey(feature->isA())) : "";
    setLayer(labelLayer.empty() ? feature->layer() : labelLayer);
    return true;
}

Matrix3d QorvDbLabel::transformation() const {
    // The glyph functions apply this after the anchor has been found, so a dragged label keeps its
    // offset as the feature moves: an offset of (3, 4) puts a label anchored at (10, 20) at (13,
    // 24).
    return Matrix3d::translation({imp().placement.x, imp().placement.y, 0});
}

std::optional<TextGlyph> QorvDbLabel::glyphAt(const Anchor& anchor, ObjectId styleId,
                                              const QorvFeatureAnchorDefinition& definition) const {
    const auto feature = QorvDbFeatureLine::open(featureId());
    const auto style = LabelStyle::open(styleId);
    if (!feature || !style || !feature->display().visible) return std::nullopt;

    const auto textOf = [&](AttributeId id) -> std::optional<std::string> {
        using namespace SegmentAttribute;
        const bool turned = id == kDirection && isInState(LabelState::Reversed);
        // The id is exchanged before the value is asked for, so the value and its format both
        // belong to the reverse direction.
        if (turned) id = kReverseDirection;
        const auto value = feature->getAttributeFromAnchor(id, definition);
        return value ? std::optional(feature->formatLabelValue(id, *value)) : std::nullopt;
    };
    return TextGlyph{
        .position = anchor.point,
        .text = fillFields(style->text(), textOf),
        .rotation = style->orientation() == LabelOrientation::Level ? 0 : readableRotation(anchor.direction),
        .lift = isInState(LabelState::Flipped) ? kLiftWhenFlipped : kLift};
}

bool QorvDbLabel::usesAttribute(AttributeId id) const {
    // The last term asks whether the id stands for a state at all, not whether that state is set.
    return id == LabelAttribute::kFeature || id == LabelAttribute::kDraggedDistance || stateOfAttribute(id);
}

void QorvDbLabel::collectAttributeIds(QorULongList& ids) const {
    ids.push_back(kClassNameAttribute);
}

std::optional<AttributeValue> QorvDbLabel::getAttribute(AttributeId id, const AttributeAccess& access) const {
    if (const auto state = stateOfAttribute(id)) return isInState(*state);
    if (id == LabelAttribute::kFeature) return featureId();
    if (id == LabelAttribute::kDraggedDistance) return imp().placement.length();
    return QorvDbEntity::getAttribute(id, access);
}

bool QorvDbLabel::setAttribute(const QorvAttribute& attribute, const AttributeAccess& access) {
    // The call is qualified so that ids which only a derived class adds go on to the base class
    // instead of being refused below.
    if (!QorvDbLabel::usesAttribute(attribute.id)) return QorvDbEntity::setAttribute(attribute, access);
    const auto state = stateOfAttribute(attribute.id);
    // The feature and the dragged distance can be read but not set, so they end here. The type
    // check must come before std::get, which throws when the value holds another type.
    if (!state || !attribute.isWellTyped()) return false;
    impForWrite().states.set(*state, std::get<bool>(attribute.value));
    return true;
}

std::optional<AttributeMetadata> QorvDbLabel::getAttributeMetadata(AttributeId id) const {
    if (const auto registered = QorvDbEntity::getAttributeMetadata(id)) return registered;
    using namespace LabelAttribute;
    if (!usesAttribute(id) && id != kStyle && id != kLineStyle && id != kCurveStyle) return std::nullopt;
    return AttributeMetadata{.flags = AttributeUse::kEntityProperty};
}

DrawingStatus QorvImpFeatureLabel::setStyleId(ObjectId style) {
    // Any id is taken and the status is Ok whatever it names; auditedReferences() is where an id
    // that is not a label style gets replaced.
    style_ = style;
    return DrawingStatus::Ok;
}

std::vector<AuditedReference> QorvImpFeatureLabel::auditedReferences() {
    std::vector<AuditedReference> references = QorvImpLabel::auditedReferences();
    const QorULongList attributes = labelStyleAttributeIds();
    references.push_back(labelStyleReference(*owner(), style_, attributes.empty() ? 0 : attributes.front(),
                                             [this](ObjectId style) { style_ = style; }));
    // The text is asked of the feature through the anchor, so an anchor on anything else leaves the label blank; one
    // on another feature ties the label to a feature that it does not label.
    const std::set<const RuntimeClass*> classes = featureClasses();
    references.push_back({.subject = "the feature that its anchor lies on",
                          .id = anchor.objectId,
                          .classes = {classes.begin(), classes.end()},
                          .sameAs = owner()->ownerId(),
                          .elsewhere = "it is not the one that it labels",
                          .remedy = "the feature that it labels",
                          // Met only once the label's feature has passed, as the reference before this one.
                          .repair = [this] {
                              owner()->assertWriteEnabled();
                              anchor.objectId = owner()->ownerId();
                              return true;
                          }});
    return references;
}

DrawingStatus QorvImpFeatureLabel::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = QorvImpLabel::dwgOutFields(filer, version);
    filer.writeHardPointer(style_);
    anchor.write(filer);
    return status;
}

DrawingStatus QorvImpFeatureLabel::dwgInFields(FilerReader& filer, ObjectVersion version) {
    filer.fail(QorvImpLabel::dwgInFields(filer, version));
    style_ = filer.readPointer();
    anchor.read(filer);
    return filer.status();
}

DrawingStatus QorvDbFeatureLabel::getAnchor(Anchor& anchor) const {
    const auto feature = QorvDbFeatureLine::open(featureId());
    return feature ? feature->getAnchorPoint(imp().anchor, anchor) : feature.status();
}

AttributeContext QorvDbFeatureLabel::attributeContext() const {
    const QorULongList attributes = imp().labelStyleAttributeIds();
    // The context's `anchor` points into this label's own data, so the context may be used only
    // while the label is there.
    return {.kind = AttributeContext::Kind::Anchor,
            .attribute = attributes.empty() ? 0 : attributes.front(),
            .object = objectId(),
            .anchor = &imp().anchor};
}

std::optional<TextGlyph> QorvDbFeatureLabel::glyph() const {
    // The protocol found for the label's class supplies the anchor, the shift and the style, so a
    // class can bring its own; without a protocol nothing is drawn.
    const auto* protocol = QorvBaseProtocolsQorvDbLabeling::of(isA());
    Anchor anchor;
    if (!protocol || protocol->getAnchor(this, anchor) != DrawingStatus::Ok) return std::nullopt;
    anchor.point = protocol->transformation(this) * anchor.point;
    return glyphAt(anchor, protocol->styleId(this), imp().anchor);
}

DrawingStatus QorvImpGeneralLabel::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = QorvImpLabel::dwgOutFields(filer, version);
    filer.writeHardPointer(lineStyle);
    filer.writeHardPointer(curveStyle);
    filer.writeDouble(segmentValue);
    return status;
}

DrawingStatus QorvImpGeneralLabel::dwgInFields(FilerReader& filer, ObjectVersion version) {
    filer.fail(QorvImpLabel::dwgInFields(filer, version));
    lineStyle = filer.readPointer();
    curveStyle = filer.readPointer();
    segmentValue = filer.readDouble();
    // A place is turned into a segment's index, which such a number has none of.
    if (!(segmentValue >= 0 && segmentValue < kLargestSegmentPlace)) filer.fail(DrawingStatus::Damaged);
    return filer.status();
}

std::vector<AuditedReference> QorvImpGeneralLabel::auditedReferences() {
    std::vector<AuditedReference> references = QorvImpLabel::auditedReferences();
    // A place past the feature's last segment labels nothing, and no other segment is the one that it was given.
    const std::set<const RuntimeClass*> classes = featureClasses();
    references.push_back({.subject = "the segment that it labels",
                          .id = owner()->ownerId(),
                          .classes = {classes.begin(), classes.end()},
                          .placeFault =
                              [this] {
                                  const std::size_t count =
                                      QorvDbFeatureLine::open(owner()->ownerId())->path().segmentCount();
                                  // An empty text means no fault. A place equal to the count is
                                  // already past the end: with 4 segments, 4.0 is reported as
                                  // lying on segment 5.
                                  if (segmentValue < static_cast<double>(count)) return std::string();
                                  return fmt::format("it lies on segment {}, and the feature has {}",
                                                     static_cast<std::uint64_t>(segmentValue) + 1, count);
                              },
                          .remedy = "the label",
                          .how = AuditRepair::Delete,
                          .repair = [this] { return owner()->erase() == DrawingStatus::Ok; }});
    references.push_back(
        labelStyleReference(*owner(), lineStyle, lineStyleAttribute(), [this](ObjectId style) { lineStyle = style; }));
    references.push_back(labelStyleReference(*owner(), curveStyle, curveStyleAttribute(),
                                             [this](ObjectId style) { curveStyle = style; }));
    return references;
}

std::optional<TextGlyph> QorvDbGeneralLabel::glyph() const {
    const auto feature = QorvDbFeatureLine::open(featureId());
    const double value = imp().segmentValue;
    // The range is checked at each drawing, because the feature may have lost segments since the
    // place was set or read.
    if (!feature || !(value >= 0 && value < static_cast<double>(feature->path().segmentCount()))) return std::nullopt;
    const auto index = static_cast<std::size_t>(value);

    QorvFeatureAnchorDefinition definition(objectId());
    definition.kind = AnchorKind::SegmentFraction;
    definition.setAttribute({kAnchorSegmentAttribute, static_cast<std::int64_t>(index)});
    // The whole part of the place is the segment and the rest the fraction along it: 2.25 lies a
    // quarter of the way along the third segment.
    definition.setAttribute({kAnchorFractionAttribute, value - std::floor(value)});
    Anchor anchor;
    if (feature->getAnchorPoint(definition, anchor) != DrawingStatus::Ok) return std::nullopt;
    anchor.point = transformation() * anchor.point;
    // The style is chosen from the segment as it is now, so a label changes style when its segment
    // turns from a line into an arc.
    return glyphAt(anchor, feature->path().segment(index).isArc() ? imp().curveStyle : imp().lineStyle, definition);
}

bool QorvDbViewLabeling::draw(DrawContext& context, QorDispRepTData& data) const {
    if (data.entity) data.entity->subDraw(context);
    // False tells the caller that there was no entity to draw.
    return data.entity != nullptr;
}

const QorvBaseProtocolsQorvDbLabeling* QorvBaseProtocolsQorvDbLabeling::of(const RuntimeClass& labelClass) {
    // The result may be null, so callers test it before use, as QorvDbFeatureLabel::glyph() does.
    return cast(findProtocolExtension(labelClass, desc()));
}

}  // namespace qorv
