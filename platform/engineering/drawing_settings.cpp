/*
 * Finds or makes the tree nodes that hold a drawing's named settings, and fills a new one through
 * the initializer registered for its name. The initializers are kept once for the whole process,
 * while each node belongs to one drawing. Layer lookups read a settings node the same way.
 */
#include "engineering/drawing_settings.h"

#include <unordered_map>
#include <utility>

namespace qorv {
namespace {
std::unordered_map<ObjectKey, SettingsInitializer> initializers;

constexpr std::string_view kLayerKeys = "Layer Keys";
}  // namespace

ObjectId settingsObjectId(Database& database, std::string_view name, IfMissing ifMissing) {
    const ObjectId folder = treeFolderId(database, "Settings", ifMissing);
    const ObjectKey key = ObjectKey::named(name);
    if (const ObjectId existing = treeChildId(folder, key); existing || ifMissing == IfMissing::Fail) return existing;

    const auto settings = database.append(std::make_unique<QorvDbTreeNode>(), folder, key);
    const auto initializer = initializers.find(key);
    // Reached only for a node just appended; one that already existed was returned above as it is.
    if (settings && initializer != initializers.end()) initializer->second(*settings);
    return settings.id();
}

void setSettingsInitializer(std::string_view name, SettingsInitializer initializer) {
    if (initializer) {
        initializers[ObjectKey::named(name)] = std::move(initializer);
    } else {
        initializers.erase(ObjectKey::named(name));
    }
}

std::string layerOfKey(Database& database, std::string_view key) {
    // The lookup runs with `IfMissing::Fail`, so it makes no settings node.
    const auto entry = QorvDbTreeNode::open(treeChildId(settingsObjectId(database, kLayerKeys), ObjectKey::named(key)));
    return entry ? entry->name() : "";
}

std::string labelLayerKey(const RuntimeClass& labelled) {
    return std::string(labelled.name()) + " Labels";
}

}  // namespace qorv
