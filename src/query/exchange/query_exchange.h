#pragma once

#include "query/exchange/definition_exchange.h"
#include "query/high_level_query.h"
#include "query/query_helpers.h"

namespace qorv {

/// Decides what becomes of each imported query. As it is constructed, a query replaces the stored one of the same id
/// and takes a copy's name when another has its own; one from a renamed file is a new query, named after the file.
class QorvSvDxQssHighLevelQueryEventHandler : public QorvSvDxExtendedPropertiesEventHandler {
public:
    using Query = QorvQssHighLevelQuery;
    using Package = QorvSvDxPackageData;

    /// No exchange asks for it.
    virtual SvDx::Answer reservedAnswer() { return answerReserved; }
    /// The project stores a query of this id. `actSkip` keeps that one.
    virtual SvDx::Answer onQueryExists(const Package&, const Query&) { return answerExists; }
    /// The file of a single query was renamed. `actRename` names the query after it; `actImportAsNew` also changes its
    /// id.
    virtual SvDx::Answer onQueryFileTitleChanged(const Package&, std::string_view /*name*/, const Path&) {
        return answerFileTitleChanged;
    }
    /// Another query has the name. Renames this one when the answer has `actRename`; `actSkip` leaves it out.
    virtual SvDx::Answer onQueryNameConflict(QorvSvProject& project, const Package& package, Query& query);
    virtual void onQueryImported(QorvSvProject&, const Package&, const Query&) {}
    /// Reports the failure as a message.
    virtual SvDx::Answer onQueryFailed(QorvSvProject& project, const Package& package, const Query& query);
    /// One query was asked for. Makes `query` the first when the answer has `actContinue`.
    virtual SvDx::Answer onSeveralQueries(const Package& package, const QorvQssHighLevelQueryList& queries,
                                          Query& query);
    virtual SvDx::Answer onNoQuery(const Path&, const Package&) { return answerNone; }

    SvDx::Answer answerReserved = SvDx::Action::actImport;
    SvDx::Answer answerExists = SvDx::Action::actImport;
    SvDx::Answer answerFileTitleChanged = SvDx::Action::actImportAsNew;
    SvDx::Answer answerNameConflict = SvDx::Action::actRename;
    SvDx::Answer answerQueryFailed = SvDx::Action::actContinue;
    SvDx::Answer answerSeveral = SvDx::Action::actContinue;
    SvDx::Answer answerNone = SvDx::Action::actCancel;

    std::uint64_t importedQueries = 0;
};

/// Packages of queries, which carry the definitions of the extended properties that the queries use.
struct QorvSvDxQssHighLevelQueryDocument {
    using Handler = QorvSvDxQssHighLevelQueryEventHandler;

    /// To the package file of `path` (`QorvSvXercesDomDxDocument::fileOf`).
    static ExchangeStatus writeQueryPackageFile(QorvSvProject* project, const Path& path,
                                                QorvQssHighLevelQueryList& queries, Handler& handler);
    /// Likewise, to the file that was found; the queries and the package name it as it was given.
    static ExchangeStatus writeQueryPackageFile(QorvSvProject* project, const FileTarget& file,
                                                QorvQssHighLevelQueryList& queries, Handler& handler);

    /// Reads one query without storing it. A writable project gets the file's definitions.
    static ExchangeStatus readQueryPackageFile(QorvSvProject* project, const Path& path, QorvQssHighLevelQuery& query,
                                               Handler& handler);

    /// Stores the definitions and then the queries, once the whole file is read. `queries` gets all that were read.
    /// Cancelling at a query keeps what was stored before it, unless the caller holds transactions on both databases.
    static ExchangeStatus ImportSurveyQueries(QorvSvProject* project, const Path& path,
                                              QorvQssHighLevelQueryList& queries, Handler& handler);

    /// Describes the file's first query without a project and without a message. Nothing when it has none.
    static std::optional<QorvQssMetaQuery> readFileEntry(const Path& path);

    static bool writePackageElements(const SvDx::DxContext& root, const PackageHeaders& headers,
                                     const QorvSvAttributeDefinitions& definitions, QorvQssHighLevelQueryList& queries);
    static bool dispatchPackageElement(const SvDx::DxContext& root, QorvSvProject* project, PackageHeaders& headers,
                                       QorvSvAttributeDefinitions& definitions, QorvQssHighLevelQueryList& queries);
};

}  // namespace qorv
