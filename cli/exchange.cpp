/*
 * Runs an import so that it applies as a whole or not at all, and words what became of its
 * definitions. An outer transaction spans the caller's `import`; the returned status and the
 * handler's error count then decide between ending and aborting it.
 */
#include "cli/exchange.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cli/console.h"
#include "cli/failure.h"
#include "cli/session.h"
#include "surveytree/database_ref.h"

namespace qorv::cli {

void importPackage(Session& session, const Path& file, const QorvSvDxExtendedPropertiesEventHandler& handler,
                   const std::function<ExchangeStatus(QorvSvProject&)>& import, const std::uint64_t* refused) {
    // Called for its `Failure`, before the project is asked for.
    static_cast<void>(existingFile(file));
    QorvSvProject& project = session.projectForExchange();

    // The import's own transaction joins this one, so its definitions are not saved before its queries are stored.
    QorvSvSdxTransactionRef definitions(&project);
    // Aborts on every way out before `dismiss`, also when `import` itself throws.
    ScopeExit undo([&] { static_cast<void>(definitions.abort()); });
    // Drops a failure left by an earlier read, which would otherwise be taken for one of this
    // import.
    static_cast<void>(takeReadFailure());
    const ExchangeStatus status = import(project);
    // `refused` is a pointer because the count grows while the import runs, and it is read only
    // now. With 2 refused, 2 errors pass and 3 fail; without the pointer, one error is enough.
    if (failed(status) || handler.errors > (refused ? *refused : 0)) {
        std::error_code error;
        if (const std::optional<ReadFailure> failure = takeReadFailure();
            failure && std::filesystem::equivalent(failure->file, file, error))
            throw Failure("{}; nothing was changed", OwnText{readFailure(file, failure).what()});
        throw Failure("cannot import {}; nothing was changed", file.string());
    }
    // Dismissed before `end`, so that a failing `end` is reported by `check` without an abort
    // after it.
    undo.dismiss();
    check(definitions.end(), "save the property definitions");
}

std::string describeImportedDefinitions(const QorvSvDxExtendedPropertiesEventHandler& handler, std::uint64_t refused) {
    const std::pair<std::uint64_t, std::string_view> outcomes[] = {
        {handler.added, "added"},      {handler.updated, "updated"},  {handler.unchanged, "unchanged"},
        {handler.kept, "not updated"}, {handler.skipped, "left out"}, {refused, "refused"},
    };
    std::uint64_t total = 0;
    std::vector<std::string> parts;
    for (const auto& [count, outcome] : outcomes) {
        if (count == 0) continue;
        total += count;
        // The outcome serves as both singular and plural, since words such as "added" do not
        // change with the count.
        parts.push_back(counted(count, outcome, outcome));
    }
    if (total == 0) return "no property definitions";
    return fmt::format("{} ({})", counted(total, "property definition"), fmt::join(parts, ", "));
}

}  // namespace qorv::cli
