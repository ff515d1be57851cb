#include "drawing/database.h"

#include <algorithm>
#include <string>
#include <utility>

#include "drawing/layers.h"
#include "drawing/named_object.h"
#include "drawing/reactors.h"
#include "drawing/transaction.h"

namespace qorv {
namespace {

/// Every drawing of the process by its number, null once it is gone. Numbers are not reused, so a stale id finds
/// nothing.
std::vector<Database*> databases{nullptr};

Database* chosenWorkingDatabase = nullptr;

/// Removes a handle that is near the end of its list, as those of a transaction's own objects are.
void removeRecent(std::vector<Handle>& handles, Handle handle) {
    handles.erase(std::find(handles.rbegin(), handles.rend(), handle).base() - 1);
}

}  // namespace

Database::Database(WithoutRoots) : number_(static_cast<std::uint32_t>(databases.size())) {
    databases.push_back(this);
}

Database::Database() : Database(WithoutRoots{}) {
    adopt(std::make_unique<NamedObject>(std::string(kModelSpaceName)), kModelSpace, 0, {});
    adopt(std::make_unique<NamedObject>("Layers"), kLayerTable, 0, {});
    adopt(std::make_unique<NamedObject>("Named objects"), kNamedObjects, 0, {});
    lastHandle_ = kNamedObjects;
    findOrCreateLayer(*this, kLayerZero);
}

Database::~Database() {
    reactors_.notify([&](DatabaseReactor& reactor) { reactor.onGoodbye(*this); });
    reactors_.clear();

    std::vector<DbObject*> watched;
    for (const auto& entry : objects_) {
        if (entry.second->extras_) watched.push_back(entry.second.get());
    }
    for (DbObject* object : watched) object->sayGoodbye();

    for (const auto& entry : objects_) {
        entry.second->onResidenceChanged(nullptr);
        entry.second->database_ = nullptr;
    }
    for (Transaction* running = topTransaction_; running; running = running->outer_) running->database_ = nullptr;
    databases[number_] = nullptr;
    if (chosenWorkingDatabase == this) chosenWorkingDatabase = nullptr;
}

Database* Database::withNumber(std::uint32_t number) {
    return databases[number];
}

const DbObject* Database::peek(ObjectId id) {
    const Database* database = id.database();
    if (!database) return nullptr;
    const auto entry = database->objects_.find(id.handle());
    return entry == database->objects_.end() ? nullptr : entry->second.get();
}

std::shared_ptr<DbObject> Database::fetch(Handle handle) {
    const auto entry = objects_.find(handle);
    if (entry == objects_.end()) return nullptr;
    std::shared_ptr<DbObject> object = entry->second;
    if (loading_) readFields(object);
    return object;
}

void Database::setLinearUnit(HostUnit unit) {
    if (std::exchange(linearUnit_, unit) != unit) modified_ = true;
}

OpenHold Database::appendObject(std::unique_ptr<DbObject> object, ObjectId owner, ObjectKey key) {
    if (!object || owner.database() != this || !owner.isLive()) return OpenHold(DrawingStatus::InvalidInput);
    if (readOnly_) return OpenHold(DrawingStatus::ReadOnly);
    if (!key) key = object->key_;
    if (findChild(owner, key)) return OpenHold(DrawingStatus::DuplicateKey);

    object->unannounced_ = true;
    modified_ = true;
    OpenHold hold(adopt(std::move(object), ++lastHandle_, owner.handle(), key), OpenMode::Write);
    if (topTransaction_ && undoRecording_) topTransaction_->recordAppend(lastHandle_);
    hold.object()->subAppended();
    return hold;
}

std::shared_ptr<DbObject> Database::adopt(std::unique_ptr<DbObject> object, Handle handle, Handle owner,
                                          ObjectKey key) {
    object->database_ = this;
    object->handle_ = handle;
    object->owner_ = owner;
    object->key_ = key;
    children_[owner].all.push_back(handle);
    byClass_[&object->isA()].push_back(handle);
    indexKey(*object);
    object->onResidenceChanged(this);
    return objects_[handle] = std::move(object);
}

void Database::unappend(Handle handle) {
    const OpenHold hold(fetch(handle), OpenMode::Read);
    DbObject& object = *hold.object();
    const bool announced = !object.unannounced_ && !object.erased_;
    unindexKey(object);
    object.erased_ = true;
    object.onResidenceChanged(nullptr);
    if (announced) reactors_.notify([&](DatabaseReactor& reactor) { reactor.onUnappended(*this, object); });
    object.sayGoodbye();

    removeRecent(children_[object.owner_].all, handle);
    removeRecent(byClass_[&object.isA()], handle);
    objects_.erase(handle);
    object.database_ = nullptr;
}

void Database::indexKey(const DbObject& object) {
    if (object.key_) children_[object.owner_].byKey[object.key_] = object.handle_;
}

void Database::unindexKey(const DbObject& object) {
    auto& byKey = children_[object.owner_].byKey;
    const auto entry = byKey.find(object.key_);
    if (entry != byKey.end() && entry->second == object.handle_) byKey.erase(entry);
}

void Database::willChange(DbObject& object) {
    if (loading_) return;
    modified_ = true;
    if (topTransaction_ && undoRecording_) topTransaction_->recordChange(object);
}

ObjectId Database::findChild(ObjectId owner, ObjectKey key) const {
    const auto children = children_.find(owner.handle());
    if (owner.database() != this || children == children_.end()) return {};
    const auto child = children->second.byKey.find(key);
    return child == children->second.byKey.end() ? ObjectId() : idOf(child->second);
}

std::vector<ObjectId> Database::childrenOf(ObjectId owner) const {
    std::vector<ObjectId> ids;
    const auto children = children_.find(owner.handle());
    if (owner.database() != this || children == children_.end()) return ids;
    for (const Handle handle : children->second.all) {
        if (!objects_.at(handle)->erased_) ids.push_back(idOf(handle));
    }
    return ids;
}

std::vector<ObjectId> Database::objectsOfClass(const RuntimeClass& runtimeClass) const {
    // Whether an object or one of its owners is erased, the answer kept for each owner on the way: a chain of owners
    // as deep as the drawing would else be walked again for every object on it. Each object is asked about once, so
    // its own answer is kept only once it turns out to own another.
    std::unordered_map<Handle, bool> known;
    std::vector<Handle> chain;
    const auto isEffectivelyErased = [&](Handle handle) {
        chain.clear();
        bool erased = false;
        for (Handle at = handle; at != 0;) {
            if (const auto answer = known.find(at); answer != known.end()) {
                erased = answer->second;
                break;
            }
            const auto object = objects_.find(at);
            if (object == objects_.end()) break;
            chain.push_back(at);
            if (object->second->erased_) {
                erased = true;
                break;
            }
            at = object->second->owner_;
        }
        for (std::size_t owner = 1; owner < chain.size(); ++owner) known.emplace(chain[owner], erased);
        return erased;
    };

    std::vector<ObjectId> ids;
    for (const auto& [actualClass, handles] : byClass_) {
        if (!actualClass->isDerivedFrom(runtimeClass)) continue;
        const auto merged = std::ssize(ids);
        for (const Handle handle : handles) {
            if (!isEffectivelyErased(handle)) ids.push_back(idOf(handle));
        }
        std::inplace_merge(ids.begin(), ids.begin() + merged, ids.end());
    }
    return ids;
}

Database& workingDatabase() {
    if (chosenWorkingDatabase) return *chosenWorkingDatabase;
    static Database scratch;
    return scratch;
}

void setWorkingDatabase(Database* database) {
    chosenWorkingDatabase = database;
}

}  // namespace qorv
