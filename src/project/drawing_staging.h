#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/files.h"
#include "project/staged_file.h"

namespace qorv {

class QorvSvProject;

// How a drawing keeps step with the project that writes it (see "project/file_states.h"). Each drawing has its
// own record: the project's "Survey.drawing" under "DrawingStagedFile", any other under that key, a space and its path,
// relative to the project's folder when it lies inside. Projects may share a drawing, so each stages it under its own
// name: the ProjectGUID, or for a copy of a project (which keeps the GUID) one of its own. The first writer of a
// project records the identity of its database file (device and number), which a copy does not share. A project that
// no writer of this version opened before it was copied cannot be told from its copy, and both stage as the original.

/// The staged drawing `file` of the project in `projectFolder`, for a reader.
StagedFile stagedDrawing(const Path& projectFolder, const Path& file);

/// Likewise for a writer of the open `project`, which owns what it stages. A copy owns what it took along in its own
/// folder; what the original staged elsewhere stays the original's, though a record that the copy took along of it may
/// still put it in place, as the original itself would.
StagedFile stagedDrawingForWriting(QorvSvProject& project, const Path& file);

/// For a writer of the open `project`: every drawing that it has recorded a save of, every drawing in its folder that
/// it began to save, and `drawing` when one is given, each once, as `stagedDrawingForWriting` gives them.
std::vector<StagedFile> drawingsForWriting(QorvSvProject& project, const Path& drawing = {});

/// Makes the record `key` of a drawing of the open `project` name no staged file, in the work that its survey database
/// has open: for a change that has taken its place. A record that names no staged file lying beside the drawing stands
/// for the drawing itself, so this changes what it says for no reader, old or new; it tells a writer that finds the
/// drawing gone later that no change of it can wait elsewhere (`forgetDrawing`). The project's own drawing's record is
/// left as it is.
void clearDrawingRecord(QorvSvProject& project, const std::string& key);
/// `clearDrawingRecord` for `drawing`, which lies in its place with nothing of the project's listed beside it, unless
/// what its record names lies there all the same.
void clearSettledDrawing(QorvSvProject& project, const StagedFile& drawing);

/// Forgets the record of `drawing`, which is gone with nothing left beside it, in the work that the survey database of
/// the open `project` has open, so that no writer looks for it again; unless a change of it that the project committed
/// may lie elsewhere: the record names a staged file that lies there all the same, or the drawing, outside the
/// project's folder, has lost its folder too, as when the folders that hold the project and the drawing were moved (see
/// `StagedFile`). The project's own drawing keeps its record, which an earlier version kept for every drawing.
void forgetDrawing(QorvSvProject& project, const StagedFile& drawing);

/// Every drawing of which the open `project` has recorded a save, where the record says that it lies. Nothing is
/// written.
std::vector<Path> recordedDrawings(QorvSvProject& project);

/// Makes the records of the drawings under the folder `from` of the open `project`'s folder name them under `to`, in
/// the work that its survey database has open: for a folder that is renamed as that work commits.
void moveDrawingRecords(QorvSvProject& project, const Path& from, const Path& to);

/// A change of a drawing that the project in a folder committed and did not put in place, as a reader finds it.
struct WaitingDrawingChange {
    enum class Found {
        /// No drawing that the project records has a committed change beside it.
        Nothing,
        /// `staged` holds the committed state of `drawing`.
        Waiting,
        /// The record of `drawing` could not be read, or another program holds the database, which `drawing` then
        /// leaves empty: `why`.
        Unknown,
        /// The survey database cannot be read at all, so nothing in it can tell a committed change: `why`.
        Unreadable,
    };
    Found found = Found::Nothing;
    Path drawing;
    Path staged;
    std::string why;
};

/// Looks through the records of the drawings of the project in `projectFolder` for a change that it committed and that
/// still lies beside its drawing, without opening the project: for a caller that cannot open it, and must not lose
/// such a change. Nothing is written.
WaitingDrawingChange findWaitingDrawingChange(const Path& projectFolder);

/// What a reader of a drawing gets of the project's record.
enum class DrawingRead { Read, ReadFailed, RecordUnreadable };

/// Hands `read` the committed state of the drawing `file` of the project in `projectFolder`. The project's database is
/// asked only while a staged drawing lies beside the file, in a short read of its own, so that no lock on it is held
/// while the drawing loads. `why` tells what kept the record from being read.
DrawingRead readCommittedDrawing(const Path& projectFolder, const Path& file,
                                 const std::function<bool(const Path&)>& read, std::string& why);

/// True when the committed state of the drawing is a file: the drawing itself, or the staged one that stands for it.
bool hasCommittedDrawing(const Path& projectFolder, const Path& file);

}  // namespace qorv
