#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "drawing/filer.h"
#include "drawing/group_value.h"
#include "drawing/object_id.h"
#include "drawing/runtime_class.h"
#include "drawing/status.h"

namespace qorv {

struct AuditInfo;
class DxfFiler;
class IdMap;
class ObjectReactor;

enum class OpenMode { Read, Write };
enum class OpenErased { No, Yes };

/// Something that a drawing holds and files. Until it is appended it belongs to its maker, who may use it freely;
/// afterwards it is reached by opening its id. Opens nest, and an open for write does not shut out other opens.
/// Classes derive through `DrawingClass` (drawing/opened.h).
class DbObject : public WithRuntimeClass<DbObject, RuntimeObject> {
public:
    static constexpr ClassInfo kClassInfo{.name = "DbObject"};

    DbObject();
    ~DbObject() override;
    DbObject(const DbObject&) = delete;
    DbObject& operator=(const DbObject&) = delete;

    /// Null until the object is appended.
    Database* database() const { return database_; }
    ObjectId objectId() const;
    ObjectId ownerId() const;
    ObjectKey key() const { return key_; }
    /// `DuplicateKey` when another child of the owner has it.
    DrawingStatus setKey(ObjectKey key);

    bool isErased() const { return erased_; }
    /// An erased object stays in memory and can be brought back; it is not found, listed or saved.
    DrawingStatus erase(bool erasing = true);
    /// True while an aborted transaction reads the object's earlier fields back.
    bool isUndoing() const { return undoing_; }

    bool isReadEnabled() const { return !database_ || opens_ > 0; }
    bool isWriteEnabled() const { return !database_ || writers_ > 0; }
    /// How many opens hold the object now.
    std::uint32_t openCount() const { return opens_; }
    /// Throws `DrawingMisuse` unless the object is open.
    void assertReadEnabled() const;
    /// Call before every change: it lets the running transaction keep the old fields and marks the drawing modified.
    /// Throws `DrawingMisuse` unless the object is open for write.
    void assertWriteEnabled();

    void addReactor(ObjectReactor& reactor);
    void removeReactor(ObjectReactor& reactor);

    /// Extended data: values that an application hangs on any object. Null when it has none here.
    const GroupValues* xData(std::string_view application) const;
    /// No values remove the application's entry.
    void setXData(std::string_view application, GroupValues values);

    /// Counts what is wrong with the object and, when the audit fixes errors, repairs it (`Repaired`).
    virtual DrawingStatus audit(AuditInfo& /*info*/) { return DrawingStatus::Ok; }
    /// What identifies the object's class to other programs, where it has such an id.
    virtual std::optional<Guid> subGetClassID() const { return std::nullopt; }

    /// Files the version and then the fields in that version's layout.
    virtual DrawingStatus dwgOut(FilerWriter& filer, ObjectVersion version) const;
    /// `UnsupportedVersion` for a layout newer than this program's.
    virtual DrawingStatus dwgIn(FilerReader& filer);

    /// Each class calls its parent's first and then files its own fields.
    virtual DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const;
    virtual DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version);
    virtual DrawingStatus dxfOutFieldsVer(DxfFiler& filer, ObjectVersion version) const;
    virtual DrawingStatus dxfInFieldsVer(DxfFiler& filer, ObjectVersion version);

    /// Copies the object and all it owns to `owner` in the same drawing, entering each copy in `idMap`. The copy has no
    /// key. A class that declines to be copied answers `Ok` and enters nothing.
    virtual DrawingStatus subDeepClone(ObjectId owner, IdMap& idMap) const;
    /// Copies the object into another drawing, with its owners and whatever it points hard at. Where `target` already
    /// has an object under the same keys, that one is used.
    virtual DrawingStatus subWblockClone(Database& target, IdMap& idMap) const;

protected:
    /// The object has just been given its id by `Database::append`, and is open for write.
    virtual void subAppended() {}
    /// Runs before the erased flag changes; anything but `Ok` refuses.
    virtual DrawingStatus subErase(bool /*erasing*/) { return DrawingStatus::Ok; }
    /// The object now counts as content of `database` (appended, loaded, brought back) or, with null, no longer does.
    virtual void onResidenceChanged(Database* /*database*/) {}

private:
    friend class Database;
    friend class OpenHold;
    friend class Transaction;
    struct Extras;

    Extras& extras();
    void setErased(bool erased);
    void announceChanges();
    void sayGoodbye();

    Database* database_ = nullptr;
    Handle handle_ = 0;
    Handle owner_ = 0;
    ObjectKey key_;
    /// Reactors and extended data, which few objects have.
    std::unique_ptr<Extras> extras_;
    std::uint32_t opens_ = 0;
    std::uint32_t writers_ = 0;
    bool erased_ = false;
    bool undoing_ = false;
    bool changed_ = false;
    bool unannounced_ = false;
};

}  // namespace qorv
