/*
 * Lists, creates, copies and deletes stored queries, lists query files, and finds free names.
 * Creating, copying and deleting work on the current project and begin with `checkWritable`; the
 * first two end in `storeUnderName`. Name lookups go through `readStoredQueryNames`, which reads
 * the table again at each call. The id of the current query is kept here as one value shared by
 * all callers.
 */
#include "query/query_helpers.h"

#include <set>

#include "base/text.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "query/exchange/query_exchange.h"
#include "query/high_level_query.h"
#include "query/meta_query.h"
#include "settings/user_settings.h"
#include "texts/queries.h"

namespace qorv::QorvQssQueryHelpers {
namespace {

// `getCurrentQueryExtId` hands out a reference to this variable, so a caller that holds on to it
// sees later changes; copy the id to keep it.
Guid currentQueryExtId;

QueryStatus checkWritable(const QorvSvProject* project) {
    if (!project) return QueryStatus::ProjectNotOpen;
    return project->acceptsChanges() ? QueryStatus::Ok : QueryStatus::NotWritable;
}

QueryStatus storeUnderName(QorvQssHighLevelQuery& query, std::string_view name) {
    // A refused name stops the save. Either failure is reported as `Failed`, whatever the inner
    // status was.
    return succeeded(query.setName(name)) && succeeded(query.saveToProject()) ? QueryStatus::Ok : QueryStatus::Failed;
}

std::string firstFreeName(const QorvSvProject* project, std::string name, const auto& numberedName) {
    std::set<std::string, LessNoCase> taken;
    for (const StoredQueryName& stored : readStoredQueryNames(project)) taken.insert(stored.name);
    // With "new query" and "New Query (1)" taken, "New Query" is refused because case is ignored,
    // number 1 is refused too, and number 2 gives "New Query (2)". The loop ends only if
    // `numberedName` gives a different text for each number.
    for (int number = 1; taken.contains(name); ++number) name = numberedName(number);
    return name;
}

}  // namespace

std::string_view queryFileExtension(WithDot withDot) {
    return withDot == WithDot::Yes ? ".qml" : "qml";
}

QueryStatus scanQueryFolder(Path folder, QorvQssMetaQueryMap& entries) {
    entries.clear();
    if (folder.empty()) {
        const QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
        // The survey content folder is used only when no project is current. A project whose own
        // folder is empty leads to `NoFolder` below.
        folder = project ? project->getFolder() : QorvSvUserSettings::getSurveyContentFolder();
    }
    if (folder.empty()) return QueryStatus::NoFolder;

    for (const Path& file : listFiles(folder, queryFileExtension())) {
        // Entries are keyed by external id and the first one stays, so each unreadable file needs
        // an id of its own; with a shared null id only one of them would be listed.
        entries.add(QorvSvDxQssHighLevelQueryDocument::readFileEntry(file).value_or(
            QorvQssMetaQuery{.externalId = Guid::generate(), .path = file}));
    }
    return QueryStatus::Ok;
}

QueryStatus listStoredQueries(QorvSvProject* project, QorvQssMetaQueryMap& entries) {
    // Cleared before the checks, so that a failure leaves an empty list and not the entries of an
    // earlier call.
    entries.clear();
    if (!project || !project->isOpen()) return QueryStatus::ProjectNotOpen;
    const auto [status, ids] = project->getMetaQueryIds();
    if (failed(status)) return QueryStatus::DatabaseError;

    for (const RecordId id : ids) {
        // An id whose record cannot be fetched is left out, and the status is still `Ok`.
        if (const Ref<QorvSvMetaQuery> record = project->getMetaQueryCache().getObject(id)) {
            entries.add({.name = record->getName(),
                         .description = record->getDescription(),
                         .externalId = record->getExtId(),
                         .storedId = id,
                         .projectGuid = project->getProjectGuid()});
        }
    }
    return QueryStatus::Ok;
}

QueryStatus listStoredQueriesOfCurrentProject(QorvQssMetaQueryMap& entries) {
    return listStoredQueries(QorvSvProjectCol::getCurrentProject(), entries);
}

QueryStatus createStoredQuery(Guid& externalId) {
    const QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    if (const QueryStatus status = checkWritable(project); failed(status)) return status;
    QorvQssHighLevelQuery query;
    // Filled before the query is stored, so the caller must go by the status and not by the id to
    // know whether the query exists.
    externalId = query.getExternalId();
    return storeUnderName(query, makeNewQueryName(project));
}

QueryStatus copyStoredQuery(const Guid& source, Guid& copy) {
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    if (const QueryStatus status = checkWritable(project); failed(status)) return status;
    const Ref<QorvSvMetaQuery> record = QorvSvMetaQuery::fetch(project, source);
    if (!record) return QueryStatus::NotFound;
    // The length is checked before the XML is fetched, so that an empty or overlong text is never
    // handed to the parser.
    if (record->getXmlLength() == 0) return QueryStatus::NoContent;
    if (!isWithinXmlLengthLimit(record->getXmlLength())) return QueryStatus::TooLong;

    QorvQssHighLevelQuery query;
    copy = Guid::generate();
    // The new id is set after parsing, so that nothing in the parsed text can replace it.
    if (failed(query.parseBuffer(record->getMetaQueryXML())) || failed(query.setExternalId(copy)))
        return QueryStatus::Failed;
    return storeUnderName(query, makeUniqueQueryName(project, record->getName()));
}

QueryStatus deleteStoredQuery(const Guid& externalId) {
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    if (const QueryStatus status = checkWritable(project); failed(status)) return status;
    const Ref<QorvSvMetaQuery> record = QorvSvMetaQuery::fetch(project, externalId);
    if (!record) return QueryStatus::NotFound;
    return succeeded(record->deleteRecord()) ? QueryStatus::Ok : QueryStatus::Failed;
}

const Guid& getCurrentQueryExtId() {
    return currentQueryExtId;
}

void setCurrentQueryExtId(const Guid& externalId) {
    currentQueryExtId = externalId;
}

std::vector<StoredQueryName> readStoredQueryNames(const QorvSvProject* project) {
    if (!project || !project->isOpen()) return {};
    const auto read = [&]() -> StatusOr<std::vector<StoredQueryName>> {
        std::vector<StoredQueryName> names;
        for (SqlReader row = project->executeQuery("SELECT [Name],[Id] FROM [MetaQuery] ORDER BY [Id]"); row.next();)
            names.push_back({row.get<std::string>(0), row.get<RecordId>(1)});
        return names;
    };
    // Only the value is passed on, so callers get no status from a read that failed.
    return guardStorage(read).value;
}

RecordId findStoredQueryByName(const QorvSvProject* project, std::string_view name) {
    for (const StoredQueryName& stored : readStoredQueryNames(project))
        if (equalsNoCase(stored.name, trim(name))) return stored.storedId;
    return 0;
}

std::string makeNewQueryName(const QorvSvProject* project) {
    return firstFreeName(project, loadText(Text::NewQueryName),
                         [](int number) { return format(Text::NumberedNewQueryName, number); });
}

std::string makeUniqueQueryName(const QorvSvProject* project, std::string_view baseName) {
    return firstFreeName(project, format(Text::QueryCopyName, baseName),
                         [&](int number) { return format(Text::NumberedQueryCopyName, baseName, number); });
}

}  // namespace qorv::QorvQssQueryHelpers
