#pragma once

#include <functional>
#include <string_view>

#include "engineering/tree_node.h"

namespace qorv {

/// The tree node whose attributes are the drawing's settings of that name, such as an application's. A new one is
/// first filled by the name's initializer.
ObjectId settingsObjectId(Database& database, std::string_view name, IfMissing ifMissing = IfMissing::Fail);

/// Gets the new node, already in its drawing and open for write.
using SettingsInitializer = std::function<void(QorvDbTreeNode& settings)>;

/// An empty function removes the name's initializer.
void setSettingsInitializer(std::string_view name, SettingsInitializer initializer);

/// The layer that the drawing keeps for one sort of entity; empty when it has none.
std::string layerOfKey(Database& database, std::string_view key);
/// The key of the labels of a class.
std::string labelLayerKey(const RuntimeClass& labelled);

}  // namespace qorv
