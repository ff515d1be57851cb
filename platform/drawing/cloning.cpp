/*
 * Clones objects within a drawing or into another one, as a single transaction on the target.
 * `Copier` first appends an empty object for each original, notes the pair in the id map and
 * writes the original's fields to a buffer. When all blanks exist, `fill` reads the buffers back
 * and translates each handle through the map. A deep clone gathers an object with its children, a
 * wblock clone an object with its owners and hard pointers.
 */
#include "drawing/cloning.h"

#include <memory>
#include <utility>
#include <vector>

#include "drawing/database.h"
#include "drawing/proxy_object.h"
#include "drawing/transaction.h"

namespace qorv {
namespace {

/// Copies a set of objects in two rounds, first making the blanks and then filling them, so that pointers between the
/// originals become pointers between the copies.
class Copier {
public:
    Copier(Database& source, Database& target, IdMap& idMap) : source_(source), target_(target), idMap_(idMap) {}

    /// Makes blanks for the object and everything below it.
    DrawingStatus addWithChildren(const DbObject& original, ObjectId owner, ObjectKey key) {
        DrawingStatus status = addBlank(original, owner, key);
        for (const ObjectId childId : source_.childrenOf(original.objectId())) {
            if (status != DrawingStatus::Ok) break;
            const Opened<DbObject> child(childId, OpenMode::Read);
            // Children keep their keys, while the topmost copy gets the key that the caller
            // passed.
            status = addWithChildren(*child, idMap_.copyOf(original.objectId()), child->key());
        }
        return status;
    }

    /// Finds the object's counterpart in the other drawing, or makes blanks for it, its owners and what they point at.
    DrawingStatus addWithDependencies(ObjectId id) {
        const Opened<DbObject> original(id, OpenMode::Read);
        // Being in the map already also ends cycles, because `addBlank` enters an object before
        // its pointers are followed.
        if (!original || idMap_.copyOf(id)) return DrawingStatus::Ok;
        // An object without an owner is not copied but paired with the target's object of the same
        // handle.
        if (!original->ownerId()) {
            idMap_.add(id, target_.idOf(id.handle()));
            return DrawingStatus::Ok;
        }
        DrawingStatus status = addWithDependencies(original->ownerId());
        // Copying the owner may have reached this object already, through the owner's hard
        // pointers.
        if (status != DrawingStatus::Ok || idMap_.copyOf(id)) return status;

        const ObjectId owner = idMap_.copyOf(original->ownerId());
        // What the target already holds under the same owner and key is used as it stands, and its
        // dependencies are not followed.
        if (const ObjectId counterpart = target_.findChild(owner, original->key())) {
            idMap_.add(id, counterpart);
            return DrawingStatus::Ok;
        }
        status = addBlank(*original, owner, original->key());
        if (status != DrawingStatus::Ok) return status;
        // Loops over a copy of the list, because the recursion appends to `copies_` and may move
        // its elements.
        for (const ObjectId dependency : std::vector(copies_.back().fields.hardPointers())) {
            if (status == DrawingStatus::Ok) status = addWithDependencies(dependency);
        }
        return status;
    }

    /// Fills the blanks, the last first: an object comes before the ones it needs.
    DrawingStatus fill() {
        for (auto copy = copies_.rbegin(); copy != copies_.rend(); ++copy) {
            FilerReader filer(copy->fields.bytes(), filerType(), [this](Handle handle) { return translate(handle); });
            if (const DrawingStatus status = copy->object->dwgIn(filer); status != DrawingStatus::Ok) return status;
        }
        return DrawingStatus::Ok;
    }

private:
    struct Copy {
        Opened<DbObject> object;
        FilerWriter fields;
    };

    FilerType filerType() const { return &source_ == &target_ ? FilerType::Copy : FilerType::WblockClone; }

    // A pointer to something that was not copied keeps its target within one drawing, but becomes
    // null in another, where the source's id would mean nothing.
    ObjectId translate(Handle handle) const {
        const ObjectId copy = idMap_.copyOf(source_.idOf(handle));
        return copy || &source_ != &target_ ? copy : source_.idOf(handle);
    }

    DrawingStatus addBlank(const DbObject& original, ObjectId owner, ObjectKey key) {
        if (ProxyObject::cast(&original)) return DrawingStatus::IsProxy;
        std::unique_ptr<DbObject> blank(DbObject::cast(original.isA().create().release()));
        Copy copy{target_.append(std::move(blank), owner, key), FilerWriter(filerType())};
        if (!copy.object) return copy.object.status();
        // Must come before the object's children or dependencies are visited, as they look up
        // their new owner here.
        idMap_.add(original.objectId(), copy.object.id());
        copies_.push_back(std::move(copy));
        return original.dwgOut(copies_.back().fields, kCurrentObjectVersion);
    }

    Database& source_;
    Database& target_;
    IdMap& idMap_;
    std::vector<Copy> copies_;
};

// The commit is reached when both rounds gave `Ok`; with any other status the transaction ends
// uncommitted.
template <class Clone>
DrawingStatus cloneAtomically(Database& target, Clone clone) {
    Transaction transaction(target);
    const DrawingStatus status = clone();
    if (status == DrawingStatus::Ok) transaction.commit();
    return status;
}

}  // namespace

DrawingStatus DbObject::subDeepClone(ObjectId owner, IdMap& idMap) const {
    if (!database_) return DrawingStatus::NullId;
    Copier copier(*database_, *database_, idMap);
    // The copy gets an empty key, as the original's own key is in use under the same owner.
    const DrawingStatus status = copier.addWithChildren(*this, owner, {});
    return status == DrawingStatus::Ok ? copier.fill() : status;
}

DrawingStatus DbObject::subWblockClone(Database& target, IdMap& idMap) const {
    if (!database_) return DrawingStatus::NullId;
    // Counterparts are looked up by handle and key, which makes sense between two different
    // drawings.
    if (database_ == &target) return DrawingStatus::InvalidInput;
    Copier copier(*database_, target, idMap);
    const DrawingStatus status = copier.addWithDependencies(objectId());
    return status == DrawingStatus::Ok ? copier.fill() : status;
}

DrawingStatus deepClone(ObjectId original, IdMap& idMap) {
    const Opened<DbObject> object(original, OpenMode::Read);
    if (!object) return object.status();
    // The copy goes beside the original, under the same owner.
    return cloneAtomically(*object->database(), [&] { return object->subDeepClone(object->ownerId(), idMap); });
}

DrawingStatus wblockClone(ObjectId original, Database& target, IdMap& idMap) {
    const Opened<DbObject> object(original, OpenMode::Read);
    if (!object) return object.status();
    return cloneAtomically(target, [&] { return object->subWblockClone(target, idMap); });
}

}  // namespace qorv
