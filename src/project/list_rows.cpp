#include "project/list_rows.h"

#include <algorithm>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "app/services.h"
#include "base/text.h"
#include "project/id_query.h"
#include "project/process_manager.h"
#include "project/project.h"
#include "storage/domain.h"
#include "texts/project.h"

namespace qorv {
namespace {

// Its values are bound by the names of their columns, and checked so.
constexpr std::string_view kInsert =
    "INSERT INTO [List] ([Id],[ListOwnerId],[ListName],[ProcessOrder]) VALUES (:Id,:ListOwnerId,:ListName,"
    ":ProcessOrder)";
const std::string kDeleteRow = listSql("DELETE FROM [List] WHERE [Id]=? AND [ListOwnerId]=? AND {list}");

void insertRow(const QorvSvProject& project, RecordId member, RecordId owner, std::string_view list,
               std::int32_t processOrder) {
    project.prepareBound(kInsert, SvDb::List).execute(member, owner, list, processOrder);
}

void insertRow(QorvSvProject& project, RecordId member, RecordId owner, std::string_view list) {
    insertRow(project, member, owner, list, project.getProcessManager().nextProcessOrder(SvDb::List));
}

/// The meter of the innermost `ListWriteProgress`, if any.
ProgressMeter* listWriteMeter = nullptr;

/// Hands the ids but 0 to `handle` in batches: one statement for many rows takes half the time of one for each.
template <class Handler>
void forEachBatch(const QorvSvIdList& ids, Handler handle) {
    constexpr std::size_t kBatchSize = 10'000;
    std::vector<RecordId> batch;
    for (auto next = ids.begin(); next != ids.end(); batch.clear()) {
        for (; next != ids.end() && batch.size() < kBatchSize; ++next)
            if (*next != 0) batch.push_back(*next);
        if (!batch.empty()) handle(std::span<const RecordId>(batch));
    }
}

QorvSvStatus insertRows(QorvSvProject& project, const QorvSvIdList& members, RecordId owner, std::string_view list) {
    return project.transact([&] {
        // The transaction undoes a failure, so OR FAIL can spare the statement a journal of its own. The process
        // orders counted on from the first one bound are those that the counter gave out, within their domain.
        const SqlCommand insert = project.prepareBound(
            "INSERT OR FAIL INTO [List] ([Id],[ListOwnerId],[ListName],[ProcessOrder]) "
            "SELECT value,:ListOwnerId,:ListName,:ProcessOrder+key FROM json_each(:Id)",
            SvDb::List);
        QorvSvTableProcessOrder& order = project.getProcessManager().getCounter(SvDb::List);
        forEachBatch(members, [&](std::span<const RecordId> batch) {
            insert.execute(owner, list, order.nextRun(batch.size()), batch);
            if (listWriteMeter) listWriteMeter->advanceBy(std::ssize(batch));
        });
    });
}

/// For a change by one statement, which needs no transaction of its own.
template <class Change>
QorvSvStatus changeList(const QorvSvProject& project, Change change) {
    return project.isWritable() ? guardStorage(change) : QorvSvStatus::NotWritable;
}

}  // namespace

std::string listSql(std::string_view sql) {
    // SQL compares no text with binary data, and the index keeps the two apart: both keys are sought. A named
    // parameter takes the next place where it first stands, and the same one wherever it recurs.
    return replaceAll(sql, "{list}", "[ListName] IN (:list,CAST(:list AS BLOB))");
}

bool isObjectReferencedInList(const QorvSvProject& project, RecordId member, RecordId owner, std::string_view list) {
    // A member is in few lists: its own index finds them, and the name is compared as shown among those few. Seeking
    // the name's two keys costs more than the rest of a shot's entry.
    return queryNumber(project,
                       "SELECT COUNT(*) FROM [List] WHERE [Id]=? AND [ListOwnerId]=? AND CAST([ListName] AS TEXT)=?",
                       member, owner, list)
               .value > 0;
}

bool insertListRow(QorvSvProject& project, RecordId member, RecordId owner, std::string_view list,
                   std::int32_t processOrder) {
    return succeeded(changeList(project, [&] { insertRow(project, member, owner, list, processOrder); }));
}

bool insertListRows(QorvSvProject& project, const QorvSvIdList& members, RecordId owner, std::string_view list) {
    return std::ranges::any_of(members, [](RecordId id) { return id != 0; }) &&
           succeeded(insertRows(project, members, owner, list));
}

QorvSvListRecordBulkInsertCommand::QorvSvListRecordBulkInsertCommand(QorvSvProject& project)
    : project_(project),
      processOrder_(project.getProcessManager().getCounter(SvDb::List)),
      insert_(project.prepareBound(kInsert, SvDb::List)) {}

bool QorvSvListRecordBulkInsertCommand::addRow(RecordId member, RecordId owner, std::string_view list) {
    return !list.empty() &&
           succeeded(guardStorage([&] { insert_.execute(member, owner, list, processOrder_.next()); }));
}

ListWriteProgress::ListWriteProgress(ProgressMeter& meter) : outer_(std::exchange(listWriteMeter, &meter)) {}

ListWriteProgress::~ListWriteProgress() {
    listWriteMeter = outer_;
}

ListRemovalDeferral::ListRemovalDeferral(QorvSvProject& project) : project_(project) {
    ++project_.listRemovalDeferrals_;
}

ListRemovalDeferral::~ListRemovalDeferral() {
    QorvSvIdList& pending = project_.pendingListRemovals_;
    if (--project_.listRemovalDeferrals_ == 0 && succeeded(project_.removeIdsFromAllLists(pending))) pending.clear();
}

QorvSvStatus QorvSvProject::addListRow(std::string_view list, RecordId owner, RecordId member) {
    if (owner == 0 || member == 0) return QorvSvStatus::Ok;
    return changeList(*this, [&] {
        if (!isObjectReferencedInList(*this, member, owner, list)) insertRow(*this, member, owner, list);
    });
}

QorvSvStatus QorvSvProject::addListRows(std::string_view list, RecordId owner, const QorvSvIdList& members) {
    return owner == 0 ? QorvSvStatus::Ok : insertRows(*this, members, owner, list);
}

bool QorvSvProject::writeListRows(const QorvSvIdList& members, RecordId owner, std::string_view list) {
    return insertListRows(*this, members, owner, list);
}

QorvSvStatus QorvSvProject::setListOwner(std::string_view list, RecordId owner, RecordId member) {
    if (owner == 0 || member == 0) return QorvSvStatus::Ok;
    return transact([&] {
        executeStatement(listSql("DELETE FROM [List] WHERE [Id]=? AND {list}"), member, list);
        insertRow(*this, member, owner, list);
    });
}

QorvSvStatus QorvSvProject::deleteListRow(std::string_view list, RecordId owner, RecordId member) {
    if (owner == 0 || member == 0) return QorvSvStatus::Ok;
    return changeList(*this, [&] { executeStatement(kDeleteRow, member, owner, list); });
}

QorvSvStatus QorvSvProject::deleteListRowsOfOwner(std::string_view list, RecordId owner) {
    if (owner == 0) return QorvSvStatus::Ok;
    return changeList(
        *this, [&] { executeStatement(listSql("DELETE FROM [List] WHERE [ListOwnerId]=? AND {list}"), owner, list); });
}

QorvSvStatus QorvSvProject::removeIdsFromList(std::string_view list, RecordId owner, const QorvSvIdList& members) {
    if (owner == 0) return QorvSvStatus::Ok;
    return transact([&] {
        const SqlCommand remove = prepare(kDeleteRow);
        for (const RecordId member : members) remove.execute(member, owner, list);
    });
}

QorvSvStatus QorvSvProject::removeFromAllLists(RecordId id) {
    if (listRemovalDeferrals_ == 0) return removeIdsFromAllLists({id});
    pendingListRemovals_.addUnique(id);
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvProject::removeIdsFromAllLists(const QorvSvIdList& ids) {
    return transact([&] {
        const ProgressMeter progress(loadText(Text::RemovingFromLists), std::ssize(ids));
        std::int64_t done = 0;
        // Leaving out the id 0 matters here: as an owner it holds the points that are in no network.
        forEachBatch(ids, [&](std::span<const RecordId> batch) {
            executeStatement("DELETE FROM [List] WHERE [Id] IN (SELECT value FROM json_each(?))", batch);
            executeStatement("DELETE FROM [List] WHERE [ListOwnerId] IN (SELECT value FROM json_each(?))", batch);
            QorvSv::setProgressPos(done += std::ssize(batch));
        });
    });
}

StatusOr<std::uint32_t> QorvSvProject::countListRowsOfOwner(std::string_view list, RecordId owner) const {
    return queryNumber(*this, listSql("SELECT COUNT(DISTINCT [Id]) FROM [List] WHERE [ListOwnerId]=? AND {list}"),
                       owner, list);
}

StatusOr<QorvSvIdList> QorvSvProject::getListIdsOfOwner(std::string_view list, RecordId owner) const {
    // A text compares as greater than any number, so that the value check still refuses it, naming the row by its
    // owner.
    return queryIds(*this,
                    listSql("SELECT [Id], [ListOwnerId] FROM [List] WHERE [ListOwnerId]=? AND {list} AND [Id]>0 ORDER "
                            "BY [Id]"),
                    owner, list);
}

StatusOr<std::vector<std::string>> QorvSvProject::getStrayListIds(std::string_view list, RecordId owner) const {
    return guardStorage([&]() -> StatusOr<std::vector<std::string>> {
        std::vector<std::string> ids;
        for (SqlReader row = executeQuery(listSql("SELECT quote([Id]) FROM [List] WHERE [ListOwnerId]=? AND {list} AND "
                                                  "([Id] IS NULL OR [Id]<=0) ORDER BY rowid"),
                                          owner, list);
             row.next();)
            ids.emplace_back(row.get<std::string_view>(0));
        return ids;
    });
}

StatusOr<std::vector<QorvSvProject::RowOfNoKey>> QorvSvProject::getRowsBeyondKeyDomain(const TableDefinition& table,
                                                                                       std::string_view column) const {
    // A text sorts after every number, so that the upper bound finds it too.
    const std::string sql =
        fmt::format("SELECT [Id], quote([{1}]) FROM [{0}] WHERE [{1}]<{2} OR [{1}]>{3} ORDER BY [Id]", table.name,
                    column, Domain::Key.least, Domain::Key.most);
    return guardStorage([&]() -> StatusOr<std::vector<RowOfNoKey>> {
        std::vector<RowOfNoKey> rows;
        for (SqlReader row = executeQuery(sql); row.next();)
            rows.push_back({row.get<RecordId>(0), std::string(row.get<std::string_view>(1))});
        return rows;
    });
}

StatusOr<std::vector<ListRowOfNoOwner>> QorvSvProject::getListRowsOfNoOwner(
    std::string_view list, std::span<const TableDefinition* const> owners) const {
    std::string sql = "SELECT quote([Id]), quote([ListOwnerId]) FROM [List] member WHERE {list}";
    // An owner that no key can be, or no value at all, is found by none of them.
    for (const TableDefinition* owner : owners)
        sql += fmt::format(" AND NOT EXISTS (SELECT 1 FROM [{}] WHERE [Id]=member.[ListOwnerId])", owner->name);
    return guardStorage([&]() -> StatusOr<std::vector<ListRowOfNoOwner>> {
        std::vector<ListRowOfNoOwner> rows;
        for (SqlReader row = executeQuery(listSql(sql + " ORDER BY rowid"), list); row.next();)
            rows.push_back({std::string(row.get<std::string_view>(0)), std::string(row.get<std::string_view>(1))});
        return rows;
    });
}

StatusOr<QorvSvIdList> QorvSvProject::getListIdsOwnedOnlyBy(std::string_view list, RecordId owner) const {
    return queryIds(*this,
                    listSql("SELECT [Id] FROM [List] own WHERE [ListOwnerId]=? AND {list} AND NOT EXISTS "
                            "(SELECT 1 FROM [List] other WHERE other.[Id]=own.[Id] AND {list} "
                            "AND other.rowid<>own.rowid) ORDER BY own.rowid"),
                    owner, list);
}

StatusOr<RecordId> QorvSvProject::getListOwnerOfId(std::string_view list, RecordId member) const {
    if (member == 0) return RecordId{0};
    return guardStorage([&]() -> StatusOr<RecordId> {
        const auto owner = queryValue<RecordId>(
            listSql("SELECT [ListOwnerId] FROM [List] WHERE [Id]=? AND {list} ORDER BY rowid"), member, list);
        if (!owner) return QorvSvStatus::FigureNotFound;
        return *owner;
    });
}

StatusOr<QorvSvIdList> QorvSvProject::getNestedFigureLists() const {
    return queryIds(*this,
                    listSql("SELECT [ListOwnerId] FROM [List] WHERE {list} GROUP BY [ListOwnerId] ORDER BY MIN([Id])"),
                    kNestedFigureList);
}

}  // namespace qorv
