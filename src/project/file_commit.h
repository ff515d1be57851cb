#pragma once

#include <functional>
#include <vector>

namespace qorv {

/// The one commit of a project's files: the survey database and every file that keeps step with it (see `StagedFile`
/// for how a file stages, is read and is put in place). A writer first prepares each file (`prepareForWriting`); the
/// run then joins what it has changed, in any order, and commits once:
///
/// 1. each file that joined is staged within the work that the survey database has open (`StagedFile::stage`), the
///    drawing first and the side file after it;
/// 2. the survey database commits (`commitDatabase`), which makes every staged name that it recorded the committed
///    state at once. A reader that looks from here on reads the staged files in their files' places;
/// 3. the staged files take their places (`StagedFile::settle`), in the order in which they were staged, and then the
///    folders of the networks change as the work recorded it (`FolderChanges`), which stage nothing.
///
/// A step that fails throws, and then nothing is committed: the caller drops the open work, whereupon what was staged
/// is deleted. Wherever the program stops, the next writer finishes what was left when it prepares the file. A file
/// that is to join later gets a place in `Part`, stages through `StagedFile`, and is joined where the run has changed
/// it. A file saved within the work but outside this commit (`StagedFile::save`) takes its place as the survey
/// database settles, before those of the commit.
///
/// The project's two other files keep step without staging. The change log grows as the work runs: its length is
/// recorded as the survey database commits, within the same transaction, undone work is cut from it, and the next
/// writable open cuts what a stopped run left beyond the record (`ChangeLogCommits`). The information file only repeats
/// what the survey database says; it is replaced whole, and any open that may change the project and finds it wrong
/// writes it anew. The command files in a network's folder are outside the commit: they hold what commands printed and
/// sent as they ran, which undoing the work does not take back (`figures/command_files.h`).
class FileCommit {
public:
    /// The files, and then the folders of the networks, in the order in which they are staged.
    enum class Part { Drawing, SideFile, NetworkFolders };

    /// Puts in place what a file staged, or deletes it, as the survey database settles the work.
    using Settle = std::function<void()>;

    /// `stage` writes the file staged within the open work, or throws, and gives what settles it: none when it staged
    /// nothing, or wrote the file in its place.
    void join(Part part, std::function<Settle()> stage);

    /// Stages what joined, then runs `commitDatabase`, which commits the survey database (none for a file kept without
    /// a project, which takes its place as it is written).
    void commit(const std::function<void()>& commitDatabase);

private:
    struct Joined {
        Part part;
        std::function<Settle()> stage;
    };
    std::vector<Joined> joined_;
};

}  // namespace qorv
