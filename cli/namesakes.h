#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "project/records.h"

// Another program may store two records of one name where this one keeps names apart. A command never picks one of
// them silently: it names each by its id and takes the one that `--id` gives.

namespace qorv::cli {

/// Of the records `ids` that the name `name` gives, ascending: the one that option `--id` of `arguments` names, or the
/// only one; 0 when there is none. A `Failure` when several have the name and no `--id` chooses, which names each by
/// its id and says what `howToChoose` makes, called only then; a `NotFound` when `--id` names none of them. `what` is
/// the kind: "point group".
RecordId chooseNamesake(const Arguments* arguments, std::string_view what, std::string_view name,
                        std::vector<RecordId> ids, const std::function<std::string()>& howToChoose);
/// As above, with advice that is the same for every name.
RecordId chooseNamesake(const Arguments* arguments, std::string_view what, std::string_view name,
                        std::vector<RecordId> ids, std::string_view howToChoose = "name one of them with --id ID");

/// The option that chooses among namesakes, for a command that names a record of `what`.
inline constexpr std::string_view kNamesakeIdHelp = "Of several of one name, the one with this id";

}  // namespace qorv::cli
