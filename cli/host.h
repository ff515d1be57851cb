#pragma once

#include <optional>
#include <string>

#include "base/files.h"
#include "base/scope.h"

namespace qorv {
class Database;
}

namespace qorv::cli {

/// Plays the CAD host: the module is loaded and started, with its hooks set, for as long as this exists.
class Host : Pinned {
public:
    Host();
    ~Host();

    /// Makes `drawing` the working drawing, and tells the module that it has been loaded.
    static void makeWorkingDrawing(Database& drawing);

    /// Why the last project's side database could not be read, or nothing; then nothing until it is read again.
    struct SideDatabaseProblem {
        std::string reason;
        /// Where its file was not read at all.
        std::optional<ReadFailure> unread;
    };
    static SideDatabaseProblem takeSideDatabaseProblem();
};

}  // namespace qorv::cli
