#include "cli/exchange.h"

#include "cli/failure.h"
#include "cli/session.h"
#include "surveytree/database_ref.h"

namespace qorv::cli {

void importPackage(Session& session, const Path& file, const QorvSvDxExtendedPropertiesEventHandler& handler,
                   const std::function<ExchangeStatus(QorvSvProject&)>& import, const std::uint64_t* refused) {
    static_cast<void>(existingFile(file));
    QorvSvProject& project = session.projectForExchange();

    // The import's own transaction joins this one, so its definitions are not saved before its queries are stored.
    QorvSvSdxTransactionRef definitions(&project);
    ScopeExit undo([&] { static_cast<void>(definitions.abort()); });
    const ExchangeStatus status = import(project);
    if (failed(status) || handler.errors > (refused ? *refused : 0))
        throw Failure("cannot import {}; nothing was changed", file.string());
    undo.dismiss();
    check(definitions.end(), "save the property definitions");
}

}  // namespace qorv::cli
