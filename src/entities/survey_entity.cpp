/*
 * Answers questions about the drawing around a survey entity and fills in its label attributes.
 * The permission tests compare the host's current operation with fixed lists, while the two id
 * lookups use the working drawing when they get no database.
 */
#include "entities/survey_entity.h"

#include <algorithm>
#include <initializer_list>

#include "base/flags.h"
#include "engineering/base_services.h"
#include "engineering/class_node.h"
#include "engineering/drawing_settings.h"
#include "engineering/engineering_entity.h"

namespace qorv {
namespace {

// Also false without the base services, so a caller that negates the answer has to test for the
// services itself.
bool hostIsDoing(const QorvDbEntity& entity, std::initializer_list<OperationCode> operations) {
    const QorvBaseServices* services = getBaseServices();
    return services && std::ranges::count(operations, services->operationCode(entity.homeDatabase())) > 0;
}

}  // namespace

ObjectId getSurveySettingsId(Database* database, IfMissing ifMissing) {
    return settingsObjectId(database ? *database : workingDatabase(), kSurveySettingsName, ifMissing);
}

QorULongList classAttributeIds(Database* database, const RuntimeClass& entityClass) {
    const ObjectId id = classNodeId(database ? *database : workingDatabase(), entityClass, IfMissing::Create);
    const auto node = QorvDbClassNode::open(id);
    return node ? node->getAttributeIds() : QorULongList();
}

bool hostAllowsTransform(const QorvDbEntity& entity) {
    using enum OperationCode;
    return hostIsDoing(entity, {Move, Rotate, Scale, Align});
}

bool hostAllowsDragClone(const QorvDbEntity& entity) {
    using enum OperationCode;
    return getBaseServices() && !hostIsDoing(entity, {Copy, CopyToClipboard, CutToClipboard, Paste, PasteAsBlock,
                                                      Mirror, Array, Stretch, Offset, DragCopy});
}

bool hostAllowsDeepClone(const QorvDbEntity& entity) {
    return hostAllowsDragClone(entity) && !hostIsDoing(entity, {OperationCode::MakeBlock, OperationCode::Explode});
}

void setLabelFieldDefaults(QorvDbEntity& entity, LabelFieldGroup group, ExistingValues existing) {
    const auto field = [&](AttributeType type, AttributeId position) {
        // The type is shifted above the group's base plus the position: position 2 of the Second
        // group gives 0x028006 under the type bits.
        return AttributeId{toUnderlying(type)} << kAttributeTypeShift | (toUnderlying(group) + position);
    };
    const auto supply = [&](const QorvAttribute& attribute) {
        if (existing == ExistingValues::Replace || !entity.hasAttribute(attribute.id)) entity.setAttribute(attribute);
    };
    const AttributeId layer = field(AttributeType::Text, 0);
    // Removal lets `supply` put the default layer in even under Keep, which would leave a present
    // value alone.
    if (entity.attribute<std::string>(layer) == "") entity.removeAttribute(layer);

    // Set directly rather than through `supply`, so the class name is replaced even under Keep.
    entity.setAttribute({kClassNameAttribute, std::string(entity.isA().displayName())});
    supply({layer, std::string(kLayerZero)});
    supply({field(AttributeType::Integer, 1), 0});
    supply({field(AttributeType::Text, 2), std::string()});
    supply({field(AttributeType::Boolean, 3), false});
}

}  // namespace qorv
