/*
 * Settles which record is meant when several share a name: by the --id given, by there being just
 * one, or by a failure that lists the ids to choose from.
 */
#include "cli/namesakes.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "base/numbers.h"
#include "cli/failure.h"

namespace qorv::cli {

RecordId chooseNamesake(const Arguments* arguments, std::string_view what, std::string_view name,
                        std::vector<RecordId> ids, const std::function<std::string()>& howToChoose) {
    std::ranges::sort(ids);
    if (arguments && arguments->has("--id")) {
        const std::string& typed = arguments->text("--id");
        // Text that is no number becomes 0, which is refused like an id of another name.
        const RecordId id = parseInteger<RecordId>(typed).value_or(0);
        if (id == 0 || std::ranges::find(ids, id) == ids.end())
            throw NotFound("there is no {} {} with the id {}", what, quoteForMessage(name), quoteForMessage(typed));
        return id;
    }
    // No ids at all gives 0, which the caller has to tell from a real id.
    if (ids.size() < 2) return ids.empty() ? 0 : ids.front();
    // "entity" becomes "entities", "prefix" becomes "prefixes" and "figure" becomes "figures".
    const std::string plural = what.ends_with('y') ? fmt::format("{}ies", what.substr(0, what.size() - 1))
                               : what.ends_with('x') || what.ends_with('s') ? fmt::format("{}es", what)
                                                                            : fmt::format("{}s", what);
    const RecordId last = ids.back();
    // The last id is split off to follow "and": 3, 7 and 12 leave two in the list, so the count
    // adds one.
    ids.pop_back();
    throw Failure("the name {} is that of {} {}, with the ids {} and {}; {}", quoteForMessage(name), ids.size() + 1,
                  plural, fmt::join(ids, ", "), last, howToChoose());
}

RecordId chooseNamesake(const Arguments* arguments, std::string_view what, std::string_view name,
                        std::vector<RecordId> ids, std::string_view howToChoose) {
    return chooseNamesake(arguments, what, name, std::move(ids), [howToChoose] { return std::string(howToChoose); });
}

}  // namespace qorv::cli
