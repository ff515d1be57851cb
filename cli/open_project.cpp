#include "cli/open_project.h"

#include "app/services.h"
#include "base/text.h"
#include "cli/failure.h"
#include "cli/hints.h"
#include "cli/host.h"
#include "cli/own_files.h"
#include "drawing/database.h"
#include "project/folder_changes.h"
#include "project/project_files.h"
#include "project/side_database.h"
#include "project/storage_guard.h"

namespace qorv::cli {
namespace {

void requireFolder(const Path& folder) {
    if (fileExists(folder)) {
        const std::string example =
            folder.has_parent_path() ? fmt::format(", such as {}", folder.parent_path().string()) : "";
        throw Failure("{} is a file; -C names the folder of a project{}", folder.string(), example);
    }
    if (!folderExists(folder))
        throw Failure("there is no folder {}; {} makes a project", folder.string(),
                      commandLineIn(std::nullopt, withShellWords("project create {}", folder.string())));
}

[[noreturn]] void failInUse(const Path& folder) {
    throw Failure("the project {} is in use by another program; try again when that has finished",
                  projectNameOf(folder));
}

/// The state of the database in `folder`, which must have one.
QorvSvProjectState detectState(const Path& folder, const FolderLetBe& letBe) {
    requireFolder(folder);
    if (const auto files = detectProjectDatabase(folder)) {
        requireOrdinaryFiles(folder, *files, letBe);
        return files->state;
    }
    if (fileExists(buildProjectFilePaths(folder, QorvSvProjectState::LegacySdb).database))
        return QorvSvProjectState::LegacySdb;
    requireNothingWhereTheDatabaseBelongs(folder);
    std::error_code unknown;
    const Path real = std::filesystem::canonical(folder, unknown);
    const std::string shown = (unknown ? folder : real).string();
    if (const std::string remains = sideFileWithoutDatabase(folder); !remains.empty())
        throw Failure("there is no project in {}: {}", shown, remains);
    throw Failure("there is no project in {}; name one with -C, or make one with {}", shown,
                  commandLineIn(std::nullopt, withShellWords("project create {}", shown)));
}

bool hasUnsavedProperties(const QorvSvProject& project) {
    return project.sdxDatabase() && project.sdxDatabase()->isModified();
}

}  // namespace

std::string projectNameOf(const Path& folder) {
    return plainFolderPath(std::filesystem::absolute(folder)).filename().string();
}

Path followedFolder(const Path& folder) {
    std::error_code error;
    const Path real =
        isLink(folder) && fileKind(folder) == FileKind::Folder ? std::filesystem::canonical(folder, error) : folder;
    return error ? folder : real;
}

void requireNoUnfinishedChange(const Path& folder) {
    const std::optional<ProjectFiles> files = detectProjectDatabase(folder);
    if (!files || !hasUnfinishedChange(findIgnoringCase(files->database))) return;
    throw Failure(
        "an unfinished change of another run, which was stopped while it saved, waits in the project {}, and this user "
        "may not write in {} to finish it; any command run with write access to the folder finishes it, and the "
        "project can then be read as it was last committed",
        projectNameOf(folder), std::filesystem::absolute(folder).string());
}

FileLock lockProject(const Path& folder) {
    requireFolder(folder);
    std::error_code failure;
    std::optional<FileLock> lock = FileLock::tryLock(folder, &failure);
    // Only a lock that another program holds means that the project is in use.
    if (!lock && cannotHoldLocks(failure))
        throw Failure(
            "cannot change the project {}: its folder {} cannot be locked against a second writer ({}); copy the "
            "project to a folder of this computer to change it",
            projectNameOf(folder), folder.string(), toLower(failure.message()));
    if (!lock && failure)
        throw Failure("cannot open the project {}: its folder {} could not be opened ({})", projectNameOf(folder),
                      folder.string(), toLower(failure.message()));
    if (!lock) failInUse(folder);
    return *std::move(lock);
}

void requireNothingWhereTheDatabaseBelongs(const Path& folder) {
    for (const QorvSvProjectState state : {QorvSvProjectState::Found, QorvSvProjectState::LegacySdbx})
        if (const ProjectFiles files = buildProjectFilePaths(folder, state);
            folderExists(findIgnoringCase(files.database)) || isLink(findIgnoringCase(files.database)))
            requireOrdinaryFiles(folder, files);
}

std::string sideFileWithoutDatabase(const Path& folder) {
    const Path side = findIgnoringCase(folder / kSdxFileName);
    if (!pathExists(side) && !isLink(side)) return {};
    return fmt::format(
        "it holds {}, the side file of a project whose survey database {} is gone, with the properties of its records; "
        "put the database back from a backup, or remove what is left with {}",
        side.filename().string(), kDatabaseFileName, commandToTypeIn(folder, "project delete --yes"));
}

bool cannotHoldLocks(const std::error_code& failure) {
    return failure == std::errc::no_lock_available || failure == std::errc::bad_file_descriptor ||
           failure == std::errc::operation_not_supported;
}

FoundProject::FoundProject(const Path& folder, const FolderLetBe& letBe)
    : QorvSvProject(std::filesystem::absolute(folder), projectNameOf(folder), detectState(folder, letBe)) {
    const std::string file = getDatabasePath().string();
    if (isLegacy(getState()))
        throw Failure("{} is in a legacy format, which this program can neither read nor convert", file);

    // Opening would turn an empty file into a new project, and word the other faults for a host with dialogs. Reading
    // the header only, it waits as a reader does for a writer's commit.
    setReadOnly(true);
    const bool connected = connect();
    setReadOnly(false);
    if (!connected) {
        if (getLastError() == SqlError::Busy) failInUse(folder);
        requireNoUnfinishedChange(folder);
        // Opening may have to roll back what a stopped writer left, which takes room on the disk.
        if (getLastError() == SqlError::DiskFull)
            throw Failure("cannot open {}: {}; make room on the disk, and try again", file, getLastErrorText());
        if (getLastError() == SqlError::DiskFailed)
            throw Failure("cannot open {}: {}; see to the disk, and try again", file, getLastErrorText());
        throw Failure("cannot open {}: {}; restore it from a backup", file, getLastErrorText());
    }
    DatabaseHeader header;
    const bool headerRead = succeeded(readHeaderValuesOf(header, *this));
    closeDatabase();
    // A header value that no survey database holds, such as a version beyond 32 bits.
    if (!headerRead) requireNoUnfinishedChange(folder);
    if (!headerRead) {
        const bool ofTheDisk = isStorageFailureOfTheDisk();
        throw Failure("cannot read the version of {}: {}; {}", file, takeStorageFailure(),
                      ofTheDisk ? "see to the disk, and try again" : "restore it from a backup");
    }
    const bool hasHeader = header != DatabaseHeader();
    if (!hasHeader && isUnfinishedDatabaseFile(getDatabasePath()))
        throw Failure("the project in {} was never finished; {} makes it again", folder.string(),
                      commandLineIn(std::nullopt, withShellWords("project create {}", folder.string())));
    if (!hasHeader) throw Failure("{} is not a survey database; restore it from a backup", file);
    // Every survey database that was ever written says its version; without one no layout can be assumed.
    if (header.version == 0 && header.transitional == 0)
        throw Failure(
            "{} does not say which version of the survey database it is (its SdbVersion is missing or 0); "
            "restore it from a backup",
            file);
}

void FoundProject::requireWritable() const {
    if (const Path path = findReadOnlyFile(); !path.empty())
        throw Failure("cannot change the project {}: {} is read-only", getName(), path.string());
}

void FoundProject::checkOpened(QorvSvStatus status) const {
    if (status == QorvSvStatus::DatabaseInUse) failInUse(getFolder());
    if (status == QorvSvStatus::NeedsUpgrade && getState() == QorvSvProjectState::Older)
        throw Failure("the project {} was made by an older version; {} brings it up to date", getName(),
                      commandToType("project upgrade"));
    if (const Host::SideDatabaseProblem problem = Host::takeSideDatabaseProblem();
        status == QorvSvStatus::SdxUnavailable && !problem.reason.empty()) {
        // The disk failed a read of a file that may well be whole: neither a backup nor going on without it is called
        // for.
        if (problem.unread && isFailureOfTheDisk(*problem.unread))
            throw Failure("cannot open the project {}: {}", getName(), OwnText{readFailureClause(*problem.unread)});
        throw Failure(
            "cannot open the project {}: {}, which holds its extended properties, cannot be read: {}; "
            "restore it from a backup, or move it away to go on without them",
            getName(), getSdxFilePath().string(), problem.reason);
    }
    // The disk failed a file that may well be whole.
    if (status == QorvSvStatus::DatabaseOpenFailed && getLastError() == SqlError::DiskFailed)
        throw Failure("cannot open the project {}: {}; see to the disk, and try again", getName(), getLastErrorText());
    if (failed(status) && getState() == QorvSvProjectState::OlderTransitional)
        status = QorvSvStatus::TransitionalVersion;
    check(status, "open the project " + getName());
}

OpenProject::OpenProject(const Path& folder, Access access, const FolderLetBe& letBe)
    : access_(access),
      lock_(access == Access::Write ? std::optional(lockProject(folder)) : std::nullopt),
      project_(folder, letBe) {
    if (access == Access::Write) {
        project_.requireWritable();
        // What replacing them left when its writer was stopped; the side file's are cleared with its staged files.
        for (const Path& file : keptFilesOf(buildProjectFilePaths(folder, project_.getState()), project_.getName()))
            removeAbandonedTemporaries(file);
    }
    project_.setReadOnly(access == Access::Read);
    if (lock_) project_.folderChanges().keepToFolder(lock_->identity());
    project_.checkOpened(project_.open());
    try {
        // A reader has one too: it sees one state of the project, and locks the file once instead of for each query.
        run_.emplace(project_.getConnection());
    } catch (const QorvMgdSQLiteException& failure) {
        project_.close();
        if (failure.getCode() == SqlError::Busy) failInUse(folder);
        throw;
    }
}

OpenProject::~OpenProject() {
    if (project_.isOpen()) project_.close();
}

void OpenProject::beginCommand() {
    if (command_) return;
    command_.emplace(project_.getConnection());
    if (!sideRun_) sideRun_.emplace(&project_);
    check(sideRun_->status(), "change the extended properties of " + project_.getName());
    if (hasUnsavedProperties(project_)) sideCommand_.emplace(*project_.sdxDatabase());
}

void OpenProject::keepCommand() {
    if (command_) command_->commit();
    command_.reset();
    if (sideCommand_) sideCommand_->commit();
    sideCommand_.reset();
}

void OpenProject::undoCommand() {
    if (!command_) return;
    undone_ = true;
    command_.reset();
    if (sideCommand_) return sideCommand_.reset();
    // Closing drops the edits without reading the file again, as an abort would.
    static_cast<void>(project_.closeSdxDatabase());
    sideRun_.reset();
}

void OpenProject::releaseSideDatabase() {
    sideRun_.reset();
}

/// The side database is saved beside its file, which it replaces only once the survey database has committed.
void OpenProject::stageSideFile() {
    static_cast<void>(takeWriteFailure());
    const QorvSvStatus saved = sideRun_->end();
    // The disk's own reason, where the save had one, says more than that the file could not be saved.
    if (const std::optional<std::error_code> error = takeWriteFailure(); failed(saved) && error)
        throw Failure("cannot save {}: {} ({})", project_.getSdxFilePath().string(),
                      asClause(QorvSv::getStatusMessage(saved)), describeWriteError(*error));
    check(saved, "save " + project_.getSdxFilePath().string());
}

void OpenProject::saveAndClose(FileCommit& files) {
    check(guardStorage([&] {
              keepCommand();
              // Also what a command that ran a transaction of its own in the side database saved.
              files.join(FileCommit::Part::SideFile, [&] {
                  if (sideRun_) stageSideFile();
                  return project_.side().takeStaged();
              });
              files.join(FileCommit::Part::NetworkFolders, [&] { return project_.folderChanges().takeRecorded(); });
              files.commit([&] { run_->commit(); });
              // Closing writes what is pending in memory, and abandons an open transaction.
              if (undone_) run_.emplace(project_.getConnection());
          }),
          access_ == Access::Write ? fmt::format("save {}, so the changes to the project {} were not kept",
                                                 project_.getDatabaseFilePath().string(), project_.getName())
                                   : fmt::format("end the reading of {}", project_.getDatabaseFilePath().string()));
    project_.close();
}

}  // namespace qorv::cli
