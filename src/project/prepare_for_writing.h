#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/files.h"
#include "project/staged_file.h"

namespace qorv {

class QorvSvProject;

/// The lock that a writer holds on a file that keeps step with its project, from the moment that it prepares the file
/// until it has saved it. The project's own lock covers the files of its folder, and a drawing there that is not made
/// yet: then `held` is set and `file` stays empty.
struct WriterLock {
    bool held = false;
    std::optional<FileLock> file;
};

/// Why the lock of a drawing was not taken: the system's error, none when another program holds it, and what was to be
/// locked, the file or its folder.
struct LockRefusal {
    std::error_code failure;
    Path locked;
};

/// Takes the lock of `file`, a drawing, for a writer of the project in `projectFolder`: the file's own, or while there
/// is no file, its folder's, so that two writers of a new drawing cannot both make it. With no project folder, only
/// the file's or its folder's own lock counts. Why it was not taken, if it was not.
std::optional<LockRefusal> lockDrawing(const Path& file, const Path& projectFolder, WriterLock& lock);

/// What a writer found when it prepared a file.
struct PreparedFile {
    enum class Outcome {
        /// `path` holds the committed state: the file itself, unless a staged file that stands for it could not be
        /// renamed into its place.
        Ready,
        /// The file's lock was not taken: `refusal` says why.
        NotLocked,
        /// `path` is a change that another project which shares the file committed and has not put in place; a change
        /// made now would be lost when that project does.
        OthersChange,
        /// The survey database could not say which state of the file was committed: `why`.
        RecordUnreadable,
    };
    Outcome outcome = Outcome::Ready;
    Path path;
    std::string why;
    LockRefusal refusal;
};

/// The one way in which a writer of the open `project` brings a file to PREPARED (see "project/file_states.h"), once
/// it holds the project's lock and before it changes anything or saves within the open work. In this order:
///
/// 1. The file's lock is taken into `lock` unless it is held already (`lockDrawing`); `lock` is null for a file that
///    the project's lock covers, such as the side file.
/// 2. The temporaries that stopped writers left beside it are removed, and so is a staged file that its save never
///    wrote (`StagedFile::isUnwritten`), whoever staged it.
/// 3. With `refuseOthers`, another project's staged change refuses the writer, and nothing more is done. A staged file
///    that the project's own committed record names is its own, whatever its name says: a project put back from a
///    copy of its folder has a database file of its own, and the same record.
/// 4. The staged file that the committed record names takes the file's place, and the project's other staged files
///    are removed. Other projects' are left alone.
///
/// Nothing is touched but the temporaries when the record cannot be read.
PreparedFile prepareForWriting(QorvSvProject& project, const StagedFile& staged, WriterLock* lock, bool refuseOthers);

/// A drawing that `finishProjectDrawings` could not finish, and why.
struct UnfinishedDrawing {
    Path file;
    PreparedFile found;
};

/// Prepares, refusing nothing, every drawing that the open `project` has recorded a save of, every drawing in its
/// folder that a stopped run of it began, and `drawing`, a drawing that the run may write: what the project's stopped
/// runs left beside any of them is finished by its next writer, whichever drawing that one works in. For a writer as
/// `prepareForWriting` has it, once each time that it opens the project: it lists the folders of the drawings. A
/// drawing that is not an ordinary file is passed over, and so is one beside which the project left nothing, without
/// its lock, its record emptied (`clearSettledDrawing`); one that is gone with nothing beside it is forgotten
/// (`forgetDrawing`). The drawings that could not be finished: those that another program holds while something that
/// the project left lies beside them, those whose record could not be read, and those whose committed state could not
/// be renamed into place.
std::vector<UnfinishedDrawing> finishProjectDrawings(QorvSvProject& project, const Path& drawing = {});

}  // namespace qorv
