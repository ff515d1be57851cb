#include "project/prepare_for_writing.h"

#include <algorithm>

#include "project/drawing_staging.h"
#include "project/project.h"

namespace qorv {
namespace {

/// Whether a staged file of the open `project`'s own, or one that its record names, lies beside the file; true also
/// when the record cannot be read, which only the prepare can report.
bool leftAnythingBeside(QorvSvProject& project, const StagedFile& staged) {
    const std::vector<Path> left = staged.leftOver();
    if (std::ranges::any_of(left, [&](const Path& file) { return staged.isOwn(file); })) return true;
    if (left.empty()) return false;
    const RecordedName name = staged.recorded(*project.getConnection());
    return name.kind == RecordedName::Kind::Unreadable ||
           (name.kind == RecordedName::Kind::Named &&
            std::ranges::any_of(left, [&](const Path& file) { return file.filename().string() == name.text; }));
}

}  // namespace

std::optional<LockRefusal> lockDrawing(const Path& file, const Path& projectFolder, WriterLock& lock) {
    if (lock.held) return std::nullopt;
    std::error_code failure;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (fileExists(file)) {
            lock.file = FileLock::tryLockFile(file, &failure);
            lock.held = lock.file.has_value();
            return lock.held ? std::nullopt : std::optional(LockRefusal{failure, file});
        }
        std::error_code error;
        if (!projectFolder.empty() && std::filesystem::equivalent(folderOf(file), projectFolder, error)) {
            lock.held = true;
            return std::nullopt;
        }
        lock.file = FileLock::tryLock(folderOf(file), &failure);
        if (!lock.file) return LockRefusal{failure, folderOf(file)};
        // A writer that held it may have made the file meanwhile, and then that is what is locked.
        if (!fileExists(file)) {
            lock.held = true;
            return std::nullopt;
        }
        lock.file.reset();
    }
    return LockRefusal{{}, file};
}

PreparedFile prepareForWriting(QorvSvProject& project, const StagedFile& staged, WriterLock* lock, bool refuseOthers) {
    using Outcome = PreparedFile::Outcome;
    if (lock)
        if (std::optional<LockRefusal> refusal = lockDrawing(staged.file(), project.getFolder(), *lock))
            return {Outcome::NotLocked, staged.file(), {}, std::move(*refusal)};
    removeAbandonedTemporaries(staged.file());
    const std::vector<Path> left = staged.leftOver();
    if (left.empty()) return {Outcome::Ready, staged.file(), {}};

    const RecordedName name = staged.recorded(*project.getConnection());
    // What cannot be told committed from abandoned is kept.
    if (name.kind == RecordedName::Kind::Unreadable) return {Outcome::RecordUnreadable, staged.file(), name.text};
    const auto isNamed = [&](const Path& file) {
        return name.kind == RecordedName::Kind::Named && name.text == file.filename().string();
    };
    // The file's lock, or the project's, keeps out a save that is writing what it reserved.
    const auto isNobodys = [&](const Path& file) { return !isNamed(file) && StagedFile::isUnwritten(file); };
    if (refuseOthers) {
        for (const Path& file : left)
            if (!isNamed(file) && !staged.isOwn(file) && !isNobodys(file)) return {Outcome::OthersChange, file, {}};
    }
    Path source = staged.file();
    for (const Path& file : left) {
        if (!isNamed(file)) {
            if (staged.isOwn(file) || isNobodys(file)) removeFile(file);
        } else if (!replaceWithFile(staged.file(), file)) {
            source = file;
        } else if (name.key != staged.key()) {
            // Found under the path that the drawing had before its folders were moved, which no writer need look
            // at again.
            clearDrawingRecord(project, name.key);
        }
    }
    return {Outcome::Ready, source, {}};
}

std::vector<UnfinishedDrawing> finishProjectDrawings(QorvSvProject& project, const Path& drawing) {
    if (!project.isOpen() || !project.acceptsChanges()) return {};
    std::vector<UnfinishedDrawing> unfinished;
    std::vector<StagedFile> gone;
    for (const StagedFile& staged : drawingsForWriting(project, drawing)) {
        // A device may never end, and a drawing is never put in place over a link.
        const FileKind kind = fileKind(staged.file());
        if (kind == FileKind::Folder || kind == FileKind::Other || isLink(staged.file())) continue;
        // Only what this project left needs the drawing's lock, and nothing of it can appear while the project's lock
        // is held: a drawing that another program holds is left alone when none of it lies beside the drawing.
        if (!leftAnythingBeside(project, staged)) {
            removeAbandonedTemporaries(staged.file());
            if (kind != FileKind::Missing) {
                // What the record names has taken its place, or never was.
                clearSettledDrawing(project, staged);
            } else if (staged.hasNothingBeside()) {
                gone.push_back(staged);
            }
            continue;
        }
        WriterLock lock;
        PreparedFile found = prepareForWriting(project, staged, &lock, false);
        if (found.outcome != PreparedFile::Outcome::Ready || found.path != staged.file())
            unfinished.push_back({staged.file(), std::move(found)});
    }
    // Only once the others are finished: a drawing that was moved with its folders is recorded under its old name
    // too, which is how its committed change is still found.
    for (const StagedFile& staged : gone) forgetDrawing(project, staged);
    return unfinished;
}

}  // namespace qorv
