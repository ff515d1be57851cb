#pragma once

#include <string_view>

#include "engineering/attribute.h"
#include "engineering/tree_node.h"

// What the network entity and the figure entity have in common.

namespace qorv {

class QorvDbEntity;

/// The styles of new entities, in the drawing's survey settings.
inline constexpr AttributeId SvSettingsDefaultNetworkStyle = 0x0F064002;
inline constexpr AttributeId SvSettingsDefaultFigureStyle = 0x0F064003;

/// The name of the module's settings in a drawing.
inline constexpr std::string_view kSurveySettingsName = "QorvSurvey";

/// The drawing's survey settings; those of the working drawing for null. New ones hold the default styles.
ObjectId getSurveySettingsId(Database* database, IfMissing ifMissing = IfMissing::Fail);

/// The attributes that a drawing defines for all entities of a class; the working drawing for null.
QorULongList classAttributeIds(Database* database, const RuntimeClass& entityClass);

/// What the host is doing to the entity's drawing decides these. All are false without the base services.
bool hostAllowsTransform(const QorvDbEntity& entity);
bool hostAllowsDragClone(const QorvDbEntity& entity);
bool hostAllowsDeepClone(const QorvDbEntity& entity);

/// The first of the four attributes, without its type, in which labels keep the layer and name of a text.
enum class LabelFieldGroup : AttributeId { First = 0x028000, Second = 0x028004 };
enum class ExistingValues { Keep, Replace };

/// Gives the entity its class name and the defaults of one group. An empty layer name is replaced in any case.
void setLabelFieldDefaults(QorvDbEntity& entity, LabelFieldGroup group, ExistingValues existing);
/// Entities filed before this version have no label fields.
inline constexpr ObjectVersion kLabelFieldsVersion = 100;

}  // namespace qorv
