#pragma once

#include "engineering/engineering_entity.h"
#include "engineering/tree_node.h"

namespace qorv {

/// The points node's key under the tree root.
inline constexpr ObjectKey kPointsNodeKey{34};

/// One numbered point of a drawing. Its values are its attributes.
class DrawingPoint : public DrawingClass<DrawingPoint, QorvDbEntity> {
public:
    static constexpr ClassInfo kClassInfo{.name = "DrawingPoint"};
};

/// The owner of a drawing's points, each under its number as the key.
class PointsNode : public DrawingClass<PointsNode, QorvDbTreeNode> {
public:
    static constexpr ClassInfo kClassInfo{.name = "PointsNode"};
};

}  // namespace qorv
