#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/status.h"
#include "base/refresh.h"
#include "catalog/catalog_kind.h"

namespace qorv {

class CatalogTable;

/// A view of one row of a catalogue table, which must outlive it.
///
/// It reads the table's row until its first edit, and from then on a private working copy that `save` writes back.
/// Copies of a view share that working copy. Getters never fail: with no row they give the column's fallback.
/// Setters trim texts, and are false only when there is no row.
class CatalogRecord : public QorvRefreshCallbackOriginator {
public:
    bool operator==(const CatalogRecord& other) const;

    bool isBound() const { return table_ != nullptr; }
    CatalogTable* getDatabase() const { return table_; }

    /// What the getters read: the working copy, else the table's row, else null.
    QorvSvMemoryDbRecordPtr getRecord() const;
    /// What the setters write: the working copy, made on first use. Null when there is no row.
    QorvSvMemoryDbRecordPtr getRecordForEdit();
    const QorvSvMemoryDbRecordPtr& getWorkingCopy() const { return workingCopy_; }

    /// Stores the edits of a row and writes the file. A new row only joins the table: the database's own `save` writes
    /// it. A refusal (read-only, empty or duplicate name) changes nothing and keeps the edits in the working copy.
    QorvSvStatus save();
    /// Deletes the row and writes the file.
    QorvSvStatus remove();
    /// Discards the edits.
    QorvSvStatus reload();

    /// What the field held in the file where that was no value of its type; the record reads 0 there meanwhile. Null
    /// where it was read.
    const std::string* getUnreadText(std::string_view column) const;

    /// Takes every value but id and revision from `other`.
    void copyValuesFrom(const CatalogRecord& other);

    std::uint32_t getId() const { return static_cast<std::uint32_t>(get<std::int32_t>(kIdColumn)); }
    bool setId(std::uint32_t id);
    std::uint32_t getRevision() const { return static_cast<std::uint32_t>(get<std::int32_t>(kRevisionColumn)); }
    bool setRevision(std::uint32_t revision) { return set(kRevisionColumn, static_cast<std::int32_t>(revision)); }
    bool resetRevision() { return setRevision(0); }
    std::string getName() const { return get<std::string>(kNameColumn); }
    bool setName(std::string_view name) { return set(kNameColumn, std::string(name)); }

protected:
    explicit CatalogRecord(const CatalogKind& kind, CatalogTable* table = nullptr, std::uint32_t id = 0,
                           QorvSvMemoryDbRecordPtr workingCopy = nullptr);

    template <class T>
    T get(std::string_view column) const {
        return std::get<T>(value(column));
    }
    bool set(std::string_view column, QorvSvMemoryDbField value);

    /// Makes a view over a copy of a stored row stand for that row.
    void bindToStoredRow() { recordId_ = getId(); }

private:
    friend class CatalogTable;
    template <class, class>
    friend class CatalogTableOf;

    QorvSvMemoryDbField value(std::string_view column) const;
    /// The table's row, unless it is gone or no longer has the columns of the working copy.
    QorvSvMemoryDbRecordPtr storedRow() const;
    QorvSvStatus saveStoredRow();

    const CatalogKind* kind_;
    CatalogTable* table_;
    std::uint32_t recordId_;  ///< 0 for a new row.
    QorvSvMemoryDbRecordPtr workingCopy_;
};

/// A view of the rows of the catalogue table `MemDb`.
template <class MemDb>
class CatalogRecordOf : public CatalogRecord {
public:
    /// Unbound.
    CatalogRecordOf() : CatalogRecord(MemDb::kind()) {}
    CatalogRecordOf(MemDb& database, std::uint32_t id) : CatalogRecord(MemDb::kind(), &database, id) {}
    /// Over a copy of a new row, which `save` adds to the database.
    CatalogRecordOf(MemDb& database, const QorvSvMemoryDbRecord& row)
        : CatalogRecord(MemDb::kind(), &database, 0, row.create()) {}
};

}  // namespace qorv
