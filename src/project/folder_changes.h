#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"

namespace qorv {

class QorvSvProject;

/// The folders that lie directly in a project's folder and keep step with its survey database: those of its networks.
/// A folder changes when the work that changes its record commits, or not at all:
///
/// 1. Within the work that the survey database has open, each change (a folder made, renamed or removed) is recorded
///    as `FolderChanges` in `NamedValue`, after those recorded before it. Nothing on the disk changes yet: `holds`
///    answers as the disk will be once they are carried out.
/// 2. The survey database commits, and the record with it. Work that is rolled back takes its changes back.
/// 3. As the work settles, the changes are carried out in the order recorded, and the record is cleared. A `FileCommit`
///    takes them along (`takeRecorded`) to carry them out after the files that it stages; else they settle with the
///    work.
///
/// Should the program stop between 2 and 3, or a change fail, the record stays, and the next writer carries it out as
/// it opens the project (`finish`). A change may be carried out again: one that is done changes nothing. A change is
/// carried out only where the program could have recorded it, as the committed networks tell: a folder made or moved
/// to is a network's, a folder moved or removed is none's. Any other stays undone, and a warning names it.
///
/// A removal takes only the files that the folder held when the work recorded it, and of those only what may be
/// written and what the project does not keep there: a drawing that it records, what it staged beside one, the files
/// of a project. The folder stays, with a warning naming what it still holds, while it holds anything else, such as a
/// subfolder or a file that the user put there; a read-only folder stays whole, as a read-only project's does.
///
/// Every change is made in the project's folder as it was opened, without following links, and in the network's
/// folder as it was opened from there: what is renamed or linked in the way meanwhile is never reached.
class FolderChanges {
public:
    explicit FolderChanges(QorvSvProject& project);
    ~FolderChanges();

    /// Each records its change in the work that the survey database has open. A name is that of an entry directly in
    /// the project's folder; one that could lead elsewhere is not recorded. A storage failure throws.
    /// A move takes along the records of the drawings that lie under the folder, in the same work.
    void make(std::string_view name);
    void move(std::string_view from, std::string_view to);
    /// False, with nothing recorded, when the folder is read-only.
    [[nodiscard]] bool remove(std::string_view name);

    /// Whether an entry whose name equals `name` ignoring case lies in the project's folder once the recorded changes
    /// are carried out. A folder that will stay after its removal counts, and so does one whose change waits from
    /// earlier work.
    bool holds(std::string_view name) const;
    /// Whether a recorded change makes, renames or removes the entry `name`, ignoring case.
    bool isChanging(std::string_view name) const;
    /// Every name that a recorded change makes, renames or removes.
    std::vector<std::string> namesChanging() const;

    /// What carries out the changes recorded within the open work once that has settled, if it was committed; they no
    /// longer settle with the work then. None when the work recorded none.
    std::function<void()> takeRecorded();
    /// Carries out what the committed record holds, for a writer that has no work open.
    void finish() const;
    /// A file that this run works in, such as the drawing that it was given, which no removal takes.
    void keepFile(const Path& file) { keptFiles_.push_back(file); }
    const std::vector<Path>& keptFiles() const { return keptFiles_; }
    /// The project's folder as its writer locked it: changes are carried out only while its name leads there, and
    /// wait for the next writer otherwise. Unset, the folder is the one that its name leads to.
    void keepToFolder(std::optional<FileIdentity> locked) { lockedFolder_ = locked; }
    const std::optional<FileIdentity>& lockedFolder() const { return lockedFolder_; }

    enum class Kind { Make, Move, Remove };
    struct Change {
        Kind kind;
        std::string from;  ///< Of `Move` and `Remove`.
        std::string to;    ///< Of `Make` and `Move`.
        /// Of `Remove`: the files that it takes, if it says; a record of an earlier version does not.
        std::optional<std::vector<std::string>> files;
    };

private:
    std::vector<Change> recorded() const;
    /// Whether the folder of `removal` holds anything that the removal does not take, or stays whole.
    bool holdsMoreThan(const Change& removal) const;
    void record(const Change& change);

    QorvSvProject& project_;
    /// True while the open work has recorded changes that settle with it.
    std::shared_ptr<bool> settlesWithWork_;
    /// How many changes of the record were there before the open work recorded its first: those that wait, which
    /// this run has tried already, as it opened the project or committed earlier work.
    std::size_t waiting_ = 0;
    std::optional<FileIdentity> lockedFolder_;
    std::vector<Path> keptFiles_;
};

}  // namespace qorv
