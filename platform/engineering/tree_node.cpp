/*
 * Finds the fixed upper levels of the engineering tree: a root under the drawing's named objects,
 * and named folders below it. `Create` passes down, so a missing root is made before its folder.
 */
#include "engineering/tree_node.h"

namespace qorv {
namespace {
const ClassRegistration<QorvDbTreeNode> registration;
}

ObjectId treeRootId(Database& database, IfMissing ifMissing) {
    static const ObjectKey key = ObjectKey::named("QorvRoot");
    return treeChildId(database.namedObjectsId(), key, ifMissing);
}

ObjectId treeFolderId(Database& database, std::string_view name, IfMissing ifMissing) {
    return treeChildId(treeRootId(database, ifMissing), ObjectKey::named(name), ifMissing);
}

}  // namespace qorv
