/*
 * Stores point, figure and network groups in a survey project and keeps their member lists, with
 * one shared implementation for the three kinds. What differs by kind sits in a table of traits,
 * through which the shared code finds the database table, cache, topic and constructor. Member
 * changes go to the List table at once, while a group's own fields wait in memory until a commit
 * writes them in a transaction. After a successful write a cached copy of the group is reread, and
 * the kind's topic is notified when a group comes or goes.
 */
#include "points/group.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/flags.h"
#include "base/text.h"
#include "points/process_order.h"
#include "project/flag_sql.h"
#include "project/id_query.h"
#include "project/project_collection.h"
#include "project/project_records.h"
#include "project/record_log.h"
#include "surveytree/data_object.h"
#include "texts/points.h"

namespace qorv {
namespace {

constexpr QorvSvStatus kNoProject = QorvSvStatus::DatabaseError;
// Stands both for a group that has no id yet and for an id whose row the table does not hold.
constexpr QorvSvStatus kNoRow = QorvSvStatus::ImportEventNotStored;

/// All that tells the three kinds apart.
struct KindTraits {
    const TableDefinition& table;
    ProjectTopic topic;
    QorvSvSdxObjectKind sdxKind;
    Ref<QorvSvGroup> (*make)(QorvSvProject&);
    Ref<QorvSvGroup> (*fetch)(QorvSvProject&, RecordId);
    Ref<QorvSvGroup> (*findCached)(QorvSvProject&, RecordId);
    StatusOr<QorvSvGroupArray*> (QorvSvProject::*getAll)(Reload);
    StatusOr<QorvSvIdList> (QorvSvProject::*getIdsOfImport)(RecordId) const;
};

// The cache getter is a template argument so that the lambdas below capture nothing. Only then do
// they convert to the plain function pointers that KindTraits holds.
template <class Group, auto getCache>
constexpr KindTraits traitsFor(const TableDefinition& table, ProjectTopic topic, QorvSvSdxObjectKind sdxKind,
                               auto getAll, auto getIdsOfImport) {
    return {
        table,
        topic,
        sdxKind,
        [](QorvSvProject& project) -> Ref<QorvSvGroup> { return makeRef<Group>(&project); },
        [](QorvSvProject& project, RecordId id) -> Ref<QorvSvGroup> { return (project.*getCache)().getObject(id); },
        [](QorvSvProject& project, RecordId id) -> Ref<QorvSvGroup> { return (project.*getCache)().findCached(id); },
        getAll,
        getIdsOfImport};
}

const KindTraits& traitsOf(GroupKind kind) {
    using Project = QorvSvProject;
    // Indexed by the number of the GroupKind, so the entries must stand in the order Point,
    // Figure, Network. An entry out of place would send a group to another kind's table, cache and
    // topic without any error.
    static const KindTraits traits[] = {
        traitsFor<QorvSvPointGroup, &Project::getPointGroupCache>(
            SvDb::PointGroup, ProjectTopic::PointGroups, QorvSvSdxObjectKind::PointGroup, &Project::getPointGroups,
            &Project::getPointGroupIdsOfImport),
        traitsFor<QorvSvFigureGroup, &Project::getFigureGroupCache>(
            SvDb::FigureGroup, ProjectTopic::FigureGroups, QorvSvSdxObjectKind::FigureGroup, &Project::getFigureGroups,
            &Project::getFigureGroupIdsOfImport),
        traitsFor<QorvSvNetworkGroup, &Project::getNetworkGroupCache>(
            SvDb::NetworkGroup, ProjectTopic::NetworkGroups, QorvSvSdxObjectKind::NetworkGroup,
            &Project::getNetworkGroups, &Project::getNetworkGroupIdsOfImport),
    };
    return traits[toUnderlying(kind)];
}

std::string allByName(const TableDefinition& table) {
    // NOCASE puts "alpha" before "Beta"; a binary order would put all capitals first.
    return fmt::format("SELECT * FROM [{}] ORDER BY [Name] COLLATE NOCASE", table.name);
}

}  // namespace

std::string_view storedName(std::string_view name) {
    constexpr std::size_t kLongestName = 255;
    // The cut comes before the trim, so leading blanks use up part of the 255. Three blanks
    // followed by 260 letters keep 252 letters.
    return trim(characters(name, 0, kLongestName));
}

const TableDefinition& groupTableOf(GroupKind kind) {
    return traitsOf(kind).table;
}

std::optional<GroupKind> groupKindOfTable(std::string_view tableName) {
    for (const GroupKind kind : kGroupKinds)
        if (equalsNoCase(groupTableOf(kind).name, tableName)) return kind;
    // A table that belongs to no kind is an ordinary answer here; getPrimaryGroups turns it into
    // an empty array.
    return std::nullopt;
}

Ref<QorvSvGroup> makeGroup(QorvSvProject& project, GroupKind kind) {
    return traitsOf(kind).make(project);
}

Ref<QorvSvGroup> fetchGroup(QorvSvProject& project, GroupKind kind, RecordId id) {
    return traitsOf(kind).fetch(project, id);
}

StatusOr<QorvSvIdList> getGroupIdsOfImport(const QorvSvProject& project, GroupKind kind, RecordId importEventId) {
    return (project.*traitsOf(kind).getIdsOfImport)(importEventId);
}

// The current project is looked up once, at construction. It may be null as well, which is why the
// operations check getProject() before they use it.
QorvSvGroup::QorvSvGroup(QorvSvProject* owner, GroupKind kind)
    : QorvSvDataObject(owner ? owner : QorvSvProjectCol::getCurrentProject()), kind_(kind) {}

const TableDefinition& QorvSvGroup::table() const {
    return groupTableOf(kind_);
}

void QorvSvGroup::mapColumns(ColumnMap& column) {
    // A field added to Fields needs its own line here, whereas copyFrom and resetPropertySet take
    // the struct as a whole.
    column("Name", fields_.name);
    column("Description", fields_.description);
    column("ImportEventId", fields_.importEventId);
    column("ProcessOrder", fields_.processOrder);
    column("ImportEventPrimary", fields_.importEventPrimary);
}

void QorvSvGroup::ensureLoaded() {
    // Id 0 means a new group with no row to read. A failed read is not reported: the getter then
    // returns whatever the field holds.
    if (!isStored() && getId() != 0) static_cast<void>(reload());
}

const std::string& QorvSvGroup::getName() {
    ensureLoaded();
    return fields_.name;
}

const std::string& QorvSvGroup::getDescription() {
    ensureLoaded();
    return fields_.description;
}

void QorvSvGroup::setDescription(std::string_view description) {
    fields_.description = trim(description);
}

void QorvSvGroup::copyFrom(const QorvSvGroup* other) {
    QorvSvDataObject::copyFrom(other);
    // The kind is not among the fields, so a group keeps its own kind whatever it copies from.
    if (other) fields_ = other->fields_;
}

void QorvSvGroup::resetPropertySet() {
    QorvSvDataObject::resetPropertySet();
    fields_ = {};
}

// Common frame of the member operations: it checks the project, lets `change` edit the List table
// and tells the listeners. Nothing here waits for a commit.
template <class Change>
QorvSvStatus QorvSvGroup::changeMembers(Change change) {
    if (!getProject()) return kNoProject;
    // With implicit members there are no List rows to edit, so the change is skipped and counts as
    // done.
    const QorvSvStatus status = implicitMembers() ? QorvSvStatus::Ok : change(*getProject());
    // Fires whatever the status, so a listener must read the members again and not assume that
    // they differ.
    fire(QorvSvRefreshEvent::MembersChanged);
    return status;
}

QorvSvStatus QorvSvGroup::addMember(RecordId id) {
    return changeMembers([&](QorvSvProject& project) { return project.addListRow(kGroupList, getId(), id); });
}

QorvSvStatus QorvSvGroup::addMembers(const QorvSvIdList& ids) {
    // An empty list returns before changeMembers, so it needs neither project nor id and fires no
    // event.
    if (ids.empty()) return QorvSvStatus::Ok;
    // List rows name their owner by id, and an uncommitted group has none yet. Commit first, then
    // add the members.
    if (getId() == 0) return kNoRow;
    return changeMembers([&](QorvSvProject& project) { return project.addListRows(kGroupList, getId(), ids); });
}

QorvSvStatus QorvSvGroup::removeMember(RecordId id) {
    return changeMembers([&](QorvSvProject& project) { return project.deleteListRow(kGroupList, getId(), id); });
}

QorvSvStatus QorvSvGroup::removeMembers(const QorvSvIdList& ids) {
    return changeMembers([&](QorvSvProject& project) { return project.removeIdsFromList(kGroupList, getId(), ids); });
}

QorvSvStatus QorvSvGroup::removeAllMembers() {
    return changeMembers([&](QorvSvProject& project) { return project.deleteListRowsOfOwner(kGroupList, getId()); });
}

StatusOr<std::uint32_t> QorvSvGroup::countMembers() const {
    if (!getProject()) return kNoProject;
    // Member rows can be counted in the database without fetching their ids. Implicit members have
    // no such rows and are counted from the query's result below.
    if (!implicitMembers()) return getProject()->countListRowsOfOwner(kGroupList, getId());
    const auto members = getMemberObjects();
    if (!members) return members.status;
    return static_cast<std::uint32_t>(members.value.size());
}

StatusOr<QorvSvIdList> QorvSvGroup::getMemberObjects() const {
    if (!getProject()) return kNoProject;
    if (const TableDefinition* records = implicitMembers()) return selectByImportEvent(*records);
    auto members = getProject()->getListIdsOfOwner(kGroupList, getId());
    // Another writer may store a member twice: it is one member all the same.
    if (!members || std::ranges::adjacent_find(members.value) == members.value.end()) return members;
    // Works because the ids come in ascending order, which makes equal ids neighbours: 4, 7, 7, 9
    // becomes 4, 7, 9. The copy is made only when a repeat was found.
    std::vector<RecordId> ids = members.value.toVector();
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return QorvSvIdList(std::move(ids));
}

StatusOr<std::vector<std::string>> QorvSvGroup::getStrayMembers() const {
    if (!getProject()) return kNoProject;
    if (implicitMembers()) return std::vector<std::string>();
    return getProject()->getStrayListIds(kGroupList, getId());
}

StatusOr<std::vector<ListRowOfNoOwner>> QorvSvGroup::getRowsOfNoGroup(const QorvSvProject& project) {
    // List rows carry only the owner's id and not its kind, so all group tables must be named
    // here. Without one of them, the rows of that kind's groups would be reported as ownerless.
    static constexpr const TableDefinition* kOwners[] = {&SvDb::PointGroup, &SvDb::FigureGroup, &SvDb::NetworkGroup};
    return project.getListRowsOfNoOwner(kGroupList, kOwners);
}

StatusOr<QorvSvIdList> QorvSvGroup::getExclusiveMemberObjects() const {
    if (!getProject()) return kNoProject;
    return getProject()->getListIdsOwnedOnlyBy(kGroupList, getId());
}

StatusOr<QorvSvIdList> QorvSvGroup::selectByImportEvent(const TableDefinition& records) const {
    if (!getProject()) return kNoProject;
    // SQL cannot bind a table name, so it is formatted into the text, while the event id is bound
    // to the question mark.
    return queryIds(*getProject(),
                    fmt::format("SELECT [Id] FROM [{}] WHERE [ImportEventId]=? ORDER BY [Id]", records.name),
                    fields_.importEventId);
}

StatusOr<QorvSvPointMarker> QorvSvPointGroup::getMemberMarker() const {
    const auto members = getMemberObjects();
    if (!members) return members.status;
    // The project needs no check of its own: getMemberObjects has already failed if there is none.
    return getProject()->getPointNumbersOfIds(members.value);
}

QorvSvStatus QorvSvGroup::loadFromCommand(const SqlCommand& select) {
    return guardStorage([&] {
        SqlReader row = select.query(getId());
        return row.next() ? readFromRecord(row) : kNoRow;
    });
}

QorvSvStatus QorvSvGroup::reload() {
    // Without a project there is nothing to read, and that counts as success here, unlike in
    // commit or erase. The fields stay as they are.
    if (!getProject()) return QorvSvStatus::Ok;
    return getProject()->isOpen() ? QorvSvDataObject::reload() : QorvSvStatus::DatabaseNotFound;
}

QorvSvStatus QorvSvGroup::commit() {
    if (!getProject()) return kNoProject;
    // Must be noted before the transaction, because writeNewRecord gives the group an id.
    const bool isNew = getId() == 0;
    const QorvSvStatus status = getProject()->transact([&] { return isNew ? writeNewRecord() : writeRecord(); });
    if (failed(status)) {
        // Takes back the id given inside the failed transaction. Otherwise the next commit would
        // take the group for a stored one and try to update a row that does not exist.
        if (isNew) setId(0);
        return status;
    }
    refreshCachedTwin();
    setModified();
    // The topic tells of groups that come or go, so a mere change of fields does not notify it.
    if (isNew) getProject()->notifyChanged(traitsOf(kind_).topic);
    return QorvSvStatus::Ok;
}

void QorvSvGroup::stampForWrite() {
    QorvSvProjectProcessManager& process = getProject()->getProcessManager();
    raiseRevision();
    // A place is drawn only once; later commits keep it, so saving a group does not move it in the
    // order.
    if (fields_.processOrder == kNoProcessOrder) fields_.processOrder = process.nextProcessOrder(table());
    if (fields_.importEventId == 0) fields_.importEventId = process.getCurrentImportEventId();
}

QorvSvStatus QorvSvGroup::writeNewRecord() {
    setId(getProject()->newObjectId());
    // Starts the count afresh, whatever revision the object held; stampForWrite then raises it.
    setRevision(0);
    stampForWrite();
    // Created after the stamping and before the insert, but written only once the insert is
    // through.
    const RecordChangeLog log(*this);
    insertIntoTable();
    log.write(LogSource::Group, Text::LogGroupInserted, getId(), fields_.name);
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvGroup::writeRecord() {
    stampForWrite();
    const RecordChangeLog log(*this);
    // The row may have been deleted since this group was read. Returning here leaves the change
    // unlogged and makes the transaction fail.
    if (!updateInTable()) return kNoRow;
    log.write(LogSource::Group, Text::LogGroupChanged, getId(), fields_.name);
    return QorvSvStatus::Ok;
}

/// An import commits the cached primary groups, which would otherwise write old values back.
void QorvSvGroup::refreshCachedTwin() const {
    // Several objects can stand for one row. The cached one is reread unless it is this very
    // object, which already holds the new values.
    if (const auto twin = traitsOf(kind_).findCached(*getProject(), getId()); twin && twin.get() != this)
        static_cast<void>(twin->reload());
}

QorvSvStatus QorvSvGroup::erase() {
    if (!getProject()) return kNoProject;
    if (getId() == 0) return kNoRow;
    // Removal from the cache may drop the last other reference, and the members are still used
    // after that.
    const Ref<QorvSvGroup> keepAlive(this);
    QorvSvProject& project = *getProject();
    // Read before the delete, since a group known only by its id fetches its name from the row
    // that is about to go. The log needs it afterwards.
    const std::string name = getName();
    const QorvSvStatus status =
        project.transact([&] { return deleteFromTable() ? project.removeFromAllLists(getId()) : kNoRow; });
    if (failed(status)) return status;

    project.logFormat(LogSource::Group, Text::LogGroupErased, getId(), name);
    removeFromOwner();
    project.notifyChanged(traitsOf(kind_).topic);
    return QorvSvStatus::Ok;
}

void QorvSvGroup::removeFromOwner() {
    // The group is already deleted at this point, so a failure to clear its extended data does not
    // turn the erase into a failure.
    static_cast<void>(eraseSdxDataOfRecord(traitsOf(kind_).sdxKind, getId(), getProject()));
    if (QorvSvObjectCache_Base* cache = getProject()->findCache(table())) cache->removeId(getId());
    notifyErased();
}

QorvSvStatus QorvSvGroup::renumberProcessOrder(std::int32_t position) {
    if (!getProject()) return kNoProject;
    return getProject()->transact([&] {
        // The list of primary groups is passed as a function and so is read inside the
        // transaction, not before it.
        return moveInProcessOrder(*this, position, [&] { return getProject()->getPrimaryGroups(getTableName()); });
    });
}

StatusOr<QorvSvGroupArray*> QorvSvGroup::getGroupsOfKind() const {
    if (!getProject()) return QorvSvStatus::NotOpen;
    return (getProject()->*traitsOf(kind_).getAll)(Reload::Yes);
}

QorvRefreshCallbackOriginator* QorvSvGroup::getCollectionOriginator() const {
    return getProject() ? &getProject()->getOriginator(traitsOf(kind_).topic) : nullptr;
}

QorvSvPointGroupCache& QorvSvProject::getPointGroupCache() {
    return cacheOf<QorvSvPointGroupCache>();
}

QorvSvFigureGroupCache& QorvSvProject::getFigureGroupCache() {
    return cacheOf<QorvSvFigureGroupCache>();
}

QorvSvNetworkGroupCache& QorvSvProject::getNetworkGroupCache() {
    return cacheOf<QorvSvNetworkGroupCache>();
}

StatusOr<QorvSvGroupArray*> QorvSvProject::getPointGroups(Reload reload) {
    // The topic is the one that commit and erase notify, so array and notifications must name the
    // same one.
    return loadArray<QorvSvPointGroup>(pointGroups_, ProjectTopic::PointGroups, reload, allByName(SvDb::PointGroup));
}

StatusOr<QorvSvGroupArray*> QorvSvProject::getFigureGroups(Reload reload) {
    return loadArray<QorvSvFigureGroup>(figureGroups_, ProjectTopic::FigureGroups, reload,
                                        allByName(SvDb::FigureGroup));
}

StatusOr<QorvSvGroupArray*> QorvSvProject::getNetworkGroups(Reload reload) {
    return loadArray<QorvSvNetworkGroup>(networkGroups_, ProjectTopic::NetworkGroups, reload,
                                         allByName(SvDb::NetworkGroup));
}

StatusOr<QorvSvGroupArray> QorvSvProject::getPrimaryGroups(std::string_view groupTable) {
    if (!isOpen()) return QorvSvStatus::NotOpen;
    const auto kind = groupKindOfTable(groupTable);
    if (!kind) return QorvSvGroupArray();

    return guardStorage([&]() -> StatusOr<QorvSvGroupArray> {
        QorvSvGroupArray groups;
        const std::string sql = fmt::format("SELECT * FROM [{}] WHERE {} ORDER BY [ProcessOrder]",
                                            groupTableOf(*kind).name, flagSetSql("[ImportEventPrimary]"));
        for (SqlReader row = executeQuery(sql); row.next();) {
            // These are new objects, not the cached ones. A change made to them reaches a cached
            // copy through commit.
            const Ref<QorvSvGroup> group = makeGroup(*this, *kind);
            // One unreadable row fails the whole call, so a caller never gets a list with places
            // missing.
            if (const QorvSvStatus status = group->readFromRecord(row); failed(status)) return status;
            groups.add(group);
        }
        return groups;
    });
}

}  // namespace qorv
