/*
 * Stores import events as rows of a project and keeps them, their primary groups and their process
 * order in step. `commit` runs an insert or an update in a transaction, and both reading and
 * committing go on to make missing primary groups, so even a read can write to the project.
 * `mapColumns` ties the fields to the columns for both directions. The project holds the list of
 * events, and `getImportEvents` refills it and the table of names on each call. Searches that walk
 * the list therefore work on a copy.
 */
#include "points/import_event.h"

#include <ctime>

#include <fmt/format.h>

#include "base/environment.h"
#include "base/flags.h"
#include "points/process_order.h"
#include "project/project_records.h"
#include "project/record_log.h"
#include "settings/field_formatters.h"
#include "settings/project_settings.h"
#include "texts/points.h"

namespace qorv {
namespace {

constexpr const char* kTimeStampPattern = "%Y-%m-%dT%H:%M:%S";

/// The start of 1970 for a text that is no time, and for one that the clock cannot hold.
Time parseTimeStamp(const std::string& text) {
    std::tm fields{};
    if (!::strptime(text.c_str(), kTimeStampPattern, &fields) || fields.tm_year < 0) return {};
    // A negative value lets `mktime` work out whether daylight saving applied at that local time.
    fields.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&fields);
    // The clock's range can be narrower than that of `time_t`, so the seconds are compared before
    // the conversion, which could overflow.
    return seconds < Time::clock::to_time_t(Time::max()) ? Time::clock::from_time_t(seconds) : Time();
}

std::string normalizedPath(const Path& path) {
    std::error_code failure;
    // `weakly_canonical` also accepts a path whose last parts no longer exist, so an import file
    // that has since been deleted can still be compared. If it fails, the path is only tidied as
    // text.
    const Path normal = std::filesystem::weakly_canonical(std::filesystem::absolute(path, failure), failure);
    return (failure ? path.lexically_normal() : normal).string();
}

/// A copy of the project's array, which a listener may reload while events are being committed.
StatusOr<QorvSvImportEventArray> readEvents(QorvSvProject& project) {
    const auto events = project.getImportEvents();
    if (!events) return events.status;
    return *events.value;
}

}  // namespace

QorvSvImportEvent::QorvSvImportEvent(QorvSvProject* owner) : QorvSvDataObject(owner) {}

QorvSvImportEvent::Source QorvSvImportEvent::freshSource() {
    Source source;
    source.userName = userName();
    source.dateTimeStamp = currentTime();
    return source;
}

void QorvSvImportEvent::copyFrom(const QorvSvImportEvent* other) {
    QorvSvDataObject::copyFrom(other);
    // A null `other` leaves the present options alone.
    if (other) source_ = other->source_;
}

void QorvSvImportEvent::resetPropertySet() {
    QorvSvDataObject::resetPropertySet();
    source_ = freshSource();
}

void QorvSvImportEvent::mapColumns(ColumnMap& column) {
    column("Name", source_.name);
    column("Description", source_.description);
    // What is written is the present time, not the field. The field is set here only from text
    // that was read.
    column.property("DateTimeStamp", formatLocalTime(currentTime(), kTimeStampPattern),
                    [&](const std::string& text) { source_.dateTimeStamp = parseTimeStamp(text); });
    column("FilePath", source_.filePath);
    column("ImportType", source_.importType);
    column("UsePointIdOffset", source_.usePointIdOffset);
    column("PointIdOffset", source_.pointIdOffset);
    column("ProcessLinework", source_.processLinework);
    column("F2FConventionName", source_.codeSetName);
    column("NetworkId", source_.networkId);
    column("PointFormatName", source_.pointFormatName);
    // A code that is none of the host's stands for the project's unit (below), so it is read as it stands.
    column.property("SourceUnit", toUnderlying(source_.sourceUnit),
                    [&](std::int32_t unit) { source_.sourceUnit = static_cast<HostUnit>(unit); });
    column("UserName", source_.userName);
    column("ProcessLineworkSequence", lineworkSequence_);
    column("ProcessOrder", processOrder_);
    column("EquipmentDbName", equipmentDbName_);
    column("EquipmentName", equipmentName_);
    column("FigurePrefixDbName", figurePrefixDbName_);
}

// `select` must take the event's id as its parameter, so the id has to be set before the call. No
// matching row gives `RecordNotFound`.
QorvSvStatus QorvSvImportEvent::loadFromCommand(const SqlCommand& select) {
    return guardStorage([&] {
        SqlReader row = select.query(getId());
        return row.next() ? readFromRecord(row) : QorvSvStatus::RecordNotFound;
    });
}

