#pragma once

#include <cstdint>
#include <vector>

#include "base/guid.h"
#include "drawing/database.h"

namespace qorv {

enum class SurveyEntityKind { Figure, Network };

/// What ties an entity to the survey record that it shows.
class SurveyRecordLink {
public:
    virtual SurveyEntityKind entityKind() const = 0;
    virtual Guid getProjectGuid() const = 0;
    /// The id of the figure or the network.
    virtual std::uint32_t linkedRecordId() const = 0;

protected:
    ~SurveyRecordLink() = default;
};

/// The project of the entity of class `Entity` that was added last to `drawing`; null when it holds none of them.
template <class Entity>
Guid projectGuidOfLastEntity(const Database* drawing) {
    const std::vector<ObjectId> ids = drawing ? drawing->objectsOfClass(Entity::desc()) : std::vector<ObjectId>();
    return ids.empty() ? Guid() : Entity::open(ids.back())->getProjectGuid();
}

}  // namespace qorv
