#include "cli/open_project.h"

#include "cli/failure.h"
#include "cli/host.h"
#include "drawing/database.h"
#include "project/project_files.h"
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
        throw Failure("there is no folder {0}; 'velmora project create {0}' makes a project", folder.string());
}

[[noreturn]] void failInUse(const Path& folder) {
    throw Failure("the project {} is in use by another program; try again when that has finished",
                  projectNameOf(folder));
}

/// A project file that is a folder, a device or a pipe is refused before anything reads it: a device may never end,
/// and a pipe holds its writer until something reads it. The change log is the project's too, named after it.
void requireOrdinaryFiles(const Path& folder, const ProjectFiles& files) {
    const Path log = folder / (projectNameOf(folder) + ".log");
    for (const Path& file : {files.database, files.sideDatabase, infoFilePathOf(files.database), log}) {
        if (const std::string problem = notAFileProblem(findIgnoringCase(file)); !problem.empty())
            throw Failure(
                "{}; a project keeps its data in ordinary files: move it away, and restore the file from a "
                "backup",
                problem);
    }
}

/// The state of the database in `folder`, which must have one.
QorvSvProjectState detectState(const Path& folder) {
    requireFolder(folder);
    if (const auto files = detectProjectDatabase(folder)) {
        requireOrdinaryFiles(folder, *files);
        return files->state;
    }
    if (fileExists(buildProjectFilePaths(folder, QorvSvProjectState::LegacySdb).database))
        return QorvSvProjectState::LegacySdb;
    // A folder where the database belongs is no project, but it is not for a new one either.
    for (const QorvSvProjectState state : {QorvSvProjectState::Found, QorvSvProjectState::LegacySdbx})
        if (const ProjectFiles files = buildProjectFilePaths(folder, state);
            folderExists(findIgnoringCase(files.database)))
            requireOrdinaryFiles(folder, files);
    throw Failure("there is no project in {}; name one with -C, or make one with 'velmora project create'",
                  std::filesystem::canonical(folder).string());
}

bool hasUnsavedProperties(const QorvSvProject& project) {
    return project.sdxDatabase() && project.sdxDatabase()->isModified();
}

}  // namespace

std::string projectNameOf(const Path& folder) {
    return plainFolderPath(std::filesystem::absolute(folder)).filename().string();
}

FileLock lockProject(const Path& folder) {
    requireFolder(folder);
    std::optional<FileLock> lock = FileLock::tryLock(folder);
    if (!lock) failInUse(folder);
    return *std::move(lock);
}

FoundProject::FoundProject(const Path& folder)
    : QorvSvProject(std::filesystem::absolute(folder), projectNameOf(folder), detectState(folder)) {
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
        throw Failure("cannot open {}: {}; restore it from a backup", file, getLastErrorText());
    }
    DatabaseHeader header;
    const bool headerRead = succeeded(readHeaderValuesOf(header, *this));
    closeDatabase();
    // A header value that no survey database holds, such as a version beyond 32 bits.
    if (!headerRead)
        throw Failure("cannot read the version of {}: {}; restore it from a backup", file, takeStorageFailure());
    const bool hasHeader = header != DatabaseHeader();
    if (!hasHeader && isUnfinishedDatabaseFile(getDatabasePath()))
        throw Failure("the project in {0} was never finished; 'velmora project create {0}' makes it again",
                      folder.string());
    if (!hasHeader) throw Failure("{} is not a survey database; restore it from a backup", file);
    // Every survey database that was ever written says its version; without one no layout can be assumed.
    if (header.version == 0 && header.transitional == 0)
        throw Failure(
            "{} does not say which version of the survey database it is (its SdbVersion is missing or 0); "
            "restore it from a backup",
            file);
}

void FoundProject::requireWritable() const {
    for (const Path& path : {getDatabaseFilePath(), getSdxFilePath(), getFolder()})
        if (isReadOnly(path)) throw Failure("cannot change the project {}: {} is read-only", getName(), path.string());
}

void FoundProject::checkOpened(QorvSvStatus status) const {
    if (status == QorvSvStatus::DatabaseInUse) failInUse(getFolder());
    if (status == QorvSvStatus::NeedsUpgrade && getState() == QorvSvProjectState::Older)
        throw Failure("the project {} was made by an older version; 'velmora project upgrade' brings it up to date",
                      getName());
    if (const std::string problem = Host::takeSideDatabaseProblem();
        status == QorvSvStatus::SdxUnavailable && !problem.empty())
        throw Failure(
            "cannot open the project {}: {}, which holds its extended properties, cannot be read: {}; "
            "restore it from a backup, or move it away to go on without them",
            getName(), getSdxFilePath().string(), problem);
    if (failed(status) && getState() == QorvSvProjectState::OlderTransitional)
        status = QorvSvStatus::TransitionalVersion;
    check(status, "open the project " + getName());
}

OpenProject::OpenProject(const Path& folder, Access access)
    : access_(access),
      lock_(access == Access::Write ? std::optional(lockProject(folder)) : std::nullopt),
      project_(folder) {
    if (access == Access::Write) project_.requireWritable();
    project_.setReadOnly(access == Access::Read);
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
void OpenProject::commitBoth() {
    if (sideRun_) check(sideRun_->end(), "save " + project_.getSdxFilePath().string());
    run_->commit();
}

void OpenProject::saveAndClose() {
    check(guardStorage([&] {
              keepCommand();
              commitBoth();
              // Closing writes what is pending in memory, and abandons an open transaction.
              if (undone_) run_.emplace(project_.getConnection());
          }),
          fmt::format("save {}, so the changes to the project {} were not kept",
                      project_.getDatabaseFilePath().string(), project_.getName()));
    project_.close();
}

}  // namespace qorv::cli
