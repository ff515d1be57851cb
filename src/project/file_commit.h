#pragma once

#include <functional>
#include <vector>

namespace qorv {

/// The one commit of a project's files: the survey database and every file that keeps step with it (see `StagedFile`
/// for how a file stages, is read and is finished). A run joins what it has changed, in any order, and commits once;
/// the order is this unit's alone:
///
/// 1. each file that joined is staged within the work that the survey database has open, the drawing first and the
///    side file after it;
/// 2. the survey database commits, which makes every staged name that it recorded the committed state at once;
/// 3. the staged files take their places, in the order in which they were staged (`StagedFile::save` arranges that with
///    the survey database, so that nothing of it is left to the caller).
///
/// A step that fails throws, and then nothing is committed: the caller drops the open work, and what was staged is
/// deleted with it or, after a kill, by the next writable open. A file that is to join later gets a place in `Part`,
/// stages through `StagedFile`, and is joined where the run has changed it.
///
/// The project's two other files keep step without staging. The change log grows as the work runs: its length is
/// recorded within the same commit, undone work is cut from it, and the next writable open cuts what a stopped run
/// left beyond the record (`ChangeLogCommits`). The information file only repeats what the survey database says; it is
/// replaced whole, and any open that may change the project and finds it wrong writes it anew.
class FileCommit {
public:
    /// The files in the order in which they are staged.
    enum class Part { Drawing, SideFile };

    /// `stage` writes the file staged within the open work, or throws.
    void join(Part part, std::function<void()> stage);

    /// Stages what joined, then runs `commitDatabase`, which commits the survey database (none for a file kept without
    /// a project, which takes its place as it is written).
    void commit(const std::function<void()>& commitDatabase);

private:
    struct Joined {
        Part part;
        std::function<void()> stage;
    };
    std::vector<Joined> joined_;
};

}  // namespace qorv