QorvSvStatus QorvSvImportEvent::reload() {
    return getOwner() && getOwner()->isOpen() ? QorvSvDataObject::reload() : QorvSvStatus::DatabaseNotFound;
}

QorvSvStatus QorvSvImportEvent::readFromRecord(const SqlReader& row) {
    if (const QorvSvStatus status = QorvSvDataObject::readFromRecord(row); failed(status)) return status;
    // This needs the columns to have been read already. An unknown unit becomes the project's
    // distance unit, or meters when there is no owner or no settings.
    if (!isKnownChoice(source_.sourceUnit)) {
        const QorvSvProjectSettings* settings = getOwner() ? getOwner()->getSettings() : nullptr;
        source_.sourceUnit = settings ? linearUnitToHostUnit(settings->getDistanceUnit()) : HostUnit::Meter;
    }
    ensurePrimaryGroups();
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvImportEvent::commit() {
    if (!getOwner()) return QorvSvStatus::NotWritable;
    // Taken before the transaction, because `insertRow` sets the id and the event would no longer
    // look new afterwards.
    const bool isNew = getId() == 0;
    const QorvSvStatus status = getOwner()->transact([&] {
        const QorvSvStatus written = isNew ? insertRow() : updateRow();
        if (succeeded(written)) ensurePrimaryGroups();
        return written;
    });
    if (failed(status)) {
        // With the id back at 0, another `commit` inserts again instead of updating a row that was
        // never stored.
        if (isNew) setId(0);
        return status;
    }
    setModified();
    // Refills the project's list so that it includes the new event. A failure here does not change
    // the result, for the row is already stored.
    if (isNew) static_cast<void>(getOwner()->getImportEvents());
    return QorvSvStatus::Ok;
}

void QorvSvImportEvent::stampForWrite() {
    raiseRevision();
    // A place in the order is assigned only once. Later commits keep it, and so does an order set
    // beforehand.
    if (processOrder_ == kNoProcessOrder) processOrder_ = getOwner()->getProcessManager().nextProcessOrder(table());
}

QorvSvStatus QorvSvImportEvent::insertRow() {
    setId(getOwner()->newObjectId());
    // A new row starts from 0, which `stampForWrite` then raises.
    setRevision(0);
    stampForWrite();
    const RecordChangeLog log(*this, kImportEventFieldFormatter);
    insertIntoTable();
    log.write(LogSource::Import, Text::LogImportEventInserted, getId(), getName());
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvImportEvent::updateRow() {
    stampForWrite();
    const RecordChangeLog log(*this, kImportEventFieldFormatter);
    // No row with this id means that there is nothing to report as changed, so the method leaves
    // before the log entry is written.
    if (!updateInTable()) return QorvSvStatus::RecordNotFound;
    log.write(LogSource::Import, Text::LogImportEventChanged, getId(), getName());
    return QorvSvStatus::Ok;
}

// Failures are dropped on purpose: a group that cannot be made fails neither the read nor the
// commit that asked for it. Callers that need the group call `getPrimaryGroup` with `IfMissing`
// and get the status.
void QorvSvImportEvent::ensurePrimaryGroups() const {
    for (const GroupKind kind : kGroupKinds) static_cast<void>(getPrimaryGroup(kind, CreateGroup::IfMissing));
}

// Looks among the import's groups of this kind for the one flagged as primary, and makes it only
// on request. A null value thus has two meanings, which the status tells apart: `Ok` for a missing
// group, anything else for a failure.
StatusOr<Ref<QorvSvGroup>> QorvSvImportEvent::getPrimaryGroup(GroupKind kind, CreateGroup create) const {
    if (!hasRow()) return QorvSvStatus::ImportEventNotStored;
    QorvSvProject& project = *getOwner();
    const auto ids = getGroupIdsOfImport(project, kind, getId());
    if (!ids) return ids.status;
    for (const RecordId id : ids.value)
        if (const auto group = fetchGroup(project, kind, id); group && group->isImportEventPrimary()) return group;
    if (create == CreateGroup::No) return Ref<QorvSvGroup>();

    const Ref<QorvSvGroup> group = makeGroup(project, kind);
    // The id comes first, as eight hexadecimal digits, so events with equal names still get
    // different group names. Id 26 named "North" gives "0x0000001A:North".
    group->setName(fmt::format("0x{:08X}:{}", getId(), getName()));
    group->setImportEventId(getId());
    group->setImportEventPrimary(true);
    // The import id and the primary flag are set before this commit, since the search above finds
    // the group by them the next time.
    if (const QorvSvStatus status = group->commit(); failed(status)) return status;
    return fetchGroup(project, kind, group->getId());
}

RecordId QorvSvImportEvent::getPrimaryGroupId(GroupKind kind) const {
    // A failed lookup also ends up as 0, so callers cannot tell it from a missing group.
    const Ref<QorvSvGroup> group = getPrimaryGroup(kind).value;
    return group ? group->getId() : 0;
}

QorvSvStatus QorvSvImportEvent::moveProcessOrder(std::int32_t position) {
    if (!hasRow()) return QorvSvStatus::ImportEventNotStored;
    QorvSvProject& project = *getOwner();
    const QorvSvStatus status =
        project.transact([&] { return moveInProcessOrder(*this, position, [&] { return readEvents(project); }); });
    // Sent after the transaction has ended, and also when the move failed.
    project.notifyChanged(ProjectTopic::ImportEvents);
    return status;
}

QorvSvStatus QorvSvImportEvent::validateName(QorvSvProject* project, std::string_view name, RecordId ownId) {
    if (!project) return QorvSvStatus::NoProject;
    // Trimmed first, so that blanks alone count as empty. If event 7 is the only "Site A", then
    // "site a " is a duplicate for `ownId` 0 but is accepted for `ownId` 7.
    name = trim(name);
    if (name.empty()) return QorvSvStatus::ImportEventNameEmpty;
    const auto events = readEvents(*project);
    for (const auto& event : events.value)
        if (event->getId() != ownId && equalsNoCase(event->getName(), name))
            return QorvSvStatus::ImportEventNameDuplicate;
    return events.status;
}

StatusOr<QorvSvImportEvent::FileMatches> QorvSvImportEvent::findByFilePath(QorvSvProject* project, const Path& path) {
    if (!project || path.empty()) return QorvSvStatus::ImportEventNotFound;
    const auto events = readEvents(*project);
    if (!events) return events.status;

    // Normalized once outside the loop, as this can touch the file system. Each event's own path
    // is still normalized on every search.
    const std::string wanted = normalizedPath(path);
    FileMatches matches;
    // The count rises only on a match, because the comparison comes first. Three matches give a
    // count of 3, with `first` the earliest in the list.
    for (const auto& event : events.value)
        if (equalsNoCase(normalizedPath(event->getFilePath()), wanted) && ++matches.count == 1) matches.first = event;
    return matches;
}

StatusOr<Ref<QorvSvImportEvent>> findImportEventById(QorvSvProject* project, RecordId id) {
    if (!project || id == 0) return QorvSvStatus::ImportEventNotFound;
    const auto events = project->getImportEvents();
    if (!events) return events.status;
    return Ref<QorvSvImportEvent>(events.value->findById(id));
}

// The result points to the project's own array, which the next call refills. Code that may cause a
// reload while it loops should take a copy, as `readEvents` does. The column name is quoted into
// the statement because SQL parameters can stand for values only, not for identifiers.
StatusOr<QorvSvImportEventArray*> QorvSvProject::getImportEvents(std::string_view orderColumn) {
    const auto events = loadArray<QorvSvImportEvent>(
        importEvents_, ProjectTopic::ImportEvents, Reload::Yes,
        fmt::format("SELECT * FROM [ImportEvent] ORDER BY [ImportEvent].{}", quoteIdentifier(orderColumn)));
    importEventNames_.clear();
    for (const auto& event : importEvents_.records) importEventNames_[event->getId()] = event->getName();
    return events;
}

// Moves the event first and then its primary group of each kind, all in one transaction. With a
// reference, each group is placed by the reference's group of the same kind; without one,
// everything goes to the front.
QorvSvStatus QorvSvProject::moveImportEvent(QorvSvImportEvent& event, QorvSvImportEvent* reference) {
    return transact([&] {
        QorvSvStatus status = event.moveProcessOrder(reference ? reference->getProcessOrder() : kFrontOfProcessOrder);
        for (const GroupKind kind : kGroupKinds) {
            if (failed(status)) break;
            const auto group = event.getPrimaryGroup(kind, CreateGroup::IfMissing);
            // With `IfMissing`, a null group can only come from a failure, so its status is
            // returned.
            if (!group.value) return group.status;
            std::int32_t position = kFrontOfProcessOrder;
            if (reference) {
                const auto before = reference->getPrimaryGroup(kind, CreateGroup::IfMissing);
                if (!before.value) return before.status;
                position = before.value->getProcessOrder();
            }
            status = group.value->renumberProcessOrder(position);
        }
        return status;
    });
}

QorvSvStatus QorvSvProject::renumberImportEventOrder() {
    // Read before the transaction, so that a failed read starts none. The events are numbered in
    // the order in which the list returns them.
    const auto events = readEvents(*this);
    return events ? transact([&] { return numberInSequence(events.value); }) : events.status;
}

}  // namespace qorv
