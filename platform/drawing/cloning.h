#pragma once

#include <unordered_map>

#include "drawing/object_id.h"
#include "drawing/status.h"

namespace qorv {

/// Which copy belongs to which original, over one or more calls of `deepClone` or `wblockClone`.
class IdMap {
public:
    /// Null when the object was not copied.
    ObjectId copyOf(ObjectId original) const {
        const auto entry = copies_.find(original);
        return entry == copies_.end() ? ObjectId() : entry->second;
    }
    void add(ObjectId original, ObjectId copy) { copies_[original] = copy; }

private:
    std::unordered_map<ObjectId, ObjectId> copies_;
};

/// Copies an object beside itself, through its `subDeepClone`. A failure leaves the drawing as it was.
DrawingStatus deepClone(ObjectId original, IdMap& idMap);
/// Copies an object into another drawing, through its `subWblockClone`. A failure leaves `target` as it was.
DrawingStatus wblockClone(ObjectId original, Database& target, IdMap& idMap);

}  // namespace qorv
