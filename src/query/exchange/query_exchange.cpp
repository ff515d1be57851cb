/*
 * Writes queries with the property definitions they use to a package file, and brings such files
 * back into a project. Writing collects the attribute ids, finds their definitions and fills the
 * document through a callback. Reading loads everything into a `PackageImport` before the project
 * is changed; definitions are then applied, and on import the queries are stored one by one. The
 * handler's answers steer each choice: an empty answer becomes a thrown `Action` that unwinds the
 * exchange, and other answers skip, rename or go on. The handler also carries the counts of errors
 * and imported queries.
 */
#include "query/exchange/query_exchange.h"

#include <algorithm>

#include "base/messages.h"
#include "base/text.h"
#include "project/project.h"
#include "query/exchange/query_elements.h"
#include "texts/queries.h"

namespace qorv {
namespace {

using SvDx::Action;
using SvDx::DxContext;
using SvDx::Severity;
using SvDx::unlessCancelled;
using Collection = QorvSvDxQssHighLevelQueryCollection;
using Definitions = QorvSvDxExtendedPropertiesDocument;
using Document = QorvSvDxQssHighLevelQueryDocument;
using Handler = QorvSvDxQssHighLevelQueryEventHandler;
using Query = QorvQssHighLevelQuery;

/// Each once, in the order of first use.
QorULongList usedAttributeIds(QorvQssHighLevelQueryList& queries, Handler& handler) {
    // Queries using 7, 3 and then 3, 9 give 7, 3, 9. The linear search keeps the order of first
    // use, which sorting would lose.
    QorULongList all;
    for (Query& query : queries) {
        QorULongList ids;
        // A failure is counted but does not end the export; the ids that were delivered are still
        // used.
        if (failed(query.getExtendedAttributeIds(ids))) ++handler.errors;
        for (const AttributeId id : ids)
            if (std::ranges::count(all, id) == 0) all.push_back(id);
    }
    return all;
}

/// One package on its way into a project.
class PackageImport {
public:
    // Holds references to the project and the handler, so both must outlive this object. The order
    // of calls is `read`, then `applyDefinitions`, then `followFileTitle` and `store`, as the
    // later steps use what `read` filled in.
    PackageImport(QorvSvProject& project, const Path& path, Handler& handler)
        : project_(project), path_(path), handler_(handler) {}

    // Holds defaults until `read` has run.
    const QorvSvDxPackageData& package() const { return headers_.package; }

    bool read(QorvQssHighLevelQueryList& queries) {
        // Needed because a package without a query collection leaves the list untouched, and old
        // entries would then pass for queries of this file.
        queries.clear();
        const auto dispatch = [&](const DxContext& root) {
            return Document::dispatchPackageElement(root, &project_, headers_, definitions_, queries);
        };
        if (!readPackageFile(path_, &handler_, dispatch)) return false;
        for (Query& query : queries) query.attachFile(path_);
        // By default the answer is `actCancel`, whose value 0 makes it empty, so a file without
        // queries ends the exchange here. With another answer the read succeeds with an empty
        // list.
        if (queries.empty()) unlessCancelled(handler_.onNoQuery(path_, package()));
        return true;
    }

    bool applyDefinitions() {
        return static_cast<bool>(Definitions::applyImportedDefinitions(project_, definitions_, handler_));
    }

    /// Copying a query file under another name is how a user makes another query of it.
    void followFileTitle(Query& query) {
        const std::string title = fileTitleOf(path_.string());
        // Both titles lose folder and extension, so moving the file or changing the case of its
        // name does not count as renaming. A file written as "Wells.xml" and now called "Wells
        // North.xml" does: by default its query becomes "Wells North" with a new id.
        if (equalsNoCase(title, fileTitleOf(package().originalPath))) return;
        const SvDx::Answer answer =
            unlessCancelled(handler_.onQueryFileTitleChanged(package(), query.getName(), path_));
        // An answer with neither flag, such as `actImport`, keeps both the name and the id from
        // the package.
        if (!answer.hasAny({Action::actImportAsNew, Action::actRename})) return;

        const std::string formerName = query.getName();
        // A title that is refused as a name is undone by putting the former name back; the import
        // goes on either way.
        if (failed(query.setName(title))) static_cast<void>(query.setName(formerName));
        // Without a new id, the query could still be matched with the stored one that it was
        // copied from.
        if (answer.has(Action::actImportAsNew)) static_cast<void>(query.setExternalId(Guid::generate()));
        query.attachFile(path_);
    }

