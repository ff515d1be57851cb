#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "app/status.h"
#include "base/ref.h"
#include "base/refresh.h"
#include "project/records.h"
#include "project/refresh_event.h"
#include "storage/connection.h"

namespace qorv {

class QorvSvObjectCache_Base;

/// The base of every survey record: one row of a table of its project, in memory.
///
/// A kind of record names its `table`, lists its columns in `mapColumns`, and writes `commit` and `erase` on top of
/// `insertIntoTable`, `updateInTable` and `deleteFromTable`. Reading comes for free. Records that caches and arrays
/// share are made by `makeRef`; a temporary one may live on the stack. None outlives its project.
class QorvSvDataObject : public QorvRefreshCallbackOriginator, public RefCounted {
public:
    /// 0 until the record has been stored.
    RecordId getId() const { return id_; }
    void setId(RecordId id) { id_ = id; }
    /// As of the last read or write.
    std::uint32_t getRevision() const { return revision_; }
    void setRevision(std::uint32_t revision) { revision_ = revision; }
    /// Raises the revision by one for a write of the record. One at the largest that its column holds is refused by
    /// name, as a value computed beyond its column's domain is, and the revision stays; nothing has been written yet.
    void raiseRevision();

    QorvSvProject* getOwner() const { return owner_; }
    virtual void setOwner(QorvSvProject* owner) { owner_ = owner; }
    QorvSvObjectCache_Base* getOwningCache() const { return membership_.cache; }

    /// Changed since the last read or write.
    bool isDirty() const { return dirty_; }
    void setDirty(bool dirty = true) { dirty_ = dirty; }
    /// Mirrors a row.
    bool isStored() const { return stored_; }
    void setStored(bool stored = true) { stored_ = stored; }
    /// Last read to be deleted (`RecordReading::Deleting`), as it is stored: nothing computes on it, and it is never
    /// written whole. A cache reads it again for any other work.
    bool isReadToDelete() const { return readToDelete_; }

    virtual const TableDefinition& table() const = 0;

    /// Takes `id` and reads its row.
    bool loadById(RecordId id);
    bool loadById(RecordId id, const SqlCommand& select);
    /// Reads the row of this record's id through `select` and `readFromRecord`. `DatabaseError` when there is none.
    virtual QorvSvStatus loadFromCommand(const SqlCommand& select);
    /// `loadFromCommand` with the select command of the table.
    virtual QorvSvStatus reload();
    /// Fills the record from the current row of a "SELECT *": its own columns, then `readIdAndRevision`.
    virtual QorvSvStatus readFromRecord(const SqlReader& row);

    /// Inserts or updates the row, and reports to the change log.
    virtual QorvSvStatus commit() = 0;
    virtual QorvSvStatus erase() = 0;

    /// Takes the owner, id, revision and state of `other`. With null, `resetPropertySet`.
    void copyFrom(const QorvSvDataObject* other);
    /// Leaves the record neither dirty nor stored. A kind of record also returns its fields to their defaults.
    virtual void resetPropertySet();

    /// Says that the row has just been written: the record is clean and stored, and fires `Written`.
    void setModified();
    /// Says that the row has just been deleted: fires `Removed`.
    void notifyErased();

    /// All columns, the id and the revision included.
    void mapRow(ColumnMap& column);

    /// The row as a message names it: "the Point row with Id 7", with what else identifies it; "a new row of the
    /// Point table" before it has an id.
    virtual std::string describeRow() const;

    /// Refuses, as writing the row would, a value computed for `column` that the database would not keep, naming the
    /// record of the `ComputedFrom` that lives. For a value that is shown or checked, but not written.
    void requireKeptMeasure(std::string_view column, double value) const;

    /// While it lives, a value computed beyond what the database keeps names `source` as the record that the value
    /// was computed from, beside the row that it was computed for.
    class ComputedFrom {
    public:
        explicit ComputedFrom(const QorvSvDataObject& source);
        ~ComputedFrom();
        ComputedFrom(const ComputedFrom&) = delete;
        ComputedFrom& operator=(const ComputedFrom&) = delete;

    private:
        const QorvSvDataObject* outer_;
    };

protected:
    explicit QorvSvDataObject(QorvSvProject* owner) : owner_(owner) {}

    /// Lists every column but Id and Revision.
    virtual void mapColumns(ColumnMap& column) = 0;

    /// Leaves the record clean and stored. Fires `RevisionChanged` when it had been read at another revision but 0.
    /// Read to be deleted, a revision that cannot be read leaves the one before.
    void readIdAndRevision(const SqlReader& row);

    /// Each runs one statement on the record as it stands, and does nothing else. They throw what the storage layer
    /// throws, so call them within `guardStorage` or `QorvSvProject::transact`. False means that there was no such row.
    /// A record read to be deleted is not inserted or updated: that throws.
    void insertIntoTable();
    bool updateInTable();
    bool deleteFromTable();

    /// The body of a setter: assigns, and marks the record dirty, when the value differs.
    template <class Field, class Value>
    bool change(Field& field, Value&& value) {
        if (field == value) return false;
        field = std::forward<Value>(value);
        dirty_ = true;
        return true;
    }

private:
    friend class QorvSvObjectCache_Base;

    /// A copy of a record belongs to no cache.
    struct CacheMembership {
        CacheMembership() = default;
        CacheMembership(const CacheMembership&) {}
        CacheMembership& operator=(const CacheMembership&) { return *this; }
        QorvSvObjectCache_Base* cache = nullptr;
    };

    const TableCommands& tableCommands() const;
    void refuseWriteOfRecordReadToDelete() const;

    RecordId id_ = 0;
    std::uint32_t revision_ = 0;
    bool dirty_ = false;
    bool stored_ = false;
    bool readToDelete_ = false;
    QorvSvProject* owner_;
    CacheMembership membership_;
};

}  // namespace qorv
