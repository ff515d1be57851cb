/*
 * Registers the land services and finds a point by its number, which is its key under the points
 * node.
 */
#include "land/land_services.h"

#include "land/points_node.h"

namespace qorv {
namespace {
RegisteredService<QorvLandServices> landServices;
}

ObjectId QorvLandServices::findPoint(Database& database, std::uint32_t number) const {
    return treeChildId(treeChildId(treeRootId(database), kPointsNodeKey), ObjectKey(number));
}

}  // namespace qorv
