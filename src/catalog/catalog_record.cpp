/*
 * Gives a view of one catalogue row, with edits kept apart until they are saved. Reads go through
 * getRecord and writes through getRecordForEdit, which makes the working copy at the first change.
 * save then either appends a new row or copies the edits into the stored one inside a transaction.
 * Rows are found by id at each access, so a view notices when its row has gone.
 */
#include "catalog/catalog_record.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/text.h"
#include "catalog/catalog_folder.h"
#include "catalog/catalog_table.h"

namespace qorv {

// The kind is kept by address and must outlive the view.
CatalogRecord::CatalogRecord(const CatalogKind& kind, CatalogTable* table, std::uint32_t id,
                             QorvSvMemoryDbRecordPtr workingCopy)
    : kind_(&kind), table_(table), recordId_(id), workingCopy_(std::move(workingCopy)) {}

bool CatalogRecord::operator==(const CatalogRecord& other) const {
    return table_ == other.table_ && recordId_ == other.recordId_ && workingCopy_ == other.workingCopy_;
}

QorvSvMemoryDbRecordPtr CatalogRecord::getRecord() const {
    return workingCopy_ ? workingCopy_ : storedRow();
}

QorvSvMemoryDbRecordPtr CatalogRecord::getRecordForEdit() {
    if (workingCopy_) return workingCopy_;
    if (const QorvSvMemoryDbRecordPtr row = storedRow()) workingCopy_ = row->create();
    return workingCopy_;
}

QorvSvMemoryDbRecordPtr CatalogRecord::storedRow() const {
    QorvSvMemoryDbRecordPtr row = table_ ? table_->findRowById(recordId_) : nullptr;
    // If the table now has other columns than the working copy, the row counts as gone, so edits
    // are not copied into a row of a different shape.
    return row && workingCopy_ && !row->hasSameColumns(*workingCopy_) ? nullptr : row;
}

QorvSvMemoryDbField CatalogRecord::value(std::string_view column) const {
    const auto isIt = [&](const CatalogColumn& candidate) { return candidate.name == column; };
    // The column must be one of the kind's own, since the search result is used without a test for
    // the end.
    const QorvSvMemoryDbField& fallback = std::find_if(kind_->columns.begin(), kind_->columns.end(), isIt)->fallback;
    const QorvSvMemoryDbRecordPtr row = getRecord();
    if (!row) return fallback;
    const QorvSvMemoryDbFieldData field = row->getFieldData(column);
    // A field of another type yields the fallback, so the std::get in get succeeds as long as
    // callers ask for the column's declared type.
    return field.getDataType() == dataTypeOf(fallback) ? field.value() : fallback;
}

const std::string* CatalogRecord::getUnreadText(std::string_view column) const {
    return table_ && recordId_ != 0 ? table_->findUnreadText(recordId_, column) : nullptr;
}

bool CatalogRecord::set(std::string_view column, QorvSvMemoryDbField value) {
    const QorvSvMemoryDbRecordPtr row = getRecordForEdit();
    if (!row) return false;
    if (auto* text = std::get_if<std::string>(&value)) *text = std::string(trim(*text));
    row->getFieldData(column).setValue(std::move(value));
    return true;
}

bool CatalogRecord::setId(std::uint32_t id) {
    // Ids are stored as signed 32-bit values and cast back on reading: 4294967295 is held as -1
    // and getId returns 4294967295. The view's own id follows only when the field could be set.
    if (!set(kIdColumn, static_cast<std::int32_t>(id))) return false;
    recordId_ = id;
    return true;
}

void CatalogRecord::copyValuesFrom(const CatalogRecord& other) {
    // If the other view has no row, its fallbacks are copied.
    for (const CatalogColumn& column : other.kind_->columns)
        if (column.name != kIdColumn && column.name != kRevisionColumn) set(column.name, other.value(column.name));
}

QorvSvStatus CatalogRecord::save() {
    if (!table_) return kind_->status.noSuchRecord;
    if (const QorvSvStatus status = table_->checkCanStore(*this); status != QorvSvStatus::Ok) return status;
    // Id 0 with a working copy means a new row, which is appended below. Every other view goes
    // through the stored row.
    if (recordId_ != 0 || !workingCopy_) return saveStoredRow();

    const QorvSvStatus status = table_->appendRow(*workingCopy_);
    // The working copy is kept, but the view now has the id found in it, so the next save updates
    // the stored row instead of appending again.
    if (status == QorvSvStatus::Ok) bindToStoredRow();
    return status;
}

QorvSvStatus CatalogRecord::saveStoredRow() {
    // Must be fetched while the working copy is still there, because the column check compares
    // against it.
    const QorvSvMemoryDbRecordPtr row = storedRow();
    if (!row) return kind_->status.noSuchRecord;
    // Raised before anything changes, so that a refused revision leaves the row, its file and the edits as they were.
    const std::optional<std::int32_t> revision = table_->nextRevisionOf(*this);
    if (!revision) return kind_->status.fileError;
    QorvSvMemoryDbSourceTransactionRef transaction(*table_);
    if (!transaction) return kind_->status.readOnly;

    // Taking the edits out makes this view read the stored row again. Other views that share the
    // working copy keep their pointer to it.
    if (const auto edits = std::exchange(workingCopy_, nullptr)) row->copyValuesFrom(*edits);
    const QorvSvStatus status = table_->commitRecord(*this, *revision);
    // The transaction is released only after a successful commit, and its result becomes the
    // result of the save.
    return status == QorvSvStatus::Ok ? transaction.release() : status;
}

QorvSvStatus CatalogRecord::remove() {
    // storedRow is null without a table, so this test also covers an unbound view before table_ is
    // used below.
    if (recordId_ == 0 || !storedRow()) return kind_->status.noSuchRecord;
    if (table_->isReadOnly()) return kind_->status.readOnly;
    QorvSvMemoryDbSourceTransactionRef transaction(*table_);
    if (!transaction) return kind_->status.readOnly;

    const QorvSvStatus status = table_->deleteRecord(*this);
    return status == QorvSvStatus::Ok ? transaction.release() : status;
}

QorvSvStatus CatalogRecord::reload() {
    if (!table_ || recordId_ == 0) return kind_->status.noSuchRecord;
    if (workingCopy_) {
        const QorvSvMemoryDbRecordPtr row = storedRow();
        if (!row) return kind_->status.noSuchRecord;
        // The working copy is overwritten, not dropped, so views that share it lose the edits as
        // well.
        workingCopy_->copyValuesFrom(*row);
    }
    fire(CatalogEvent::Reloaded);
    return QorvSvStatus::Ok;
}

}  // namespace qorv
