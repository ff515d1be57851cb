#pragma once

#include <memory>
#include <string_view>

#include "drawing/database.h"
#include "engineering/attribute_bin.h"

namespace qorv {

/// A node of the drawing's tree of engineering data. Its children are the objects it owns, found by their keys.
class QorvDbTreeNode : public DrawingClass<QorvDbTreeNode, QorvAttributeBin<DbObject>> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbTreeNode"};
};

enum class IfMissing { Fail, Create };

/// The child of `parent` under `key`; a missing one is made as a `Node` when asked. Null when there is none, also for a
/// null parent, so that calls chain.
template <class Node = QorvDbTreeNode>
ObjectId treeChildId(ObjectId parent, ObjectKey key, IfMissing ifMissing = IfMissing::Fail) {
    Database* database = parent.database();
    if (!database) return {};
    if (const ObjectId child = database->findChild(parent, key); child || ifMissing == IfMissing::Fail) return child;
    return database->append(std::make_unique<Node>(), parent, key).id();
}

/// The root of the tree. Its own attributes are those of the drawing as a whole.
ObjectId treeRootId(Database& database, IfMissing ifMissing = IfMissing::Fail);

/// The node of that name right below the root.
ObjectId treeFolderId(Database& database, std::string_view name, IfMissing ifMissing = IfMissing::Fail);

}  // namespace qorv
