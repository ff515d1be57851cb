/*
 * Tells the label engine how to treat figure labels: it turns a label's state into flags, makes
 * the default styles and lists the components that each kind of style may have.
 * announceFigureLabels() enters the callbacks, label types and style bindings in the land registry
 * and attaches the protocol manager, which is how the engine reaches the rest.
 * withdrawFigureLabels() takes back the callbacks and the protocol.
 */
#include "entities/figure/figure_labeling.h"

#include <utility>

#include "engineering/class_node.h"
#include "engineering/protocol_manager.h"
#include "entities/figure/figure_labels.h"
#include "land/label_style.h"
#include "land/label_text.h"
#include "land/land_registry.h"

namespace qorv {
namespace {

QorvProtocolExtensionManagerT<QorvBaseProtocolsQorvDbLabeling, QorvBaseProtocolsQorvDbSvFigureLabeling,
                              QorvDbSvFigureLabel>
    protocolManager;

// Kept out of the table because it comes from the feature id and not from a LabelState. The table
// must leave this bit free.
constexpr std::uint16_t kAttachedFlag = 0x008;
constexpr std::pair<LabelState, std::uint16_t> kStateFlags[] = {
    {LabelState::Dragged, 0x002},  {LabelState::Pinned, 0x010},         {LabelState::Flipped, 0x080},
    {LabelState::Reversed, 0x004}, {LabelState::TextOverridden, 0x020}, {LabelState::LeaderHidden, 0x040},
    {LabelState::Masked, 0x100},
};

}  // namespace

std::uint16_t QorvBaseProtocolsQorvDbSvFigureLabeling::stateFlags(const Label* label) const {
    // An attached label that is pinned and flipped gives 0x008 | 0x010 | 0x080 = 0x098.
    std::uint16_t flags = isAttached(label) ? kAttachedFlag : 0;
    for (const auto& [state, flag] : kStateFlags) {
        if (isInState(label, state)) flags |= flag;
    }
    return flags;
}

ObjectId QorvBaseProtocolsQorvDbSvFigureLabeling::settingsId(Database& database) const {
    // The settings are looked up under the figure's class, not under the label's.
    return classNodeId(database, QorvDbSvFigure::desc());
}

void QorvBaseProtocolsQorvDbSvFigureLabeling::addCode(Label* label, std::uint32_t code) const {
    if (label) label->impForWrite().codes.insert(code);
}

void createDefaultSvFigureLabelStyle(Database& database, AttributeId styleAttribute) {
    const auto createWith = [&](DrawingStatus (*create)(ObjectId)) {
        // The collection is asked for in here, so an attribute that the switch ignores never
        // touches the database. The status is dropped because the callback returns nothing.
        static_cast<void>(create(ensureLabelStyleCollection(database, QorvDbSvFigure::desc().name(), styleAttribute)));
    };
    switch (styleAttribute) {
    case LabelStyleSvFigureArea: return createWith(createDefaultSvFigureAreaLabelStyle);
    case LabelStyleSvFigureLine: return createWith(createDefaultLineLabelStyle);
    case LabelStyleSvFigureCurve: return createWith(createDefaultCurveLabelStyle);
    default: return;
    }
}

DrawingStatus createDefaultSvFigureAreaLabelStyle(ObjectId collection) {
    if (!collection) return DrawingStatus::InvalidInput;
    auto style =
        LabelStyle::make(Text::DefaultAreaLabelStyleName.wording, fieldOf(kNameAttribute), LabelOrientation::Level);
    // Text is the one component that getSvFigureLabelComponentTypes() allows for an area style.
    return addLabelStyle(collection, std::move(style), LabelComponentType::kText);
}

QorULongList getSvFigureLabelComponentTypes(AttributeId styleAttribute) {
    using namespace LabelComponentType;
    switch (styleAttribute) {
    case LabelStyleSvFigureArea: return {kText};
    case LabelStyleSvFigureLine: return {kText, kLine, kBlock, kTick};
    case LabelStyleSvFigureCurve: return {kText, kLine, kBlock, kTick, kDirectionArrow, kCurvedText};
    default: return {};
    }
}

void announceFigureLabels(std::string_view resourceModule) {
    LandRegistry& land = landRegistry();
    land.createDefaultLabelStyle = createDefaultSvFigureLabelStyle;
    land.labelComponentTypes = getSvFigureLabelComponentTypes;
    land.labelTypes[&QorvDbSvFigureLabel::desc()] = resourceModule;
    land.labelTypes[&QorvDbSvFigureSegmentLabel::desc()] = resourceModule;
    land.labelStyleBindings[LabelStyleSvFigureArea] = QorvDbSvFigure::desc().name();
    // Line and curve styles are bound to the segment label, while area styles are bound to the
    // figure itself.
    for (const AttributeId id : {LabelStyleSvFigureCurve, LabelStyleSvFigureLine})
        land.labelStyleBindings[id] = QorvDbSvFigureSegmentLabel::desc().name();
    protocolManager.attach();
}

void withdrawFigureLabels() {
    // A callback left here could be called after the module that holds its code has gone.
    landRegistry().createDefaultLabelStyle = nullptr;
    landRegistry().labelComponentTypes = nullptr;
    protocolManager.detach();
}

}  // namespace qorv
