#include "cli/open_drawing.h"

#include "cli/failure.h"
#include "cli/host.h"
#include "project/project.h"
#include "project/staged_file.h"
#include "project/storage_guard.h"

namespace qorv::cli {
namespace {

/// The named value by which the survey database tells which staged drawing its last committed save wrote.
constexpr std::string_view kStagedDrawingKey = "DrawingStagedFile";

/// As if it had been loaded, so that it does not count as changed.
DrawingStatus makeBlank(HostUnit unit, std::unique_ptr<Database>& database) {
    Database blank;
    blank.setLinearUnit(unit);
    std::string bytes;
    const DrawingStatus status = blank.toBytes(bytes);
    return status == DrawingStatus::Ok ? Database::fromBytes(bytes, database) : status;
}

[[noreturn]] void failInUse(const Path& file) {
    throw Failure("the drawing {} is in use by another program; try again when that has finished", file.string());
}

/// A project whose transaction the drawing may join.
bool takesChanges(const QorvSvProject* project) {
    return project && project->isOpen() && project->acceptsChanges();
}

/// Staged under the name of the project, since projects may share a drawing.
StagedFile stagedDrawing(const Path& file, const QorvSvProject* project) {
    const bool known = project && project->isOpen() && !project->getProjectGuid().isNull();
    return StagedFile(kStagedDrawingKey, file, known ? project->getProjectGuid().toString() : std::string());
}

/// For a writer of the drawing `staged`, the file that the last commit of `project` left, with what that project left
/// half done finished first. What another project that shares the drawing committed and has not put in place is
/// that project's to finish, and a change made now would be lost when it does.
Path settleForWriting(const StagedFile& staged, QorvSvProject& project) {
    if (!staged.othersLeftOver().empty()) {
        throw Failure(
            "the drawing {} holds a change of another project that shares it, which has not yet taken its place, so "
            "nothing was changed; run a command that changes that project (one that only reads it is not enough), "
            "then try again",
            staged.file().string());
    }
    return staged.settle(project, true);
}

}  // namespace

OpenDrawing::OpenDrawing(Path file, HostUnit unit, QorvSvProject* project, bool forWriting) : file_(std::move(file)) {
    // A device may never end, and a pipe holds its reader until something writes it.
    if (const std::string problem = notAFileProblem(file_); !problem.empty())
        throw Failure("{}; a drawing is kept in an ordinary file: move it away, or name another with --drawing",
                      problem);
    if (forWriting && fileExists(file_)) {
        lock_ = FileLock::tryLockFile(file_);
        if (!lock_) failInUse(file_);
    }
    const StagedFile staged = stagedDrawing(file_, project);
    const Path source = !project || !project->isOpen()        ? file_
                        : forWriting && takesChanges(project) ? settleForWriting(staged, *project)
                                                              : staged.committed(*project->getConnection());
    readStamp_ = fileStamp(source);
    static_cast<void>(takeReadFailure());
    const DrawingStatus status = pathExists(source) ? Database::load(source, database_) : makeBlank(unit, database_);
    if (status != DrawingStatus::Ok) {
        if (std::optional<ReadFailure> failure = takeReadFailure()) throw readFailure(file_, failure);
        throw Failure("cannot open the drawing {}: {}; restore it from a backup, or move it away to start anew",
                      file_.string(), describe(status));
    }
    Host::makeWorkingDrawing(*database_);
}

OpenDrawing::~OpenDrawing() {
    setWorkingDatabase(nullptr);
}

void OpenDrawing::finishLeftBehind(const Path& file, QorvSvProject& project) {
    if (!takesChanges(&project) || !notAFileProblem(file).empty()) return;
    // Staged drawings of another project that shares the drawing are that project's to finish, and are left alone.
    if (!fileExists(file)) {
        std::error_code error;
        const Path folder = file.has_parent_path() ? file.parent_path() : Path(".");
        if (std::filesystem::equivalent(folder, project.getFolder(), error)) removeAbandonedTemporaries(file);
    } else if (const std::optional<FileLock> lock = FileLock::tryLockFile(file)) {
        static_cast<void>(stagedDrawing(file, &project).settle(project, true));
    }
}

void OpenDrawing::lockForWriting(QorvSvProject* project) {
    if (lock_) return;
    if (fileExists(file_)) {
        lock_ = FileLock::tryLockFile(file_);
        if (!lock_) failInUse(file_);
    } else if (!readStamp_) {
        return;
    }
    // What was staged and committed keeps its times when it takes its place.
    const Path source = takesChanges(project) ? settleForWriting(stagedDrawing(file_, project), *project) : file_;
    if (fileStamp(source) != readStamp_) {
        throw Failure(
            "the drawing {} was changed by another program since it was read, so nothing was changed; try again",
            file_.string());
    }
}

void OpenDrawing::beginCommand() {
    if (!std::exchange(inCommand_, true) && database_->isModified()) command_.emplace(*database_);
}

void OpenDrawing::keepCommand() {
    if (command_) command_->commit();
    command_.reset();
    inCommand_ = false;
}

void OpenDrawing::undoCommand() {
    abandoned_ = inCommand_ && !command_;
    command_.reset();
}

bool OpenDrawing::save(QorvSvProject* project) {
    if (abandoned_ || !database_->isModified()) return false;
    if (isReadOnly(file_)) throw Failure("the drawing {} is read-only, so nothing was changed", file_.string());
    lockForWriting(project);
    const bool written =
        takesChanges(project)
            ? stagedDrawing(file_, project)
                  .save(*project, [&](const Path& staged) { return database_->save(staged) == DrawingStatus::Ok; })
            : database_->save(file_) == DrawingStatus::Ok;
    if (!written) {
        // The drawing is written in full before the survey database records it.
        const std::string cause = takeStorageFailure();
        throw Failure("cannot write the drawing {}, so nothing was changed{}", file_.string(),
                      cause.empty() ? "" : ": the survey database could not record it (" + cause + ")");
    }
    return true;
}

}  // namespace qorv::cli
