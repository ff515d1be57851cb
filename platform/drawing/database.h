#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "base/units.h"
#include "drawing/opened.h"
#include "drawing/reactor_list.h"

namespace qorv {

class DatabaseReactor;
class Transaction;

/// State that a higher layer keeps per drawing (`Database::extension`). It is not filed.
class DatabaseExtension {
public:
    virtual ~DatabaseExtension() = default;
};

/// A drawing: objects by handle, each owned by another one up to three fixed roots.
///
/// An owner does not file its children. Each child files its owner and its key, and the drawing indexes them, so adding
/// the millionth child costs what the first did, inside a transaction too.
class Database {
public:
    /// An empty drawing in metres, with its roots and layer "0".
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Reads a drawing file. `database` is null afterwards unless the whole file was sound.
    static DrawingStatus load(const std::filesystem::path& path, std::unique_ptr<Database>& database);
    static DrawingStatus fromBytes(std::string_view bytes, std::unique_ptr<Database>& database);
    /// Replaces the file in one step, or leaves it as it was. Erased objects are left out.
    DrawingStatus save(const std::filesystem::path& path, ObjectVersion version = kCurrentObjectVersion);
    DrawingStatus toBytes(std::string& bytes, ObjectVersion version = kCurrentObjectVersion) const;

    /// Something changed since the drawing was loaded or saved. A new drawing counts as modified.
    bool isModified() const { return modified_; }
    bool isReadOnly() const { return readOnly_; }
    /// A read-only drawing refuses appends and opens for write.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool undoRecording() const { return undoRecording_; }
    /// What happens while recording is off outlasts an aborted transaction.
    void setUndoRecording(bool on) { undoRecording_ = on; }

    HostUnit linearUnit() const { return linearUnit_; }
    /// Says what the coordinates mean, which must be a unit of length. Nothing is scaled.
    void setLinearUnit(HostUnit unit);

    /// The owner of the entities.
    ObjectId modelSpaceId() const { return idOf(kModelSpace); }
    ObjectId layerTableId() const { return idOf(kLayerTable); }
    /// The owner of everything else, by name.
    ObjectId namedObjectsId() const { return idOf(kNamedObjects); }
    /// The id that an object with this handle has or would have.
    ObjectId idOf(Handle handle) const { return handle == 0 ? ObjectId() : ObjectId(number_, handle); }

    /// Takes the object and returns it open for write; the drawing's reactors hear of it when that open ends.
    /// Fails with `ReadOnly`, `DuplicateKey`, or `InvalidInput` for an owner that is not a live object of this drawing.
    template <class T>
    Opened<T> append(std::unique_ptr<T> object, ObjectId owner, ObjectKey key = {}) {
        return Opened<T>(appendObject(std::move(object), owner, key));
    }
    template <class T>
    Opened<T> appendEntity(std::unique_ptr<T> entity) {
        return append(std::move(entity), modelSpaceId());
    }

    /// In constant time; null when there is none.
    ObjectId findChild(ObjectId owner, ObjectKey key) const;
    /// The lists below hold no erased objects and are in the order of creation.
    std::vector<ObjectId> childrenOf(ObjectId owner) const;
    /// Objects of derived classes included.
    std::vector<ObjectId> objectsOfClass(const RuntimeClass& runtimeClass) const;

    void addReactor(DatabaseReactor& reactor) { reactors_.add(reactor); }
    void removeReactor(DatabaseReactor& reactor) { reactors_.remove(reactor); }

    /// The innermost running transaction, or null.
    Transaction* topTransaction() const { return topTransaction_; }

    /// This drawing's one `T`, made on first use.
    template <class T>
    T& extension() {
        std::unique_ptr<DatabaseExtension>& slot = extensions_[typeid(T)];
        if (!slot) slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }

private:
    friend class DbObject;
    friend class ObjectId;
    friend class OpenHold;
    friend class Transaction;

    static constexpr Handle kModelSpace = 1;
    static constexpr Handle kLayerTable = 2;
    static constexpr Handle kNamedObjects = 3;

    struct WithoutRoots {};
    struct Children {
        std::vector<Handle> all;
        std::unordered_map<ObjectKey, Handle> byKey;
    };
    /// The state of a load in progress.
    struct Loading {
        std::unordered_map<Handle, std::string_view> unread;
        DrawingStatus status = DrawingStatus::Ok;
    };

    explicit Database(WithoutRoots);
    static Database* withNumber(std::uint32_t number);
    /// The object behind an id, without opening it.
    static const DbObject* peek(ObjectId id);
    std::shared_ptr<DbObject> fetch(Handle handle);

    OpenHold appendObject(std::unique_ptr<DbObject> object, ObjectId owner, ObjectKey key);
    std::shared_ptr<DbObject> adopt(std::unique_ptr<DbObject> object, Handle handle, Handle owner, ObjectKey key);
    void unappend(Handle handle);
    void indexKey(const DbObject& object);
    void unindexKey(const DbObject& object);
    void willChange(DbObject& object);

    DrawingStatus readContents(std::string_view contents);
    void readObjectTable(FilerReader& filer, Loading& loading);
    void readFields(const std::shared_ptr<DbObject>& object);

    std::uint32_t number_;
    Handle lastHandle_ = 0;
    HostUnit linearUnit_ = HostUnit::Meter;
    bool modified_ = true;
    bool readOnly_ = false;
    bool undoRecording_ = true;
    std::map<std::type_index, std::unique_ptr<DatabaseExtension>> extensions_;
    std::unordered_map<Handle, std::shared_ptr<DbObject>> objects_;
    std::unordered_map<Handle, Children> children_;
    std::unordered_map<const RuntimeClass*, std::vector<Handle>> byClass_;
    ReactorList<DatabaseReactor> reactors_;
    Transaction* topTransaction_ = nullptr;
    Loading* loading_ = nullptr;
};

/// The drawing that operations use when they are given none. Until one is set, and after it is gone, it is an empty
/// scratch drawing.
Database& workingDatabase();
/// The caller keeps ownership. Null returns to the scratch drawing.
void setWorkingDatabase(Database* database);

}  // namespace qorv
