#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/status.h"
#include "base/refresh.h"
#include "catalog/catalog_kind.h"
#include "catalog/table_source.h"
#include "catalog/table_xml_file.h"

namespace qorv {

class CatalogRecord;

/// A table of named rows, each with an id and a revision. Names are unique ignoring case.
/// Rows are read and edited through `CatalogRecord`; every change is announced to the refresh callbacks.
class CatalogTable : public QorvSvMemoryDbTransactedSourceBridge, public QorvRefreshCallbackOriginator {
public:
    explicit CatalogTable(const CatalogKind& kind);

    /// The name of the database: the title of its file.
    const std::string& getName() const { return name_; }

    /// Empties the table and gives it the properties and columns of its kind.
    void setTableProperties();

    /// Null when no row has the id.
    QorvSvMemoryDbRecordPtr findRowById(std::uint32_t id) const;
    /// The names of the rows that have one, in table order.
    std::vector<std::string> getNames() const;
    bool isNameUsedByOther(const CatalogRecord& record) const;

    /// An id above every stored one and every one that this object has handed out.
    std::uint32_t nextId();

    /// The file that the table is read from and written to.
    virtual const Path& getFilePath() const = 0;

    /// The revision that a save of `record` gives its row: one above the record's. At the largest that the column
    /// keeps the save is refused, naming the file, the record and the value, and the refusal is kept for
    /// `takeStorageFailure`: then null.
    std::optional<std::int32_t> nextRevisionOf(const CatalogRecord& record) const;
    /// Checks a record whose values are in the table already, and gives its row `revision`.
    QorvSvStatus commitRecord(const CatalogRecord& record, std::int32_t revision);
    /// Takes the record's row out of the table, in memory only.
    QorvSvStatus deleteRecord(CatalogRecord& record);

    /// What the field of the row `id` held in its file where that was no value of the column's type; null where it was
    /// read. The row holds 0 meanwhile, and the next change writes the table whole, with 0 there.
    const std::string* findUnreadText(std::uint32_t id, std::string_view column) const;

protected:
    /// A row of initial values with the next id. It joins the table when a record made over it is saved.
    QorvSvMemoryDbRecordPtr newRow();
    /// The first row of that name, ignoring case; null when there is none.
    QorvSvMemoryDbRecordPtr findRowByName(std::string_view name) const;
    bool hasRowNamed(std::string_view name, std::uint32_t excludedId) const;

    static std::string nameOf(const QorvSvMemoryDbRecord& row);

    /// Takes over what a load of the table could not read. Why the table cannot be used, naming the record and field,
    /// when a row has no id from 1 up: a row that cannot be told apart from a new one, or from another, is refused.
    std::string takeUnreadNumbers(const std::vector<QorvSvMemoryDbXmlFileSource::UnreadNumber>& unread);

    std::string name_;

private:
    friend class CatalogRecord;

    QorvSvStatus checkCanStore(const CatalogRecord& record) const;
    QorvSvStatus appendRow(const QorvSvMemoryDbRecord& row);
    void announceChange();

    const CatalogKind& kind_;
    std::uint32_t lastReservedId_ = 0;
    std::map<std::pair<std::uint32_t, std::string>, std::string, std::less<>> unreadTexts_;
};

/// A catalogue table `Derived` whose rows are seen through views of type `RecordType`.
template <class Derived, class RecordType>
class CatalogTableOf : public CatalogTable {
public:
    using Record = RecordType;

    CatalogTableOf() : CatalogTable(Derived::kind()) {}

    /// A record over a copy of one of the table's rows.
    Record makeRecord(const QorvSvMemoryDbRecord& row) {
        Record record(static_cast<Derived&>(*this), row);
        record.bindToStoredRow();
        return record;
    }

    /// The row of exactly that name, ignoring case; unbound when there is none.
    Record findRecordByName(std::string_view name) {
        const QorvSvMemoryDbRecordPtr row = findRowByName(name);
        return row ? makeRecord(*row) : Record();
    }
};

}  // namespace qorv
