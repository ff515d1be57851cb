#include "project/util/entity_ids.h"

#include "drawing/entity.h"

namespace qorv {

std::vector<ObjectId> collectEntityIdsOfClass(const Database& drawing, const RuntimeClass* entityClass) {
    const RuntimeClass& entity = Entity::desc();
    if (!entityClass || entity.isDerivedFrom(*entityClass)) return drawing.objectsOfClass(entity);
    return entityClass->isDerivedFrom(entity) ? drawing.objectsOfClass(*entityClass) : std::vector<ObjectId>();
}

}  // namespace qorv
