#pragma once

#include <memory>
#include <optional>

#include "base/files.h"
#include "base/scope.h"
#include "drawing/database.h"
#include "drawing/transaction.h"
#include "project/file_commit.h"
#include "project/prepare_for_writing.h"

namespace qorv {
class QorvSvProject;
}

namespace qorv::cli {

/// The drawing that a run works in; the host's working drawing while it exists. Whatever goes wrong throws a `Failure`.
///
/// It keeps step with its project (see "project/file_states.h"): a writer prepares it as it locks it, and its save
/// joins the run's `FileCommit`. One program at a time may write it, also while it does not exist yet.
class OpenDrawing : Pinned {
public:
    /// Without a file it starts empty, in `unit`, and gets one with its first change. It is read from where the last
    /// commit of the project in `projectFolder` (none when empty) left it. A `writer`, the project open for writing,
    /// locks it first and finishes what a stopped writer of that project left.
    OpenDrawing(Path file, HostUnit unit, const Path& projectFolder, QorvSvProject* writer);
    ~OpenDrawing();

    Database& database() { return *database_; }

    /// Locks the file for a command that may change it, unless it is locked, with what `project` left half done
    /// finished first. Fails when another program writes it, or has written it since it was read, or when another
    /// project that shares it has committed a change that has not yet taken its place.
    void lockForWriting(QorvSvProject* project);

    /// It is opened within a command; later ones say when they begin.
    void beginCommand();
    void keepCommand();
    /// No other command may follow.
    void undoCommand();
    /// Whether an undo left changes in memory that are never saved: the file holds what was kept.
    bool isAbandoned() const { return abandoned_; }

    /// Writes the file when the kept commands changed something: staged within the transaction of `project` when
    /// there is one that may be changed, else in its place at once. What settles it once written (see `FileCommit`;
    /// none for a file written in place), or nothing when nothing was written.
    std::optional<FileCommit::Settle> save(QorvSvProject* project);

private:
    /// Where the file to read lies, with the lock taken and what `project` left half done finished.
    Path settleForWriting(QorvSvProject& project);

    Path file_;
    Path projectFolder_;
    /// Of the file, or of its folder while it does not exist; none also while the project's lock covers it.
    WriterLock lock_;
    /// Of the file that was read; none for a new drawing.
    std::optional<FileStamp> readStamp_;
    std::unique_ptr<Database> database_;
    /// Only when the drawing holds changes of earlier commands; else undoing is not saving.
    std::optional<Transaction> command_;
    bool inCommand_ = true;
    bool abandoned_ = false;
};

}  // namespace qorv::cli
