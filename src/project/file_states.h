#pragma once

// The states through which each file that keeps step with a project's survey database passes as a writer changes it:
// each drawing, the side file "Survey.sdxx", and any other kind that joins the commit. No transaction spans them: the
// survey database is the one that commits, and wherever a run stops, its committed state says which state of each
// file is the project's.
//
//   SETTLED    The file holds the committed state, and nothing that the project staged lies beside it. A reader reads
//              the file and asks the survey database nothing.
//   PREPARED   A writer holds the file's lock (the drawing's own, or the project's for the files in its folder) and has
//              finished what stopped runs left beside it: the file is SETTLED again. Another project's change that
//              waits there, or a record that cannot be read, refuses the writer instead.
//   STAGED     The new state lies beside the file under a staged name (see "base/names_beside.h"), which the work that
//              the survey database has open records; one whose folder the disk will not sync fails the work instead.
//              A reader still reads the file. Should the work be rolled back or the run stop, the staged file is
//              nobody's change, and the writer or the next one deletes it.
//   COMMITTED  The survey database has committed: the staged file is the committed state, and a reader reads it in the
//              file's place. Should the run stop, the next writer puts it in place.
//   SETTLING   The staged files take their places in the order of the commit, and each file is SETTLED again. One that
//              cannot be renamed stays COMMITTED; one whose folder will not sync after the rename is SETTLED, and the
//              run warns of it.
//
// The commit settles the project's files in this way, whatever kinds it comes to hold. The project's two other files
// keep step without staging: the change log grows as the work runs, and is cut back to the length that the commit
// recorded (`ChangeLogCommits`); the information file only repeats the survey database, and any writable open that
// finds it wrong writes it anew.
//
// Who does what: `prepareForWriting` and `finishProjectDrawings` prepare; `StagedFile` stages, settles and tells a
// reader where the committed state lies; `drawingsForWriting` says which drawings a project keeps and under which
// names; `FileCommit` orders one commit; `SideDatabase` and `OpenDrawing` join the side file and the drawing to it.
