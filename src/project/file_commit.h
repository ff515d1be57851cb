#pragma once

#include <functional>
#include <vector>

namespace qorv {

/// The one commit of a project's files (see "project/file_states.h"). Each file that the run changed joins it, in any
/// order, once a writer has prepared it; `commit` stages them in the order of `Part`, commits the survey database,
/// settles them in the order in which they were staged, and then changes the networks' folders as the work recorded
/// them (`FolderChanges`), which stage nothing. A step that fails throws, and nothing is committed: the caller drops
/// the open work, whereupon what was staged is deleted. A file saved within the work but outside this commit
/// (`StagedFile::save`) takes its place as the survey database settles, before those of the commit. The command files
/// in a network's folder are outside it: they hold what commands printed and sent as they ran, which undoing the work
/// does not take back (`figures/command_files.h`).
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
