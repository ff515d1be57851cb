#include "land/points_node.h"

namespace qorv {
namespace {
const ClassRegistration<DrawingPoint, PointsNode> registration;
}
}  // namespace qorv
