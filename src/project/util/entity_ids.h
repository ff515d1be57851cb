#pragma once

#include <vector>

#include "drawing/database.h"

namespace qorv {

/// The entities of a class and of the classes derived from it, in the order of their making; all entities for null.
std::vector<ObjectId> collectEntityIdsOfClass(const Database& drawing, const RuntimeClass* entityClass);

}  // namespace qorv
