/*
 * Moves a record between memory and its table row. Reads run through `loadFromCommand` and
 * `readFromRecord`, where the derived class's `mapColumns` fills the fields before the id and
 * revision are taken. Writes run the table's commands on the record as it stands, and a value that
 * the database would not keep is thrown again with the names of the rows involved. A record read
 * only to be deleted carries a flag that blocks inserts and updates until it is read in another
 * way.
 */
#include "project/data_object.h"

#include <utility>

#include <fmt/format.h>

#include "project/project.h"
#include "project/storage_guard.h"
#include "storage/domain.h"
#include "storage/record_reading.h"
#include "storage/revision.h"

namespace qorv {

const TableCommands& QorvSvDataObject::tableCommands() const {
    if (!owner_) throw QorvMgdException(std::string(table().name), "the record belongs to no project");
    return owner_->commands(table());
}

// The record keeps the new id even if the read fails.
bool QorvSvDataObject::loadById(RecordId id) {
    id_ = id;
    return succeeded(reload());
}

bool QorvSvDataObject::loadById(RecordId id, const SqlCommand& select) {
    id_ = id;
    return succeeded(loadFromCommand(select));
}

QorvSvStatus QorvSvDataObject::loadFromCommand(const SqlCommand& select) {
    return guardStorage([&] {
        SqlReader row = select.query(id_);
        return row.next() ? readFromRecord(row) : QorvSvStatus::DatabaseError;
    });
}

QorvSvStatus QorvSvDataObject::reload() {
    if (!owner_ || !owner_->isOpen()) return QorvSvStatus::DatabaseError;
    // `loadFromCommand` has a guard of its own, but fetching the command can throw as well, so
    // this one encloses both.
    return guardStorage([&] { return loadFromCommand(tableCommands().select); });
}

QorvSvStatus QorvSvDataObject::readFromRecord(const SqlReader& row) {
    return guardRecordRead([&] {
        ColumnMap column = row.columns();
        mapColumns(column);
        // Comes last, so that a column that cannot be read leaves the revision and the state flags
        // as they were.
        readIdAndRevision(row);
    });
}

void QorvSvDataObject::readIdAndRevision(const SqlReader& row) {
    id_ = row.get<RecordId>("Id");
    readToDelete_ = recordReading() == RecordReading::Deleting;
    std::uint32_t revision = revision_;
    try {
        revision = row.get<std::uint32_t>("Revision");
    } catch (const QorvMgdStoredValueRefused&) {
        // Any other reading fails here, before the revision or the state has changed.
        if (!readToDelete_) throw;
    }
    const std::uint32_t before = std::exchange(revision_, revision);
    // Going from revision 3 to 4 fires. A first read, from 0 to 4, does not.
    if (before != 0 && before != revision_) fire(QorvSvRefreshEvent::RevisionChanged);
    dirty_ = false;
    stored_ = true;
}

void QorvSvDataObject::mapRow(ColumnMap& column) {
    // Writing maps the row too and must not touch the flag, which tells how the record was last
    // read.
    if (column.isReading()) readToDelete_ = recordReading() == RecordReading::Deleting;
    column("Id", id_);
    column("Revision", revision_);
    mapColumns(column);
}

namespace {

/// The record that the values being written were computed from, when one is named.
thread_local const QorvSvDataObject* computedFrom = nullptr;

/// Names the record for which a value was computed that the database would not keep, and the one it was computed from.
[[noreturn]] void throwNamed(const QorvSvDataObject& record, const std::string& source, WriteRefusal refusal) {
    refusal.row = record.describeRow();
    // The origin is added only when it is another record, since a row computed from itself is
    // already named.
    if (computedFrom && computedFrom != &record) refusal.origin = " from " + computedFrom->describeRow();
    throw QorvMgdMeasureOverflow(source, std::move(refusal));
}

template <class Write>
auto namingOverflow(const QorvSvDataObject& record, Write write) {
    try {
        return write();
    } catch (const QorvMgdMeasureOverflow& overflow) {
        throwNamed(record, overflow.getSource(), overflow.refusal());
    }
}

}  // namespace

// Scopes may nest: each keeps the one outside it and puts it back at its end. They must therefore
// end in reverse order, and `source` must outlive its scope. Other threads do not see it.
QorvSvDataObject::ComputedFrom::ComputedFrom(const QorvSvDataObject& source)
    : outer_(std::exchange(computedFrom, &source)) {}

QorvSvDataObject::ComputedFrom::~ComputedFrom() {
    computedFrom = outer_;
}

void QorvSvDataObject::raiseRevision() {
    // The assignment happens only if `nextRevision` returns, so a refusal leaves the old revision
    // in place.
    revision_ = namingOverflow(*this, [&] {
        return nextRevision(revision_, table().domainOf("Revision"),
                            [&] { return WriteRefusal{.table = std::string(table().name), .column = "Revision"}; });
    });
}

void QorvSvDataObject::requireKeptMeasure(std::string_view column, double value) const {
    const ValueDomain& domain = table().domainOf(column);
    if (!domain.takes(value))
        throwNamed(
            *this, std::string(column),
            {.table = std::string(table().name), .column = std::string(column), .value = value, .domain = &domain});
}

std::string QorvSvDataObject::describeRow() const {
    return id_ == 0 ? fmt::format("a new row of the {} table", table().name)
                    : fmt::format("the {} row with Id {}", table().name, id_);
}

// A record read to be deleted may hold members that were left as they were, in place of values that they cannot hold.
void QorvSvDataObject::refuseWriteOfRecordReadToDelete() const {
    if (readToDelete_)
        throw QorvMgdException(std::string(table().name),
                               fmt::format("{} was read only to be deleted, and is not written whole", describeRow()));
}

void QorvSvDataObject::insertIntoTable() {
    refuseWriteOfRecordReadToDelete();
    namingOverflow(*this, [&] { tableCommands().insert.write(*this); });
}

bool QorvSvDataObject::updateInTable() {
    refuseWriteOfRecordReadToDelete();
    return namingOverflow(*this, [&] { return tableCommands().update.write(*this) > 0; });
}

bool QorvSvDataObject::deleteFromTable() {
    // Has no check for a record read to be deleted, because this is the one write such a record is
    // meant for.
    return tableCommands().remove.execute(id_) > 0;
}

void QorvSvDataObject::copyFrom(const QorvSvDataObject* other) {
    if (!other) return resetPropertySet();
    // Goes through the virtual setter, so that a derived class that overrides it learns of the new
    // owner.
    setOwner(other->owner_);
    id_ = other->id_;
    revision_ = other->revision_;
    readToDelete_ = other->readToDelete_;
    dirty_ = other->dirty_;
    stored_ = other->stored_;
}

// Id, revision and owner stay.
void QorvSvDataObject::resetPropertySet() {
    dirty_ = false;
    stored_ = false;
}

void QorvSvDataObject::setModified() {
    dirty_ = false;
    stored_ = true;
    // Fired last, so that listeners find the record already clean and stored.
    fire(QorvSvRefreshEvent::Written);
}

void QorvSvDataObject::notifyErased() {
    fire(QorvSvRefreshEvent::Removed);
}

}  // namespace qorv
