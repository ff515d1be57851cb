/*
 * Holds a catalogue's rows in memory and enforces the rules for ids, names and revisions. Rows are
 * searched by linear scan, and ids and names are read from the fields at each search, so no index
 * has to follow an edit. A new row starts detached with a reserved id and joins the table through
 * an append. Successful appends, commits and deletions end in the same announcement, which drops
 * the kept unread texts and tells the listeners. After a load, the unread numbers must be taken
 * over before rows move, because they refer to rows by position.
 */
#include "catalog/catalog_table.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "base/resource_text.h"
#include "base/switch_words.h"
#include "base/text.h"
#include "catalog/catalog_folder.h"
#include "catalog/catalog_record.h"
#include "project/storage_guard.h"
#include "storage/domain.h"
#include "storage/revision.h"
#include "texts/catalog.h"

namespace qorv {
namespace {

constexpr std::uint32_t kLayoutRevision = 1;

// A row without an id value counts as 0, a number that `nextId` does not hand out first: it starts
// at 1. The column is signed, so a stored -4 would become 4294967292 here; `takeUnreadNumbers`
// refuses such rows.
std::uint32_t idOf(const QorvSvMemoryDbRecord& row) {
    return static_cast<std::uint32_t>(row.get<std::int32_t>(kIdColumn).value_or(0));
}

QorvSvMemoryDbRecordPtr findRow(const QorvSvMemoryDbTable& table, auto isWanted) {
    for (const QorvSvMemoryDbRecordPtr& row : table.records())
        if (isWanted(*row)) return row;
    return nullptr;
}

}  // namespace

// The kind is kept by reference and must outlive the table.
CatalogTable::CatalogTable(const CatalogKind& kind) : kind_(kind) {
    setTableProperties();
}

// Clearing first keeps a second call from adding the columns twice. `lastReservedId_` is not
// reset, so ids handed out earlier stay reserved.
void CatalogTable::setTableProperties() {
    clear();
    setClassName(kind_.className);
    setClassGuid(kind_.classGuid);
    setTableName(kind_.className);
    setTableDescription(kind_.description);
    setTableGuid(kind_.tableGuid);
    setRevision(kLayoutRevision);
    // The type of the initial value decides the type of the column, so changing an initial value
    // from 0 to 0.0 changes the layout too.
    for (const CatalogColumn& column : kind_.columns) addColumn({column.name, dataTypeOf(column.initial)});
}

std::string CatalogTable::nameOf(const QorvSvMemoryDbRecord& row) {
    return row.get<std::string>(kNameColumn).value_or("");
}

QorvSvMemoryDbRecordPtr CatalogTable::findRowById(std::uint32_t id) const {
    return findRow(*this, [&](const auto& row) { return idOf(row) == id; });
}

QorvSvMemoryDbRecordPtr CatalogTable::findRowByName(std::string_view name) const {
    if (name.empty()) return nullptr;
    return findRow(*this, [&](const auto& row) { return equalsNoCase(nameOf(row), name); });
}

// `excludedId` lets a record keep its own name. If row 3 is "Base", asking for "BASE" with 3
// excluded gives false, and with 0 excluded gives true.
bool CatalogTable::hasRowNamed(std::string_view name, std::uint32_t excludedId) const {
    const auto isOtherOfThatName = [&](const auto& row) {
        return idOf(row) != excludedId && equalsNoCase(nameOf(row), name);
    };
    return findRow(*this, isOtherOfThatName) != nullptr;
}

bool CatalogTable::isNameUsedByOther(const CatalogRecord& record) const {
    return hasRowNamed(record.getName(), record.recordId_);
}

// Unnamed rows are skipped, so a position in this list is not a position in `records()`.
std::vector<std::string> CatalogTable::getNames() const {
    std::vector<std::string> names;
    for (const QorvSvMemoryDbRecordPtr& row : records())
        if (std::string name = nameOf(*row); !name.empty()) names.push_back(std::move(name));
    return names;
}

// The counter is first raised to the highest stored id. With ids 1 and 4 stored and nothing
// reserved the result is 5; a second call gives 6 even if row 5 was never saved, so two unsaved
// rows cannot share an id.
std::uint32_t CatalogTable::nextId() {
    for (const QorvSvMemoryDbRecordPtr& row : records()) lastReservedId_ = std::max(lastReservedId_, idOf(*row));
    return ++lastReservedId_;
}

QorvSvMemoryDbRecordPtr CatalogTable::newRow() {
    QorvSvMemoryDbRecordPtr row = getRecordDesc()->addRecord();
    for (const CatalogColumn& column : kind_.columns) row->getFieldData(column.name).setValue(column.initial);
    // Must follow the loop, which also writes the id column's initial value and would overwrite
    // the new id.
    row->getFieldData(kIdColumn).setInt32(static_cast<std::int32_t>(nextId()));
    return row;
}

// The order decides which status is reported when several rules are broken.
QorvSvStatus CatalogTable::checkCanStore(const CatalogRecord& record) const {
    if (record.table_ != this) return kind_.status.noSuchRecord;
    if (isReadOnly()) return kind_.status.readOnly;
    if (record.getName().empty()) return kind_.status.emptyName;
    if (isNameUsedByOther(record)) return kind_.status.duplicateName;
    return QorvSvStatus::Ok;
}

// The row is added empty and then filled. If the copy fails it is taken out again, so no
// half-filled row stays and no change is announced.
QorvSvStatus CatalogTable::appendRow(const QorvSvMemoryDbRecord& row) {
    QorvSvMemoryDbRecordPtr appended = addRecord();
    if (!appended->copyValuesFrom(row)) {
        removeRecord(appended);
        return kind_.status.noSuchRecord;
    }
    announceChange();
    return QorvSvStatus::Ok;
}

std::optional<std::int32_t> CatalogTable::nextRevisionOf(const CatalogRecord& record) const {
    try {
        return nextRevision(record.get<std::int32_t>(kRevisionColumn), Domain::Signed, [&] {
            // A record that was never saved has no row to label, so the message falls back to its
            // id.
            const auto row = std::ranges::find(records(), findRowById(record.recordId_));
            const std::string label = row == records().end()
                                          ? fmt::to_string(record.getId())
                                          : recordLabel(*this, static_cast<std::size_t>(row - records().begin()));
            return WriteRefusal{.table = getFilePath().string(),
                                .column = std::string(kRevisionColumn),
                                .row = fmt::format("record {} of {}", label, getFilePath().string())};
        });
    } catch (const QorvMgdMeasureOverflow& refusal) {
        static_cast<void>(reportRefusedFileWrite(refusal, kind_.status.fileError));
        return std::nullopt;
    }
}

// `revision` comes from the caller, normally by way of `nextRevisionOf`. The record's own row is
// left out of the duplicate check, so values already in the table do not clash with themselves.
QorvSvStatus CatalogTable::commitRecord(const CatalogRecord& record, std::int32_t revision) {
    if (const QorvSvStatus status = checkCanStore(record); status != QorvSvStatus::Ok) return status;
    if (const QorvSvMemoryDbRecordPtr row = findRowById(record.recordId_))
        row->getFieldData(kRevisionColumn).setInt32(revision);
    announceChange();
    return QorvSvStatus::Ok;
}

QorvSvStatus CatalogTable::deleteRecord(CatalogRecord& record) {
    if (record.table_ != this || record.getId() == 0) return kind_.status.noSuchRecord;
    if (QorvSvMemoryDbRecordPtr row = findRowById(record.recordId_)) removeRecord(row);
    record.workingCopy_.reset();
    announceChange();
    return QorvSvStatus::Ok;
}

// Returns an empty text when the table can be used. Ids are checked before anything else, because
// the kept texts are filed under them.
std::string CatalogTable::takeUnreadNumbers(const std::vector<QorvSvMemoryDbXmlFileSource::UnreadNumber>& unread) {
    unreadTexts_.clear();
    const auto notAnId = [&](std::size_t row, std::string_view text) {
        return format(Text::CatalogFieldNotRead, recordLabel(*this, row), kIdColumn, text,
                      fmt::format("record id from 1 to {}", std::numeric_limits<std::int32_t>::max()));
    };
    // An unread id is held as 0, so the next loop would refuse it as well, but would report "0"
    // instead of what the file held.
    for (const QorvSvMemoryDbXmlFileSource::UnreadNumber& number : unread)
        if (number.column == kIdColumn) return notAnId(number.record, fieldTextForMessage(number.text));
    for (std::size_t row = 0; row < records().size(); ++row)
        if (const auto id = records()[row]->get<std::int32_t>(kIdColumn); id && *id < 1)
            return notAnId(row, fmt::to_string(*id));

    if (!kind_.readsUnreadNumbers && !unread.empty()) {
        const QorvSvMemoryDbXmlFileSource::UnreadNumber& number = unread.front();
        const QorvSvMemoryDbColumnDesc* column = getRecordDesc()->findColumn(number.column);
        const bool isFlag = column && column->getDataType() == QorvSvMemoryDbDataType::dtBoolean;
        return format(Text::CatalogFieldNotRead, recordLabel(*this, number.record), number.column,
                      fieldTextForMessage(number.text),
                      isFlag ? fmt::format("word of a switch, {}", kSwitchWords) : std::string("number"));
    }

    // Positions are turned into ids here, so a text is still found for its row whatever the row's
    // position is later.
    for (const QorvSvMemoryDbXmlFileSource::UnreadNumber& number : unread)
        unreadTexts_[{idOf(*records()[number.record]), number.column}] = number.text;
    return {};
}

// The pointer leads into the map and is valid only until the next announced change or load.
const std::string* CatalogTable::findUnreadText(std::uint32_t id, std::string_view column) const {
    const auto found = unreadTexts_.find(std::pair(id, std::string(column)));
    return found == unreadTexts_.end() ? nullptr : &found->second;
}

void CatalogTable::announceChange() {
    // Every change is followed by a write of the whole table, which puts 0 where a number was not read.
    unreadTexts_.clear();
    // Fired after the texts are dropped, so a callback that asks `findUnreadText` gets null.
    fire(CatalogEvent::Changed);
}

}  // namespace qorv
