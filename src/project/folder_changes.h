#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "base/files.h"

namespace qorv {

class QorvSvProject;

/// The folders that lie directly in a project's folder and keep step with its survey database: those of its networks.
/// A folder changes when the work that changes its record commits, or not at all:
///
/// 1. Within the work that the survey database has open, each change (a folder made, renamed or removed) is recorded
///    as `FolderChanges` in `NamedValue`, after those recorded before it. Nothing on the disk changes yet: `holds`
///    answers as the disk will be once they are carried out, and `holderNow` where what a name will hold lies now.
/// 2. The survey database commits, and the record with it. Work that is rolled back takes its changes back.
/// 3. As the work settles, the changes are carried out in the order recorded, each made lasting on the disk before
///    the record is cleared of it. A `FileCommit` takes them along (`takeRecorded`) to carry them out after the files
///    that it stages; else they settle with the work.
///
/// Should the program stop between 2 and 3, or a change fail, the record stays, and the next writer carries it out as
/// it opens the project (`finish`). A change may be carried out again: one that is done changes nothing. A change is
/// carried out only where the program could have recorded it, as the committed networks tell: a folder made or moved
/// to is a network's, a folder moved or removed is none's. Any other stays undone, and a warning names it.
///
/// A change names what it takes by identity: a move or a removal the folder (its device and inode, as the disk held
/// it when the change was recorded, and those of the project's folder that it was recorded in), a removal each file
/// too (its inode, size and status change time, which every write sets and no call sets back). It is carried out
/// only on the folder and the files that are still those; anything else under their names is left, and named. A
/// record of an earlier version, which names them by name alone or its files by a time that can be set, is named and
/// left undone. In a copy of the project, where no identity can hold, a move waits for a rename by hand, and a removal
/// leaves the folder with its files.
///
/// The identity is checked through the descriptor of the folder, and the rename or the unlink that follows is made by
/// name, since no call renames or unlinks by descriptor: what is done holds for the folder and the files
/// as checked just before. The check is made right before each call, with nothing in between that waits, so that the
/// window in which a swap of the entry would be acted on stays that short.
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
    /// A move takes along the records of the drawings that lie under the folder once it is carried out.
    void make(std::string_view name);
    void move(std::string_view from, std::string_view to);
    /// False, with nothing recorded, when the folder is read-only.
    [[nodiscard]] bool remove(std::string_view name);

    /// Whether an entry whose name equals `name` ignoring case lies in the project's folder once the recorded changes
    /// are carried out. A folder that will stay after its removal counts, and so does one whose change waits from
    /// earlier work.
    bool holds(std::string_view name) const;
    /// Whether the entry `name`, spelt as it is, lies in the project's folder once the recorded changes are carried
    /// out, counted as `holds` counts. An entry of another spelling is never it: this is how a network's folder is
    /// told from the user's.
    bool holdsAsSpelt(std::string_view name) const;
    /// The entry `name` of the project's folder as it lies there now, reached through the folder that was locked: a
    /// link is followed only with `followLink`. Nothing when none lies there or the folder cannot be opened.
    std::optional<struct stat> entryNow(const std::string& name, bool followLink = false) const;
    /// The entry of the project's folder that holds now what `name` holds once the recorded changes are carried out,
    /// as `whereabouts` tells it: while a rename waits, the folder that it renames. `name` itself when no change
    /// renames a folder to it.
    std::string holderNow(std::string_view name) const;
    /// Whether a recorded change makes, renames or removes the entry `name`, ignoring case.
    bool isChanging(std::string_view name) const;
    /// Every name that a recorded change makes, renames or removes.
    std::vector<std::string> namesChanging() const;

    /// What carries out the changes recorded within the open work once that has settled, if it was committed; they no
    /// longer settle with the work then. None when the work recorded none.
    std::function<void()> takeRecorded();
    /// Carries out what the committed record holds, for a writer that has no work open. What it would tell of a
    /// change that stays waiting is held back for `tellHeld`: the command that follows may change what waits.
    void finish();
    /// Tells what `finish` held back of the changes that still wait, as the record holds them now; the others, which
    /// what ran since carried out, composed or dropped, are no longer true, and go untold.
    void tellHeld();
    /// A file that this run works in, such as the drawing that it was given, which no removal takes.
    void keepFile(const Path& file) { keptFiles_.push_back(file); }
    const std::vector<Path>& keptFiles() const { return keptFiles_; }
    /// The project's folder as its writer locked it: changes are carried out only while its name leads there, and
    /// wait for the next writer otherwise. Unset, the folder is the one that its name leads to.
    void keepToFolder(std::optional<FileIdentity> locked) { lockedFolder_ = locked; }
    const std::optional<FileIdentity>& lockedFolder() const { return lockedFolder_; }

