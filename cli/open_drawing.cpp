#include "cli/open_drawing.h"

#include "base/text.h"
#include "cli/failure.h"
#include "cli/host.h"
#include "cli/open_project.h"
#include "land/graph_view.h"
#include "project/drawing_staging.h"
#include "project/info_file.h"
#include "project/prepare_for_writing.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/storage_guard.h"

namespace qorv::cli {
namespace {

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

/// As for a project, only a lock that another program holds means that the drawing is in use.
[[noreturn]] void failLock(const Path& file, const LockRefusal& refusal) {
    if (!refusal.failure) failInUse(file);
    // A drawing named without a folder lies in the working folder, which is named in full.
    std::error_code unknown;
    const Path working = std::filesystem::current_path(unknown);
    const Path folder = refusal.locked == Path(".") && !unknown ? working : refusal.locked;
    const std::string what = refusal.locked == file ? "it" : "its folder " + folder.string();
    if (cannotHoldLocks(refusal.failure))
        throw Failure(
            "cannot change the drawing {}: {} cannot be locked against a second writer ({}); copy the drawing to a "
            "folder of this computer to change it",
            file.string(), what, toLower(refusal.failure.message()));
    throw Failure("cannot change the drawing {}: {} could not be locked ({})", file.string(), what,
                  toLower(refusal.failure.message()));
}

/// The project that staged `staged` beside the drawing: its folder when the drawing lies in it, else its GUID.
std::string stagingProject(const Path& staged, const std::string& owner, const QorvSvProject& project) {
    const Path folder = folderOf(staged);
    if (const auto files = detectProjectDatabase(folder); files && !isLegacy(files->state)) {
        std::error_code error;
        const auto [status, header] = readDatabaseInfoFile(files->database);
        if (succeeded(status) && !std::filesystem::equivalent(folder, project.getFolder(), error) &&
            Guid::parse(owner) == header.projectGuid)
            return std::filesystem::absolute(folder).string();
    }
    // A copy of a project keeps its GUID, and takes one of its own for what it stages, which no project shows.
    if (Guid::parse(owner) == project.getProjectGuid())
        return fmt::format("with the GUID {} (a copy of this one, or its original)", owner);
    return fmt::format("with the GUID {} (a ProjectGUID, or one that a copy of a project takes)", owner);
}

}  // namespace

OpenDrawing::OpenDrawing(Path file, HostUnit unit, const Path& projectFolder, QorvSvProject* writer)
    : file_(std::move(file)), projectFolder_(projectFolder) {
    // A device may never end, and a pipe holds its reader until something writes it.
    if (const std::string problem = notAFileProblem(file_); !problem.empty())
        throw Failure("{}; a drawing is kept in an ordinary file: {}name another with --drawing", problem,
                      fileKind(file_) == FileKind::Missing ? "" : "move it away, or ");
    DrawingStatus status = DrawingStatus::Ok;
    // Only the file itself may be missing: a staged one that is gone has been put in its place.
    const auto load = [&](const Path& source) {
        readStamp_ = fileStamp(source);
        static_cast<void>(takeReadFailure());
        const bool blank = source == file_ && !pathExists(source);
        status = blank ? makeBlank(unit, database_) : Database::load(source, database_);
        return status == DrawingStatus::Ok;
    };
    if (writer) {
        static_cast<void>(load(settleForWriting(*writer)));
    } else if (projectFolder_.empty()) {
        static_cast<void>(load(file_));
    } else {
        std::string why;
        if (readCommittedDrawing(projectFolder_, file_, load, why) == DrawingRead::RecordUnreadable) {
            requireNoUnfinishedChange(projectFolder_);
            throw Failure("cannot tell which state of the drawing {} the project's last commit left: {}",
                          file_.string(), why);
        }
    }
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

Path OpenDrawing::settleForWriting(QorvSvProject& project) {
    if (!takesChanges(&project)) {
        if (const std::optional<LockRefusal> refusal = lockDrawing(file_, project.getFolder(), lock_))
            failLock(file_, *refusal);
        return file_;
    }
    const StagedFile staged = stagedDrawingForWriting(project, file_);
    const PreparedFile prepared = prepareForWriting(project, staged, &lock_, true);
    switch (prepared.outcome) {
    case PreparedFile::Outcome::Ready: break;
    case PreparedFile::Outcome::NotLocked: failLock(file_, prepared.refusal);
    case PreparedFile::Outcome::OthersChange:
        throw Failure(
            "the drawing {0} holds a change of the project {1} that has not taken its place yet, so nothing was "
            "changed. A command that changes that project with --drawing {0} puts it there; should that project be "
            "gone, move {2} away",
            file_.string(), stagingProject(prepared.path, staged.ownerOf(prepared.path), project),
            prepared.path.string());
    case PreparedFile::Outcome::RecordUnreadable:
        throw Failure(
            "cannot tell which state of the drawing {} the project's last commit left, so nothing was changed: {}",
            file_.string(), prepared.why);
    }
    return prepared.path;
}

void OpenDrawing::lockForWriting(QorvSvProject* project) {
    if (lock_.held) return;
    if (!project) {
        if (const std::optional<LockRefusal> refusal = lockDrawing(file_, {}, lock_)) failLock(file_, *refusal);
        return;
    }
    // What was staged and committed keeps its times when it takes its place.
    const Path source = settleForWriting(*project);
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
    // Whatever moved a figure, the sections cut across it move along.
    if (database_->isModified()) followFeatureLines(*database_);
    if (command_) command_->commit();
    command_.reset();
    inCommand_ = false;
}

void OpenDrawing::undoCommand() {
    abandoned_ = inCommand_ && !command_;
    command_.reset();
}

std::optional<FileCommit::Settle> OpenDrawing::save(QorvSvProject* project) {
    if (abandoned_ || !database_->isModified()) return std::nullopt;
    if (isReadOnly(file_)) throw Failure("the drawing {} is read-only, so nothing was changed", file_.string());
    lockForWriting(project);
    static_cast<void>(takeWriteFailure());
    std::optional<FileCommit::Settle> settle;
    const auto write = [&](const Path& target) { return database_->save(target) == DrawingStatus::Ok; };
    if (takesChanges(project)) {
        const StagedFile file = stagedDrawingForWriting(*project, file_);
        if (const std::optional<Path> staged = file.stage(*project, write))
            settle = [file, staged = *staged, connection = project->getConnection()] {
                file.settle(*connection, staged);
            };
    } else if (write(file_)) {
        settle.emplace();
    }
    if (!settle) {
        // The drawing is written in full before the survey database records it.
        const std::string cause = takeStorageFailure();
        const std::optional<std::error_code> error = takeWriteFailure();
        throw Failure("cannot write the drawing {}, so nothing was changed{}", file_.string(),
                      !cause.empty() ? ": the survey database could not record it (" + cause + ")"
                      : error        ? ": " + describeWriteError(*error)
                                     : "");
    }
    return settle;
}

}  // namespace qorv::cli
