#pragma once

#include "land/label.h"

// What the land module's label engine is told about figures.

namespace qorv {

/// Gives figure labels the behaviour of feature labels. A null label has no state, no ids and no transformation.
class QorvBaseProtocolsQorvDbSvFigureLabeling
    : public WithRuntimeClass<QorvBaseProtocolsQorvDbSvFigureLabeling, QorvBaseProtocolsQorvDbLabeling> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvBaseProtocolsQorvDbSvFigureLabeling"};

    bool isInState(const Label* label, LabelState state) const override { return label && label->isInState(state); }
    bool isAttached(const Label* label) const override { return featureId(label).isLive(); }
    std::uint16_t stateFlags(const Label* label) const override;
    DrawingStatus getAnchor(const Label* label, Anchor& anchor) const override {
        return label ? label->getAnchor(anchor) : DrawingStatus::NullEntity;
    }
    Matrix3d transformation(const Label* label) const override { return label ? label->transformation() : Matrix3d(); }
    ObjectId featureId(const Label* label) const override { return label ? label->featureId() : ObjectId(); }
    ObjectId styleId(const Label* label) const override { return label ? label->getStyleId() : ObjectId(); }
    std::optional<AttributeContext> attributeContext(const Label* label) const override {
        return label ? std::optional(label->attributeContext()) : std::nullopt;
    }
    ObjectId settingsId(Database& database) const override;
    void addCode(Label* label, std::uint32_t code) const override;
};

/// Makes the first style of one of the three label-style attributes of figures, and ignores any other attribute.
void createDefaultSvFigureLabelStyle(Database& database, AttributeId styleAttribute);
/// It shows the figure's name. `InvalidInput` for a null id, else what the collection answers.
DrawingStatus createDefaultSvFigureAreaLabelStyle(ObjectId collection);
QorULongList getSvFigureLabelComponentTypes(AttributeId styleAttribute);

/// Hands the land module those callbacks, the two label types and the protocol, for the time that the module runs.
void announceFigureLabels(std::string_view resourceModule);
void withdrawFigureLabels();

}  // namespace qorv