    enum class Kind { Make, Move, Remove };
    /// A file that a removal takes, as it was when the removal was recorded.
    struct ListedFile {
        std::string name;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t changed = 0;  ///< Its status change time, in nanoseconds since 1970.
    };
    struct Change {
        Kind kind;
        std::string from;  ///< Of `Move` and `Remove`.
        std::string to;    ///< Of `Make` and `Move`.
        /// Of `Move` and `Remove`: the folder that it takes. Unset where an earlier change of the record makes that
        /// folder (`madeBefore`), and in a record of an earlier version, which does not say.
        std::optional<FileIdentity> folder;
        bool madeBefore = false;
        /// Of `Remove`: the files that it takes, if it says; a record of an earlier version may not.
        std::optional<std::vector<ListedFile>> files;
        /// Of `Move` and `Remove` with a `folder`: the project's folder that it was recorded in. Unset in a record of
        /// an earlier version.
        std::optional<FileIdentity> project;
    };

    /// Where the files of a network whose record names the folder `name` lie now, as the next writer will find them:
    /// the one account that the listing, the warnings and the changes recorded from now on go by.
    struct Whereabouts {
        enum class State {
            InPlace,      ///< In `name`, as the record says.
            Missing,      ///< Nowhere: no folder lies at `name`, and none is to be made.
            MakeWaits,    ///< Nowhere yet: the folder is to be made.
            MoveWaits,    ///< In `holder`, whose rename the next writer makes.
            MoveBlocked,  ///< In `holder`, whose rename waits until what holds `blocker` is moved away.
            MoveByHand,   ///< In `holder`, which cannot be told for the folder that the rename took: a copy of the
                          ///< project, where a rename by hand finishes it.
            Lost,         ///< Not in the project's folder: the folder `holder` that held them was moved away, or
                          ///< another took its place; the next writer forgets the rename.
        };
        State state = State::InPlace;
        /// The entry of the project's folder that holds them, or held them: `name` itself where no change waits.
        std::string holder;
        /// The name that the next rename of `holder` goes to.
        std::string next;
        /// Of `MoveBlocked`: the entry that holds `next`, as it is spelt.
        std::string blocker;
    };
    Whereabouts whereabouts(std::string_view name) const;

    /// A warning of a change that `finish` tried and that stays waiting.
    struct HeldWarning {
        Change change;
        std::string text;
    };

private:
    enum class Found { Folder, Nothing, ReadOnly };

    std::vector<Change> recorded() const;
    /// Fills in what `change` takes as the disk holds it now, with `before` recorded: `Nothing` when nothing lies
    /// there to take, `ReadOnly` for a removal of a read-only folder. Throws when the folder cannot be opened.
    Found identify(Change& change, const std::vector<Change>& before) const;
    /// Whether the folder of the removal `changes[at]` holds anything that it does not take, or stays whole.
    bool holdsMoreThan(const std::vector<Change>& changes, std::size_t at) const;
    /// `holds` and `holdsAsSpelt`: names match ignoring letter case unless `asSpelt`.
    bool holdsMatching(std::string_view name, bool asSpelt) const;
    /// Records `change` after the others, with what it takes as the disk holds it now: false, with nothing recorded,
    /// for a removal of a read-only folder.
    bool record(Change change);

    QorvSvProject& project_;
    /// True while the open work has recorded changes that settle with it.
    std::shared_ptr<bool> settlesWithWork_;
    /// How many changes of the record were there before the open work recorded its first: those that wait, which
    /// this run has tried already, as it opened the project or committed earlier work.
    std::size_t waiting_ = 0;
    std::optional<FileIdentity> lockedFolder_;
    std::vector<Path> keptFiles_;
    std::vector<HeldWarning> held_;
};

}  // namespace qorv
