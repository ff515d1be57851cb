#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/files.h"
#include "surveytree/database_ref.h"

namespace qorv {

class QorvSvProjectSdxSchemaToDwgMap;
class SqlConnection;

/// A project's "Survey.sdxx", the drawing database of its extended properties, with the handles into it. The host
/// creates, reads and saves it through the hooks of `QorvSvProject`. A writer's open prepares the file; a save stages
/// it (see "project/file_states.h"), and it settles with the run's `FileCommit` when that takes it along
/// (`takeStaged`), else as the work that it was saved in ends; a save outside any work commits and settles at once.
class SideDatabase : Pinned {
public:
    explicit SideDatabase(QorvSvProject& project);
    /// Saves nothing.
    ~SideDatabase();

    QorvSvProject& project() const { return project_; }
    QorvSvSdxDatabaseRefTracker& tracker() { return tracker_; }
    std::weak_ptr<QorvSvProjectSdxSchemaToDwgMap>& drawingAttributeMap() { return drawingAttributeMap_; }

    /// Null while it is closed.
    Database* database() const { return database_.get(); }
    QorvSvStatus status() const { return database_ ? QorvSvStatus::Ok : QorvSvStatus::SdxUnavailable; }
    bool isReadOnly() const { return readOnly_; }
    /// Since it was opened. A file that cannot be examined has not.
    bool hasFileChanged() const;

    // See the project's operations of like names.

    QorvSvStatus open();
    QorvSvStatus save();
    /// What settles the files that saves staged within the open work (`StagedFile::settle`), which then no longer
    /// settle with it; none when there are none.
    std::function<void()> takeStaged();
    QorvSvStatus close();
    QorvSvStatus endOwnTransaction();
    QorvSvStatus restartOwnTransaction();
    bool hasOwnTransaction() const { return transaction_ != nullptr; }

private:
    QorvSvStatus create();
    QorvSvStatus read(const Path& file);
    QorvSvStatus stage();
    std::optional<Path> settleStagedFiles() const;
    void discard();

    QorvSvProject& project_;
    Path path_;
    std::optional<FileStamp> stampWhenOpened_;
    bool readOnly_ = false;
    std::unique_ptr<Database> database_;
    QorvSvSdxDatabaseRefTracker tracker_{*this};
    std::unique_ptr<QorvSvSdxTransactionRef> transaction_;
    std::weak_ptr<QorvSvProjectSdxSchemaToDwgMap> drawingAttributeMap_;
    /// Saved within the open work, in the order of the saves, and not yet settled.
    std::shared_ptr<std::vector<Path>> staged_ = std::make_shared<std::vector<Path>>();
};

/// The create, read and save hooks are all set.
bool hasSdxDatabaseHooks();

/// The files that saves of `sdxFile` have left beside it, to take its place once the survey database has committed.
std::vector<Path> stagedSdxFiles(const Path& sdxFile);
/// The side file that belongs to the survey database of `connection`: the staged file that its last commit names, while
/// that has not been moved into place yet, else `sdxFile`. Nothing when the survey database could not tell.
std::optional<Path> committedSdxFile(SqlConnection& connection, const Path& sdxFile);

}  // namespace qorv
