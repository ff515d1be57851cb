#pragma once

#include <optional>
#include <string>
#include <utility>

#include "base/files.h"
#include "base/scope.h"
#include "cli/own_files.h"
#include "drawing/transaction.h"
#include "project/file_commit.h"
#include "project/project.h"
#include "surveytree/database_ref.h"

namespace qorv::cli {

/// A project that exists in a folder and is not open yet. Whatever goes wrong throws a `Failure`.
class FoundProject : public QorvSvProject {
public:
    /// Fails unless the folder holds a database that can be read. `letBe` as `requireOrdinaryFiles` takes it.
    explicit FoundProject(const Path& folder, const FolderLetBe& letBe = {});

    /// Fails unless the project and its folder can be changed.
    void requireWritable() const;
    /// Fails unless `status`, the outcome of an open, is `Ok`.
    void checkOpened(QorvSvStatus status) const;
};

/// A project is called after its folder.
std::string projectNameOf(const Path& folder);

/// The folder that `folder`, one that the user names, leads to when it is a link: the project is that folder's, under
/// its name, which names the change log too. Else `folder` itself.
Path followedFolder(const Path& folder);

/// Fails, saying so, when the project in `folder` cannot be read until a command with write access to the folder has
/// finished what a stopped writer left.
void requireNoUnfinishedChange(const Path& folder);

/// Keeps other runs of the program from changing the project in `folder`. Fails when one of them is at it.
FileLock lockProject(const Path& folder);

/// Fails when a folder, or a link that leads nowhere, stands where the survey database of a project in `folder`
/// belongs: that is no project, but it is not a folder without one either.
void requireNothingWhereTheDatabaseBelongs(const Path& folder);

/// Why `folder`, which holds no survey database, is no folder without a project either: it holds the side file of one
/// whose database is gone, as a clause with what to do. Empty when it does not.
std::string sideFileWithoutDatabase(const Path& folder);

/// Whether `failure`, why a lock was not taken, says that the file system cannot hold such a lock at all, as a network
/// folder may not: there a second writer could not be kept out.
bool cannotHoldLocks(const std::error_code& failure);

/// The project that a run works in, with the one transaction that all its commands share. What has not been saved when
/// it is destroyed is not kept.
class OpenProject : Pinned {
public:
    enum class Access { Read, Write };

    /// `letBe` as `requireOrdinaryFiles` takes it.
    OpenProject(const Path& folder, Access access, const FolderLetBe& letBe = {});
    ~OpenProject();

    QorvSvProject& project() { return project_; }
    Access access() const { return access_; }

    /// Starts the savepoint of a command, unless it has one.
    void beginCommand();
    void keepCommand();
    /// Undoes the command in both databases. What it left in memory is never written: no other command may follow.
    void undoCommand();

    /// Takes the side database out of the transaction until the next command, for one that runs its own there.
    /// Nothing may have been changed yet.
    void releaseSideDatabase();

    /// Makes the kept commands permanent, with the files that joined `files` and the side file, and closes the project.
    void saveAndClose(FileCommit& files);
    /// The project's lock, for a caller that goes on changing the project's files once it is closed; nothing for a
    /// reader. The project stays locked for as long as the caller keeps it.
    std::optional<FileLock> takeLock() { return std::exchange(lock_, std::nullopt); }

private:
    void stageSideFile();

    Access access_;
    std::optional<FileLock> lock_;
    FoundProject project_;
    std::optional<SqlTransaction> run_;
    std::optional<SqlTransaction> command_;
    std::optional<QorvSvSdxTransactionRef> sideRun_;
    /// Only when the side database holds edits of earlier commands; else undoing is dropping all.
    std::optional<Transaction> sideCommand_;
    bool undone_ = false;
};

}  // namespace qorv::cli
