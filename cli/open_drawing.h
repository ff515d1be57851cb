#pragma once

#include <memory>
#include <optional>

#include "base/files.h"
#include "base/scope.h"
#include "drawing/database.h"
#include "drawing/transaction.h"

namespace qorv::cli {

/// The drawing that a run works in; the host's working drawing while it exists. Whatever goes wrong throws a `Failure`.
class OpenDrawing : Pinned {
public:
    /// Without a file it starts empty, in `unit`, and gets one with its first change.
    OpenDrawing(Path file, HostUnit unit);
    ~OpenDrawing();

    Database& database() { return *database_; }

    /// It is opened within a command; later ones say when they begin.
    void beginCommand();
    void keepCommand();
    /// No other command may follow.
    void undoCommand();

    /// Writes the file when the kept commands changed something.
    void save();

private:
    Path file_;
    std::unique_ptr<Database> database_;
    /// Only when the drawing holds changes of earlier commands; else undoing is not saving.
    std::optional<Transaction> command_;
    bool inCommand_ = true;
    bool abandoned_ = false;
};

}  // namespace qorv::cli
