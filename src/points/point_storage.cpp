/*
 * Writes points to the Point table and keeps what the project holds about them in memory in step.
 * `commit` and `saveNew` both settle a number and then go through `store`, which finds the row,
 * inserts or updates it and joins the point to the current network. Only when that has succeeded
 * does `announceWrite` pass the change to the names, the number marker and the cached twin. The
 * bulk insert takes a path of its own and repeats the stamping and the announcements, so a rule
 * changed in one path may need the same change in the other.
 */
#include <fmt/format.h>

#include "base/text.h"
#include "network/network.h"
#include "network/observation.h"
#include "points/import_event.h"
#include "points/point.h"
#include "points/point_cache.h"
#include "project/id_query.h"
#include "project/list_rows.h"
#include "project/project_collection.h"
#include "project/project_records.h"
#include "project/record_log.h"
#include "settings/field_formatters.h"
#include "settings/project_settings.h"
#include "texts/points.h"

namespace qorv {

QorvSvPointCache& QorvSvProject::getPointCache() {
    return cacheOf<QorvSvPointCache>();
}

// Number 0 means no number. It gives null without a query, as does a project that is not open.
QorvSvPointCache::Reference QorvSvPointCache::findByNumber(PointNumber number) {
    return number == 0 || !getOwner()->isOpen() ? nullptr : getObject(getOwner()->getPointIdByNumber(number));
}

void QorvSvPoint::mapColumns(ColumnMap& column) {
    column("Number", data_.number);
    column("Name", data_.name);
    // Northing is `y` and easting is `x`. `storedPosition` builds its point by the same rule, and
    // the two must agree, or `store` would take an unmoved point for a moved one.
    column("Northing", data_.position.y);
    column("Easting", data_.position.x);
    column("Elevation", data_.position.z);
    column("Description", data_.description);
    column.flag("IsControlPoint", data_.flags, SvPointFlag::Control);
    column.flag("IsSetupPoint", data_.flags, SvPointFlag::Setup);
    column.flag("IsNessPoint", data_.flags, SvPointFlag::Ness);
    column("NetworkId", data_.networkId);
    column("Monument", data_.monument);
    column("LandXML", data_.landXml);
    column("ImportEventId", data_.importEventId);
    column("ProcessOrder", data_.processOrder);
    column("OriginalNumber", data_.originalNumber);
    column("OriginalName", data_.originalName);
    column.flag("IsFakePoint", data_.flags, SvPointFlag::Fake);
    column("InitialObservationId", data_.initialObservationId);
    column("ParseUnit", data_.parseUnit);
}

// With number 12 and no name, a stored row reads "the Point row with Id 7 and Number 12". With a
// name, a comma follows the id and the name comes last.
std::string QorvSvPoint::describeRow() const {
    const std::string named = data_.name.empty() ? "" : fmt::format(" and Name {}", quoteForMessage(data_.name));
    if (getId() == 0) return fmt::format("a new Point row with Number {}{}", data_.number, named);
    return fmt::format("the Point row with Id {}{} Number {}{}", getId(), named.empty() ? " and" : ",", data_.number,
                       named);
}

// The id has to be set beforehand, since the row is looked up by it.
QorvSvStatus QorvSvPoint::loadFromCommand(const SqlCommand& select) {
    if (getId() == 0 || !getProject()) return QorvSvStatus::DatabaseError;
    data_.coordinateUnit = SvCoordinateUnit::Meter;
    const QorvSvStatus status = QorvSvDataObject::loadFromCommand(select);
    // The name may differ from the one last registered for this number, so each successful read
    // registers it again.
    if (succeeded(status)) getProject()->setPointName(data_.name, data_.number);
    return status;
}

// Copies the cached record whole, with its id, revision and state, but not its place in the cache.
// When no point has the number, this one stays as it was.
bool QorvSvPoint::loadByNumber(PointNumber number) {
    const Ref<QorvSvPoint> stored = getProject() ? getProject()->getPointCache().findByNumber(number) : nullptr;
    if (stored) *this = *stored;
    return static_cast<bool>(stored);
}

// A point with neither number nor name is not written, and the answer is still `Ok`.
QorvSvStatus QorvSvPoint::commit() {
    if (!isDirty() || !getProject()) return QorvSvStatus::Ok;
    if (!getProject()->isWritable()) return QorvSvStatus::NotWritable;
    return ensureNumber() ? store(UpdateReport::Logged) : QorvSvStatus::Ok;
}

bool QorvSvPoint::saveNew() {
    if (!getProject()) setProject(QorvSvProjectCol::getCurrentProject());
    // The order matters: `ensureNumber` needs the project, and may give the point a number even if
    // the position is then refused. `Silent` only leaves out the log entry of an update; an insert
    // is logged all the same.
    return getProject() && getProject()->isWritable() && ensureNumber() && hasPlanPosition(data_.position) &&
           succeeded(store(UpdateReport::Silent));
}

bool QorvSvPoint::ensureNumber() {
    if (data_.number != 0) return true;
    if (data_.name.empty()) return false;
    data_.number = getProject()->parsePointNumber(data_.name);
    // A name that gives no number gets a free name key, so that a named point also has a number to
    // be stored and found under.
    if (data_.number == 0) data_.number = getProject()->firstFreePointNumber(kPointNameKeyBit);
    return true;
}

QorvSvStatus QorvSvPoint::store(UpdateReport report) {
    QorvSvProject& project = *getProject();
    // Both are set inside the transaction and read after it, by `announceWrite`.
    RecordId storedId = 0;
    bool moved = false;
    const QorvSvStatus status = project.transact([&] {
        // Not getPointIdByNumber: its 0 after a failure would pass for a free number. Of points that an import kept
        // under one number, each writes its own row; only a point that has none of them takes the oldest.
        storedId = project
                       .queryValue<RecordId>(
                           "SELECT COALESCE((SELECT [Id] FROM [Point] WHERE [Id]=?2 AND [Number]=?1),"
                           " MIN([Id])) FROM [Point] WHERE [Number]=?1",
                           data_.number, getId())
                       .value_or(0);
        // Say rows 5 and 9 both have number 12. A point with id 9 updates row 9, and one with id 0
        // or 7 updates row 5. When no row has the number, the result is 0 and a row is inserted,
        // even for a point that already has an id.
        if (storedId == 0) {
            insertRow();
        } else {
            // Has to be read before the update, which overwrites the old position.
            moved = storedPosition(storedId) != data_.position;
            if (const QorvSvStatus updated = updateRow(storedId, report); failed(updated)) return updated;
        }

        const QorvSvImportEvent* event = project.getProcessManager().getCurrentImportEvent();
        if (event && event->getImportType() == SvImportType::LandXml) writeNetworkObservation();
        // Comes after the write because the list row needs the id that `insertRow` or `updateRow`
        // has just set.
        return joinCurrentNetwork();
    });
    // `storedId` still holds what the lookup found, so 0 means inserted, although the point itself
    // has an id by now.
    if (succeeded(status)) announceWrite(storedId == 0, moved);
    return status;
}

Point3d QorvSvPoint::storedPosition(RecordId id) const {
    SqlReader row = getProject()->executeQuery("SELECT [Easting],[Northing],[Elevation] FROM [Point] WHERE [Id]=?", id);
    return row.next() ? Point3d{row.get<double>(0), row.get<double>(1), row.get<double>(2)} : kNullPoint3d;
}

void QorvSvPoint::insertRow() {
    QorvSvProject& project = *getProject();
    // A new row gets a new id, whatever id the point had before.
    setId(project.newObjectId());
    setRevision(0);
    // Filled only when unset, so that the originals kept from resolving an imported point survive.
    if (data_.originalNumber == 0) data_.originalNumber = data_.number;
    if (data_.originalName.empty()) data_.originalName = data_.name;
    if (const QorvSvProjectProcessManager& process = project.getProcessManager(); process.hasCurrentImportEvent()) {
        // A copy is passed, so that only the original name can take the import's answer and the
        // point's own name stays.
        std::string name = data_.name;
        if (process.getOriginalIdentifier(name, data_.originalNumber)) data_.originalName = name;
    }
    // The stamps set columns of the row, so they must come before `insertIntoTable`.
    stampNetwork();
    stampImport();
    stampParseUnit();

    const RecordChangeLog log(*this, kPointFieldFormatter);
    insertIntoTable();
    // Reached only when the insert has not thrown, so a failed one gets no entry.
    log.write(LogSource::Point, Text::LogPointInserted, getId(), data_.number);
}

QorvSvStatus QorvSvPoint::updateRow(RecordId id, UpdateReport report) {
    // The point takes over the row that the lookup chose, which may not be the one it was read
    // from. Its network is not stamped here, unlike on insert.
    setId(id);
    raiseRevision();
    stampImport();
    stampParseUnit();

    const RecordChangeLog log(*this, kPointFieldFormatter);
    if (!updateInTable()) return QorvSvStatus::DatabaseError;
    if (report == UpdateReport::Logged) log.write(LogSource::Point, Text::LogPointChanged, id, data_.number);
    return QorvSvStatus::Ok;
}

void QorvSvPoint::stampNetwork() {
    if (data_.networkId == 0) data_.networkId = QorvSvNetwork::getCurrentNetworkId();
}

void QorvSvPoint::stampImport() {
    QorvSvProjectProcessManager& process = getProject()->getProcessManager();
    // A process order is drawn once. A point written twice in an import keeps its first one and
    // uses up no other.
    if (!process.hasCurrentImportEvent() || data_.processOrder != kNoProcessOrder) return;
    data_.processOrder = process.nextProcessOrder(SvDb::Point);
    if (data_.importEventId == 0) data_.importEventId = process.getCurrentImportEventId();
}

// The source unit of the running import comes before the project's distance unit. With neither,
// the unit stays `None` and a later write can still set it.
void QorvSvPoint::stampParseUnit() {
    if (data_.parseUnit != HostUnit::None) return;
    if (const QorvSvImportEvent* event = getProject()->getProcessManager().getCurrentImportEvent())
        data_.parseUnit = event->getSourceUnit();
    else if (const QorvSvProjectSettings* settings = getProject()->getSettings())
        data_.parseUnit = linearUnitToHostUnit(settings->getDistanceUnit());
}

// Uses the current network, even if the point's own network id names another.
QorvSvStatus QorvSvPoint::joinCurrentNetwork() const {
    return getProject()->addListRow(kPointList, QorvSvNetwork::getCurrentNetworkId(), getId());
}

// Call it only after a successful `store`. A cached twin with unsaved changes is not reloaded, as
// that would overwrite them.
void QorvSvPoint::announceWrite(bool inserted, bool moved) {
    QorvSvProject& project = *getProject();
    project.getProcessManager().addImportedPointId(getId());
    project.getPointNumberMarker().add(data_.number);
    if (inserted) project.noteAddedOrDeletedPoint(data_.number);
    if (moved) project.noteMovedPoint(data_.number);
    // Asking for the name of a new name key would read all names again.
    if (inserted)
        project.addPointName(data_.name, data_.number);
    else
        project.setPointName(data_.name, data_.number);

    // This may be a copy, and the next one must not show the old values.
    if (const auto twin = project.getPointCache().findCached(getId()); twin && twin.get() != this && !twin->isDirty())
        static_cast<void>(twin->reload());
    // Comes after the names and the twin are up to date, so that listeners to either signal find
    // the new values.
    setModified();
    project.notifyChanged(ProjectTopic::Points);
}

bool QorvSvPoint::isGroupMember() const {
    return getProject() && queryNumber(*getProject(), listSql("SELECT COUNT(*) FROM [List] WHERE [Id]=? AND {list}"),
                                       getId(), kGroupList)
                                   .value > 0;
}

void QorvSvPoint::writeNetworkObservation() {
    if (networkObservationWritten_ || !getProject() || QorvSvNetwork::getCurrentNetworkId() == 0) return;
    // Only control and Ness points get such an observation. A point that is both counts as control
    // below.
    if (!isControlPoint() && !isNessPoint()) return;

    QorvSvNetwork& network = *QorvSvNetwork::getCurrentNetwork();
    QorvSvObservation record(&network);
    record.setImportEventId(data_.importEventId);
    record.setKnownPoint(*this, isControlPoint() ? CoordinateKind::Control : CoordinateKind::Sideshot);
    const RecordId existingId =
        queryNumber(*getProject(),
                    "SELECT [Id] FROM [Observation] WHERE [SetupId]=0 AND [Point]=? AND [Mask]<>0 ORDER BY [Id]",
                    data_.number)
            .value;
    const Ref<QorvSvObservation> existing = network.getObservation(existingId);
    // A record that is there but cannot be loaded ends the work, where going on would add a second
    // one for the same point.
    if (existingId != 0 && !existing) return;

    // Writing the record writes the point, which comes back here.
    static bool writing = false;
    // The flag is shared by all points, so during the write a nested call returns at once,
    // whichever point it is for.
    if (writing) return;
    const ScopedValue guard(writing, true);
    // Adds the new bits and keeps the stored ones: masks 1 and 2 give 3.
    if (existing) existing->setMask(existing->getMask() | record.getMask());
    // Stays false after a failure, so the next `store` of this object tries again.
    networkObservationWritten_ = succeeded(existing ? existing->write() : record.write());
}

QorvSvPointRecordBulkInsertCommand::QorvSvPointRecordBulkInsertCommand(QorvSvProject& project)
    : QorvSvBoundBulkRecordInsertCommand(project, SvDb::Point),
      project_(project),
      processOrder_(project.getProcessManager().getCounter(SvDb::Point)) {}

// Inserts without looking for a row of the same number, so a number that is already stored gets
// another row. The number must be settled beforehand; with 0 the point is left untouched.
bool QorvSvPointRecordBulkInsertCommand::insertPoint(QorvSvPoint& point) {
    const PointNumber number = point.getNumber();
    if (number == 0) return false;

    QorvSvProjectProcessManager& process = project_.getProcessManager();
    point.setProject(&project_);
    point.setId(project_.newObjectId());
    point.setRevision(0);
    if (point.getProcessOrder() == kNoProcessOrder) point.setProcessOrder(processOrder_.next());
    if (point.getImportEventId() == 0) point.setImportEventId(process.getCurrentImportEventId());
    point.stampNetwork();
    point.stampParseUnit();

    // After a failed insert the name is withdrawn only if no row has the number; otherwise it may
    // belong to that row.
    if (failed(guardStorage([&] { insert(point); }))) {
        // Resolving the point may have registered its name ahead of the row.
        if (!project_.pointNumberExists(number)) project_.removePointNameOfNumber(number);
        return false;
    }
    process.addImportedPointId(point.getId(), QorvSvProjectProcessManager::Requeue::MoveToEnd);
    project_.addPointName(point.getName(), number);
    project_.getPointNumberMarker().add(number);
    project_.noteAddedOrDeletedPoint(number);
    return true;
}

}  // namespace qorv