    void store(Query& query) {
        const RecordId namesake = QorvQssQueryHelpers::findStoredQueryByName(&project_, query.getName());
        // Zero means that no stored query has the name. A namesake equal to the query's own stored
        // id is the query itself: with stored id 12, a namesake 12 is no conflict but 15 is.
        const bool nameIsTaken = namesake != 0 && namesake != query.getStoredId();
        // Comes before the question about an existing query, so that the handler there sees the
        // name that a rename has given.
        if (nameIsTaken && skips(handler_.onQueryNameConflict(project_, package(), query))) return;
        if (query.getRecord() && skips(handler_.onQueryExists(package(), query))) return;

        if (succeeded(query.saveToProject(&project_))) {
            ++handler_.importedQueries;
            handler_.onQueryImported(project_, package(), query);
        } else {
            ++handler_.errors;
            // The answer matters only if it cancels; otherwise the caller goes on to the next
            // query.
            unlessCancelled(handler_.onQueryFailed(project_, package(), query));
        }
    }

private:
    // The check for cancelling comes first, since an empty answer has no `actSkip` and would
    // otherwise count as consent to store.
    static bool skips(SvDx::Answer answer) { return unlessCancelled(answer).has(Action::actSkip); }

    QorvSvProject& project_;
    Path path_;
    Handler& handler_;
    PackageHeaders headers_;
    QorvSvAttributeDefinitions definitions_;
};

}  // namespace

SvDx::Answer Handler::onQueryNameConflict(QorvSvProject& project, const Package&, Query& query) {
    // Works on the caller's query, so `store` goes on to save it under the unique name. The
    // returned answer has no `actSkip` by default.
    if (answerNameConflict.has(Action::actRename))
        static_cast<void>(query.setName(QorvQssQueryHelpers::makeUniqueQueryName(&project, query.getName())));
    return answerNameConflict;
}

SvDx::Answer Handler::onQueryFailed(QorvSvProject&, const Package&, const Query& query) {
    reportMessage(MessageLevel::Error, loadText(Text::ExchangeCaption),
                  format(Text::QueryNotImported, quoteForMessage(query.getName()), query.getPath().string()));
    return answerQueryFailed;
}

SvDx::Answer Handler::onSeveralQueries(const Package&, const QorvQssHighLevelQueryList& queries, Query& query) {
    // The caller has already put the first query there; an override may choose another from the
    // list.
    if (answerSeveral.has(Action::actContinue) && !queries.empty()) query = queries.front();
    return answerSeveral;
}

ExchangeStatus Document::writeQueryPackageFile(QorvSvProject* project, const Path& path,
                                               QorvQssHighLevelQueryList& queries, Handler& handler) {
    return writeQueryPackageFile(project, FileTarget::find(QorvSvXercesDomDxDocument::fileOf(path)), queries, handler);
}

ExchangeStatus Document::writeQueryPackageFile(QorvSvProject* project, const FileTarget& file,
                                               QorvQssHighLevelQueryList& queries, Handler& handler) {
    return handler.run(Severity::Error, [&] {
        // The project is dereferenced below, so null must be turned away first.
        if (!project || file.named().empty()) return ExchangeStatus::Failed;
        const auto definitions = findDefinitions(*project, usedAttributeIds(queries, handler));
        const auto write = [&](const DxContext& root, const PackageHeaders& headers) {
            // The dereference is sound only because the condition below tests `definitions` before
            // this callback can run.
            return Document::writePackageElements(root, headers, *definitions, queries);
        };
        if (!definitions || !writePackageFile(*project, file, handler, write)) return ExchangeStatus::Failed;

        // Reached after a successful save, so a failed export leaves the path and source of the
        // queries alone.
        for (Query& query : queries) {
            query.setPath(file.named());
            query.setSource(QuerySource::File);
        }
        return ExchangeStatus::Done;
    });
}

ExchangeStatus Document::readQueryPackageFile(QorvSvProject* project, const Path& path, Query& query,
                                              Handler& handler) {
    handler.importedQueries = 0;
    return handler.run(Severity::Warning, [&] {
        if (!project) return ExchangeStatus::ReadFailed;
        PackageImport file(*project, path, handler);
        QorvQssHighLevelQueryList queries;
        if (!file.read(queries)) return ExchangeStatus::ReadFailed;

        // The list can be empty here if the handler chose to go on without a query; the caller
        // then gets a blank one.
        query = queries.empty() ? Query() : queries.front();
        if (queries.size() > 1) unlessCancelled(handler.onSeveralQueries(file.package(), queries, query));
        // A project that is not writable gives `Done` without any definitions being applied. For a
        // writable one, definitions that were not applied give `Cancelled`.
        return !project->isWritable() || file.applyDefinitions() ? ExchangeStatus::Done : ExchangeStatus::Cancelled;
    });
}

ExchangeStatus Document::ImportSurveyQueries(QorvSvProject* project, const Path& path,
                                             QorvQssHighLevelQueryList& queries, Handler& handler) {
    handler.importedQueries = 0;
    return handler.run(Severity::Warning, [&] {
        if (!project || !project->isWritable()) return ExchangeStatus::ReadFailed;
        PackageImport file(*project, path, handler);
        // If the definitions are not applied, no query is stored, so none arrives without the
        // properties it uses.
        if (!file.read(queries) || !file.applyDefinitions()) return ExchangeStatus::ReadFailed;

        // One file title can name one query, so a package with several keeps the names it carries.
        if (queries.size() == 1) file.followFileTitle(queries.front());
        for (Query& query : queries) file.store(query);
        return ExchangeStatus::Done;
    });
}

std::optional<QorvQssMetaQuery> Document::readFileEntry(const Path& path) {
    PackageHeaders headers;
    QorvSvAttributeDefinitions definitions;
    QorvQssHighLevelQueryList queries;
    const auto dispatch = [&](const DxContext& root) {
        return dispatchPackageElement(root, nullptr, headers, definitions, queries);
    };
    // With no handler there is nobody to cancel, and a thrown `DxException` just ends the reading.
    // The result is ignored because the list alone decides.
    SvDx::DxEventSource(nullptr).attempt(Severity::Warning, [&] { readPackageFile(path, nullptr, dispatch); });
    if (queries.empty()) return std::nullopt;

    const Query& first = queries.front();
    return QorvQssMetaQuery{.name = first.getName(),
                            .description = first.getDescription(),
                            .externalId = first.getExternalId(),
                            .path = path};
}

bool Document::writePackageElements(const DxContext& root, const PackageHeaders& headers,
                                    const QorvSvAttributeDefinitions& definitions, QorvQssHighLevelQueryList& queries) {
    root.expectName(kPackageElement);
    // An empty list is turned away before anything is written to the root.
    if (queries.empty() || !Definitions::writeDefinitionsPackage(root, headers, definitions)) return false;
    countAsWritten(root, Collection::write(root.createChild(Collection::kElementName), queries));
    return true;
}

// Definitions come first, and a failure there leaves the queries unread. A package without a query
// collection still gives true and does not touch `queries`.
bool Document::dispatchPackageElement(const DxContext& root, QorvSvProject* project, PackageHeaders& headers,
                                      QorvSvAttributeDefinitions& definitions, QorvQssHighLevelQueryList& queries) {
    if (!Definitions::readDefinitionsPackage(root, headers, definitions)) return false;
    if (const auto collection = root.child(Collection::kElementName)) Collection::read(*collection, project, queries);
    return true;
}

}  // namespace qorv
