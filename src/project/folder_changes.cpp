#include "project/folder_changes.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files.h"
#include "base/messages.h"
#include "base/scope.h"
#include "base/text.h"
#include "network/network.h"
#include "project/drawing_staging.h"
#include "project/folder_change_record.h"
#include "project/folder_entries.h"
#include "project/project.h"
#include "project/project_files.h"
#include "storage/connection.h"
#include "storage/error.h"
#include "texts/project.h"

namespace qorv {
namespace {

using Kind = FolderChanges::Kind;
using Change = FolderChanges::Change;
using ListedFile = FolderChanges::ListedFile;
using Whereabouts = FolderChanges::Whereabouts;
using State = Whereabouts::State;
using namespace folder_entries;
using namespace folder_record;

constexpr std::string_view kRecordKey = "FolderChanges";

/// Of what a folder keeps, a warning names this many, and counts the rest.
constexpr std::size_t kMostNamed = 20;

/// Where the warnings go while the change that they tell of is carried out, when they are to be held back.
std::vector<std::string>* heldWarnings = nullptr;

void warn(const std::string& text) {
    if (heldWarnings) return heldWarnings->push_back(text);
    reportMessage(MessageLevel::Warning, loadText(Text::ProjectCaption), text);
}

std::error_code lastError() {
    return {errno, std::generic_category()};
}

std::string reasonOf(const std::error_code& error) {
    return toLower(error.message());
}

/// A failure's own message as a part of a sentence: only its first letter goes to lower case, so that the files,
/// folders and networks that it names keep their names.
std::string causeOf(const std::exception& failure) {
    std::string cause = failure.what();
    if (cause.size() > 1 && cause[0] >= 'A' && cause[0] <= 'Z' && !(cause[1] >= 'A' && cause[1] <= 'Z'))
        cause[0] = static_cast<char>(cause[0] - 'A' + 'a');
    return cause;
}

std::string inQuotes(std::string_view name) {
    return fmt::format("\"{}\"", quoteForMessage(name));
}

/// The project's folder as the open `project` names it, for a warning.
std::string projectFolderName(const QorvSvProject& project) {
    return quoteForMessage(project.getFolder().string());
}

void warnNotItsFolder(const Change& change, const std::string& name) {
    warn(format(Text::FolderChangeNotItsFolder, quoteForMessage(encode(change)), quoteForMessage(name)));
}

bool isFolderIn(const FileHandle& folder, const std::string& name) {
    const auto found = entryIn(folder, name);
    return found && S_ISDIR(found->st_mode);
}

/// Whether the entry `name` of `folder` is the folder `taken`.
bool holdsTaken(const FileHandle& folder, const std::string& name, const std::optional<FileIdentity>& taken) {
    if (!taken) return false;
    const FileHandle opened = openFolderIn(folder, name);
    return opened && identityOf(opened) == taken;
}

/// Whether `change` was recorded in the project's open `folder`, and not in the one that this is a copy of: only then
/// can the identities that it names hold. A record of an earlier version does not say.
bool wasRecordedIn(const Change& change, const FileHandle& folder) {
    return change.project && change.project == identityOf(folder);
}

/// `FolderChanges::whereabouts` of `name` with the first `end` of `changes` recorded, in the project's open `folder`:
/// as `moveFolder` and `removeFolder` will find it.
Whereabouts locate(const std::vector<Change>& changes, std::size_t end, const std::string& name,
                   const FileHandle& folder) {
    Whereabouts where{State::InPlace, name, {}, {}};
    // The renames that lead to `name`, the last first, and the make that they start from.
    std::vector<const Change*> moves;
    const Change* made = nullptr;
    std::string at = name;
    std::size_t next = std::min(end, changes.size());
    while (next-- > 0) {
        const Change& change = changes[next];
        if (change.kind == Kind::Remove && equalsNoCase(change.from, at)) break;
        if (!equalsNoCase(change.to, at)) continue;
        if (change.kind == Kind::Make) {
            made = &change;
            break;
        }
        moves.push_back(&change);
        at = change.from;
    }
    const auto renaming = [&](State state, const Change& move) {
        where.state = state;
        where.holder = move.from;
        where.next = move.to;
        const std::string holding = findIn(folder, move.to);
        if (state == State::MoveWaits && entryIn(folder, holding)) {
            where.state = State::MoveBlocked;
            where.blocker = holding;
        }
        return where;
    };
    if (moves.empty()) {
        // A folder that a removal recorded before the make is still to take is not the one that it makes.
        const bool removalWaits =
            made && std::ranges::any_of(changes.begin(), changes.begin() + next, [&](const auto& c) {
                return c.kind == Kind::Remove && equalsNoCase(c.from, name) && holdsTaken(folder, name, c.folder);
            });
        if (removalWaits || !isFolderIn(folder, name)) where.state = made ? State::MakeWaits : State::Missing;
        return where;
    }
    // Made by an earlier change, which has not said yet which folder it made.
    if (moves.back()->madeBefore) {
        if (!isFolderIn(folder, moves.back()->from)) {
            where.state = State::MakeWaits;
            return where;
        }
        return renaming(State::MoveWaits, *moves.back());
    }
    for (const Change* move : moves)
        if (holdsTaken(folder, name, move->folder)) return where;
    for (const Change* move : moves)
        if (holdsTaken(folder, move->from, move->folder)) return renaming(State::MoveWaits, *move);
    // In a copy of the project no folder is the one that a rename took: it is known by its name alone.
    if (!wasRecordedIn(*moves.back(), folder)) {
        for (const Change* move : moves)
            if (isFolderIn(folder, move->from)) return renaming(State::MoveByHand, *move);
        // Renamed by hand.
        if (isFolderIn(folder, name)) return where;
    }
    where.state = State::Lost;
    where.next = moves.back()->from;
    return where;
}

// Each is true when its change is done, or never can be, and false when it is to be tried again.

bool makeFolder(const FileHandle& folder, const std::string& name) {
    if (entryIn(folder, name) || ::mkdirat(folder.get(), name.c_str(), 0777) == 0 || errno == EEXIST) return true;
    warn(format(Text::FolderNotMade, quoteForMessage(name), reasonOf(lastError())));
    return false;
}

/// A folder is moved only while it is the one that the move took: the folder that lies at its name now, or, where the
/// move was made already, at the new name. The records of the drawings under it follow it once it is moved.
bool moveFolder(QorvSvProject& project, const FileHandle& folder, const Change& change) {
    const std::string& from = change.from;
    const std::string& to = change.to;
    const auto isTaken = [&](const FileHandle& opened) { return opened && identityOf(opened) == change.folder; };
    const FileHandle source = openFolderIn(folder, from);
    const int unopened = errno;
    if (isTaken(source)) {
        if (!renameWithoutReplacing(folder, from, to)) {
            // What holds the new name is never replaced, and no later run can do otherwise while it stays.
            if (errno == EEXIST || errno == ENOTEMPTY) {
                warn(format(Text::FolderMoveBlocked, quoteForMessage(from), quoteForMessage(to)));
            } else if (errno == EOPNOTSUPP) {
                // No later run can do otherwise on this file system either.
                warn(format(Text::FolderMoveUnsupported, quoteForMessage(from), quoteForMessage(to)));
            } else {
                warn(format(Text::FolderNotMoved, quoteForMessage(from), quoteForMessage(to), reasonOf(lastError())));
            }
            return false;
        }
    } else if (!source && unopened != ENOENT && unopened != ELOOP && unopened != ENOTDIR) {
        warn(format(Text::FolderNotMoved, quoteForMessage(from), quoteForMessage(to),
                    reasonOf({unopened, std::generic_category()})));
        return false;
    } else if (!isTaken(openFolderIn(folder, to)) && !wasRecordedIn(change, folder)) {
        // In a copy of the project the folder can be told by its name alone, which another may have taken: the user
        // finishes the rename.
        if (source) {
            warn(format(Text::FolderMoveByHand, quoteForMessage(from), quoteForMessage(to)));
            return false;
        }
        if (!isFolderIn(folder, to)) {
            warn(format(Text::FolderChangeGone, quoteForMessage(encode(change)), quoteForMessage(from)));
            return true;
        }
    } else if (!isTaken(openFolderIn(folder, to))) {
        // Moved or removed by hand, or another in its place: what lies there now is left as it is.
        if (source || unopened != ENOENT) {
            warnNotItsFolder(change, from);
        } else {
            warn(format(Text::FolderChangeGone, quoteForMessage(encode(change)), quoteForMessage(from)));
        }
        return true;
    }
    try {
        moveDrawingRecords(project, Path(from), Path(to));
    } catch (const QorvMgdException& failure) {
        warn(format(Text::FolderNotMoved, quoteForMessage(from), quoteForMessage(to), causeOf(failure)));
        return false;
    }
    return true;
}

/// What the project keeps there is judged again, since the work that recorded the removal may have saved a drawing
/// there as it committed.
bool removeFolder(QorvSvProject& project, const FileHandle& projectFolder, const Change& change) {
    const std::string& name = change.from;
    const FileHandle folder = openFolderIn(projectFolder, name);
    struct stat opened {};
    if (!folder || ::fstat(folder.get(), &opened) != 0) {
        if (errno == ENOENT) return true;
        // A link or a file in its place is left alone.
        if (errno == ELOOP || errno == ENOTDIR) {
            warnNotItsFolder(change, name);
            return true;
        }
        warn(format(Text::FolderNotRemoved, quoteForMessage(name), reasonOf(lastError())));
        return false;
    }
    if (!wasRecordedIn(change, projectFolder)) {
        // Each file is another in a copy: none can be told for the one that the removal took.
        warn(format(Text::FolderRemovalInCopy, quoteForMessage(encode(change)), quoteForMessage(name)));
        return true;
    }
    if (identityOf(opened) != change.folder) {
        warnNotItsFolder(change, name);
        return true;
    }
    if (isReadOnly(folder, opened)) {
        warn(format(Text::FolderReadOnlyKept, quoteForMessage(name)));
        return true;
    }
    const std::vector<std::string> entries = entriesOf(folder).value_or(std::vector<std::string>());
    KeptHere keptByProject;
    try {
        keptByProject = keptIn(project, folder, name, entries);
    } catch (const QorvMgdException& failure) {
        // Until the drawings that the project records can be told, none of its files goes.
        warn(format(Text::FolderNotRemoved, quoteForMessage(name), causeOf(failure)));
        return false;
    }
    std::vector<std::string> kept;
    bool unlinked = false;
    for (const std::string& entry : entries) {
        const auto found = entryIn(folder, entry);
        const ListedFile* const listed = found ? listedIn(change, entry) : nullptr;
        if (!listed || !isStill(*listed, *found) || !mayTake(folder, entry, *found, keptByProject)) {
            if (found) kept.push_back(entry);
        } else if (::unlinkat(folder.get(), entry.c_str(), 0) == 0) {
            unlinked = true;
        } else if (errno != ENOENT) {
            warn(format(Text::FolderNotRemoved, quoteForMessage(name), reasonOf(lastError())));
            return false;
        }
    }
    // The files stay gone after a power cut, also where the folder stays.
    if (unlinked && !syncFolder(folder)) {
        warn(format(Text::FolderNotRemoved, quoteForMessage(name), reasonOf(lastError())));
        return false;
    }
    // Only the folder that was emptied goes: whatever is put in its place meanwhile stays, as it is.
    const auto movedAway = [&] {
        const auto now = entryIn(projectFolder, name);
        return !now || identityOf(*now) != identityOf(opened);
    };
    if (movedAway()) return true;
    if (::unlinkat(projectFolder.get(), name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
    const int error = errno;
    if (movedAway()) return true;
    errno = error;
    if (kept.empty()) {
        warn(format(Text::FolderNotRemoved, quoteForMessage(name), reasonOf(lastError())));
        return false;
    }
    std::ranges::sort(kept, [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; });
    std::vector<std::string> names;
    for (std::size_t next = 0; next < std::min(kept.size(), kMostNamed); ++next) names.push_back(inQuotes(kept[next]));
    if (kept.size() > kMostNamed) names.push_back(format(Text::FolderKeptMore, kept.size() - kMostNamed));
    warn(format(Text::FolderKept, quoteForMessage(name), fmt::format("{}", fmt::join(names, ", "))));
    return true;
}

/// Carries out `change` and makes it lasting: a change that the disk did not sync is tried again.
bool carryOut(QorvSvProject& project, const FileHandle& folder, const Change& change) {
    // The earlier change that was to make its folder did not.
    if (change.madeBefore) {
        warnNotItsFolder(change, change.from);
        return true;
    }
    bool done = true;
    switch (change.kind) {
    case Kind::Make: done = makeFolder(folder, change.to); break;
    case Kind::Move: done = moveFolder(project, folder, change); break;
    case Kind::Remove: done = removeFolder(project, folder, change); break;
    }
    if (done && !syncFolder(folder)) {
        // The change is made; only the disk has yet to keep it, and the record stays until it does.
        warn(format(Text::FoldersNotSynced, projectFolderName(project), reasonOf(lastError())));
        return false;
    }
    return done;
}

/// Gives the changes after `changes[made]`, a make that was carried out, that take the folder which it made the
/// identity of that folder.
void identifyMade(std::vector<Change>& changes, std::size_t made, const FileHandle& projectFolder) {
    std::string name = changes[made].to;
    const FileHandle opened = openFolderIn(projectFolder, name);
    const std::optional<FileIdentity> identity = opened ? identityOf(opened) : std::nullopt;
    if (!identity) return;
    for (std::size_t next = made + 1; next < changes.size(); ++next) {
        Change& change = changes[next];
        if (equalsNoCase(change.from, name)) {
            if (change.madeBefore) {
                change.folder = identity;
                change.project = identityOf(projectFolder);
            }
            change.madeBefore = false;
            if (change.kind == Kind::Remove) return;
            name = change.to;
        } else if (equalsNoCase(change.to, name)) {
            return;
        }
    }
}

/// Takes out of `changes` the renames that wait and lead to the folder `change.from`, which still lies at the first
/// one's name in the project's open `folder` (or, in a copy of the project, a folder of that name does): `change` then
/// takes that folder under that name. Nothing changes where another change names one of their folders. Where the
/// changes that went were, the last first.
std::vector<std::size_t> foldRenames(std::vector<Change>& changes, Change& change, const FileHandle& folder) {
    const Whereabouts where = locate(changes, changes.size(), change.from, folder);
    // Also in a copy of the project: the change that they compose into takes the folder as it lies now.
    if (where.state != State::MoveWaits && where.state != State::MoveBlocked && where.state != State::MoveByHand)
        return {};
    std::vector<std::size_t> chain;
    std::string at = change.from;
    for (std::size_t next = changes.size(); next-- > 0 && !equalsNoCase(at, where.holder);) {
        const Change& move = changes[next];
        if (!equalsNoCase(move.to, at) && !equalsNoCase(move.from, at)) continue;
        if (move.kind != Kind::Move || !equalsNoCase(move.to, at) || move.madeBefore) return {};
        chain.push_back(next);
        at = move.from;
    }
    if (chain.empty() || !equalsNoCase(at, where.holder)) return {};
    // The names in between are no one's but these renames'.
    for (std::size_t other = 0; other < changes.size(); ++other) {
        if (std::ranges::find(chain, other) != chain.end()) continue;
        for (const std::size_t link : chain)
            for (const std::string* name : {&changes[other].from, &changes[other].to})
                if (!name->empty() &&
                    (equalsNoCase(*name, changes[link].from) || equalsNoCase(*name, changes[link].to)))
                    return {};
    }
    change.from = changes[chain.back()].from;
    for (const std::size_t link : chain) changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(link));
    return chain;
}

/// Which of `changes` the program could have recorded, as the committed networks of `project` have their folders now:
/// read from the last change back, a folder made or moved to is one that a network has once the later changes are
/// made, spelt as its record names it, and a folder moved or removed is one that none has. A change must say what it
/// takes. Nothing when the networks cannot be read.
std::optional<std::vector<bool>> couldHaveRecorded(const QorvSvProject& project, const std::vector<Change>& changes) {
    using Owner = QorvSvNetwork::FolderOwner;
    std::optional<std::vector<Owner>> owners = QorvSvNetwork::folderOwnersOf(project);
    if (!owners) return std::nullopt;
    std::vector<bool> recordable(changes.size());
    for (std::size_t next = changes.size(); next-- > 0;) {
        const Change& change = changes[next];
        const bool sourceFree = change.kind == Kind::Make || !QorvSvNetwork::isOwnedByAny(*owners, change.from);
        const bool targetOwned =
            change.kind == Kind::Remove || std::ranges::find(*owners, change.to, &Owner::folder) != owners->end();
        const bool saysWhat =
            !isOfEarlierForm(change) && !isListedByTime(change) && (change.kind != Kind::Remove || change.files);
        recordable[next] = sourceFree && targetOwned && saysWhat;
        if (!recordable[next]) continue;
        std::erase_if(*owners, [&](const Owner& owner) { return owner.folder == change.to; });
        if (change.kind != Kind::Make) owners->push_back({0, change.from});
    }
    return recordable;
}

/// Carries out what the committed record of `project` holds, in order, writing after each change what is left, so
/// that a run stopped on the way repeats none but the last. A change that fails is kept for the next writer, with
/// every later change that names one of its folders; the others go on. The first `tried` changes failed already in
/// this run, and are kept as they are, without a second warning. One that the program could not have recorded is
/// told of, and goes. What keeps the record from being carried out at all is told of too. With `held`, what is told of
/// a change that is kept goes there with it, in place of being told.
void carryOutCommitted(QorvSvProject& project, SqlConnection& connection, const std::optional<FileIdentity>& locked,
                       std::size_t tried = 0, std::vector<FolderChanges::HeldWarning>* held = nullptr) {
    if (!connection.isWritable()) return;
    std::optional<std::string> record;
    try {
        record = readNamedValue<std::string>(connection, kRecordKey);
    } catch (const QorvMgdException& failure) {
        warn(format(Text::FoldersNotChanged, projectFolderName(project),
                    format(Text::FolderRecordUnreadable, causeOf(failure))));
        return;
    }
    if (!record) return;
    const FileHandle folder = openFolder(project.getFolder(), locked);
    if (!folder) {
        warn(format(Text::FoldersNotChanged, projectFolderName(project), folderFailureReason(lastError())));
        return;
    }
    const Decoded decoded = decode(*record);
    const std::optional<std::vector<bool>> recordable = couldHaveRecorded(project, decoded.changes);
    if (!recordable) {
        warn(format(Text::FoldersNotChanged, projectFolderName(project), loadText(Text::FolderNetworksUnreadable)));
        return;
    }
    // What an earlier version recorded does not say what it takes, and is never carried out.
    std::vector<Change> identified = decoded.changes;
    for (Change& change : identified) {
        if (isListedByTime(change)) change.project = change.folder;
        if (!isOfEarlierForm(change)) continue;
        change.madeBefore = true;
        if (change.kind == Kind::Remove && !change.files) change.files.emplace();
    }
    const std::optional<std::vector<bool>> recordableIfIdentified = couldHaveRecorded(project, identified);
    std::vector<std::string> refused = decoded.unreadable;
    std::vector<Change> changes;
    std::size_t triedLeft = 0;
    for (std::size_t next = 0; next < decoded.changes.size(); ++next) {
        const Change& change = decoded.changes[next];
        if (!(*recordable)[next]) {
            const std::string text = quoteForMessage(encode(change));
            if ((!isOfEarlierForm(change) && !isListedByTime(change)) || !recordableIfIdentified ||
                !(*recordableIfIdentified)[next])
                refused.push_back(encode(change));
            else if (change.kind == Kind::Remove && !change.files)
                warn(format(Text::FolderRemovalUnlisted, text, quoteForMessage(change.from)));
            else if (isListedByTime(change))
                warn(format(Text::FolderRemovalListedByTime, text, quoteForMessage(change.from)));
            else
                warn(format(Text::FolderChangeOfEarlierForm, text, quoteForMessage(change.from)));
            continue;
        }
        changes.push_back(change);
        if (next < tried) ++triedLeft;
    }
    tried = triedLeft;
    for (const std::string& entry : refused) warn(format(Text::FolderChangeRefused, quoteForMessage(entry)));
    std::vector<Change> kept;
    // False when what is left could not be written: going on could carry out a later change that the next writer
    // would then undo by repeating an earlier one.
    const auto keepLeft = [&](std::size_t next) {
        std::vector<Change> left = kept;
        left.insert(left.end(), changes.begin() + static_cast<std::ptrdiff_t>(next), changes.end());
        const std::string text = encode(left);
        if (text == *record) return true;
        try {
            if (text.empty()) {
                connection.prepare("DELETE FROM [NamedValue] WHERE [Name]=?").execute(kRecordKey);
            } else {
                connection.prepare("UPDATE [NamedValue] SET [Value]=? WHERE [Name]=?").execute(text, kRecordKey);
            }
        } catch (const QorvMgdException& failure) {
            warn(format(Text::FoldersNotChanged, projectFolderName(project),
                        format(Text::FolderRecordNotWritten, causeOf(failure))));
            return false;
        }
        record = text;
        return true;
    };
    // A folder that was to be made or renamed onto a name that the project has come to keep since, as once the
    // project's folder is renamed, takes a free name instead, as a new network's would: the name stays the project's.
    // False when what is left could not be written.
    const auto takeFreeName = [&](std::size_t next) {
        Change& change = changes[next];
        if (change.kind == Kind::Remove || !isKeptName(change.to, project.getName())) return true;
        const std::vector<Change> later(changes.begin() + static_cast<std::ptrdiff_t>(next) + 1, changes.end());
        if (namesAny({Kind::Make, {}, change.to, std::nullopt, false, std::nullopt, std::nullopt}, later)) return true;
        const Change unchanged = change;
        try {
            SqlTransaction work(project.getConnection());
            const std::optional<std::string> free = QorvSvNetwork::takeFreeFolderInPlaceOf(project, change.to);
            if (!free) return true;
            change.to = *free;
            if (!keepLeft(next)) {
                change = unchanged;
                return false;
            }
            work.commit();
            warn(format(Text::FolderTakesFreeName, quoteForMessage(unchanged.to), quoteForMessage(*free)));
        } catch (const QorvMgdException& failure) {
            change = unchanged;
            warn(format(Text::FoldersNotChanged, projectFolderName(project),
                        format(Text::FolderRecordNotWritten, causeOf(failure))));
            return false;
        }
        return true;
    };
    // What could never be carried out goes at once.
    if (!keepLeft(0)) return;
    for (std::size_t next = 0; next < changes.size(); ++next) {
        if (next >= tried && !namesAny(changes[next], kept) && !takeFreeName(next)) return;
        if (next < tried || namesAny(changes[next], kept)) {
            kept.push_back(changes[next]);
        } else {
            std::vector<std::string> told;
            bool done = false;
            {
                const ScopedValue<std::vector<std::string>*> holding(heldWarnings, held ? &told : nullptr);
                done = carryOut(project, folder, changes[next]);
            }
            if (!done) kept.push_back(changes[next]);
            for (std::string& text : told) {
                if (done) {
                    warn(text);
                } else {
                    held->push_back({changes[next], std::move(text)});
                }
            }
            if (done && changes[next].kind == Kind::Make) identifyMade(changes, next, folder);
        }
        if (!keepLeft(next + 1)) return;
    }
}

}  // namespace

FolderChanges::FolderChanges(QorvSvProject& project) : project_(project) {}

FolderChanges::~FolderChanges() = default;

void FolderChanges::make(std::string_view name) {
    static_cast<void>(record({Kind::Make, {}, std::string(name), std::nullopt, false, std::nullopt, std::nullopt}));
}

void FolderChanges::move(std::string_view from, std::string_view to) {
    static_cast<void>(
        record({Kind::Move, std::string(from), std::string(to), std::nullopt, false, std::nullopt, std::nullopt}));
}

bool FolderChanges::remove(std::string_view name) {
    return record({Kind::Remove, std::string(name), {}, std::nullopt, false, std::nullopt, std::nullopt});
}

std::vector<Change> FolderChanges::recorded() const {
    if (!project_.isOpen()) return {};
    return decode(project_.getNamedValue<std::string>(kRecordKey).value_or("")).changes;
}

FolderChanges::Found FolderChanges::identify(Change& change, const std::vector<Change>& before) const {
    if (!holderBefore(before, before.size(), change.from)) {
        change.madeBefore = true;
        if (change.kind == Kind::Remove) change.files.emplace();
        return Found::Folder;
    }
    const FileHandle projectFolder = openFolder(project_.getFolder(), lockedFolder_);
    const std::optional<std::string> holder =
        projectFolder ? locate(before, before.size(), change.from, projectFolder).holder : change.from;
    const FileHandle folder = projectFolder ? openFolderIn(projectFolder, *holder) : FileHandle();
    struct stat opened {};
    if (!folder || ::fstat(folder.get(), &opened) != 0) {
        // Nothing to take, or a link or a file in the folder's place, which is never taken.
        if (projectFolder && (errno == ENOENT || errno == ELOOP || errno == ENOTDIR)) return Found::Nothing;
        throw QorvMgdException("folder", fmt::format("the folder {} cannot be opened: {}",
                                                     (project_.getFolder() / *holder).string(), reasonOf(lastError())));
    }
    change.folder = identityOf(opened);
    change.project = identityOf(projectFolder);
    if (change.kind != Kind::Remove) return Found::Folder;
    if (isReadOnly(folder, opened)) return Found::ReadOnly;
    const std::vector<std::string> entries = entriesOf(folder).value_or(std::vector<std::string>());
    const KeptHere kept = keptIn(project_, folder, *holder, entries);
    change.files.emplace();
    for (const std::string& entry : entries)
        if (const auto found = entryIn(folder, entry); found && mayTake(folder, entry, *found, kept))
            change.files->push_back(listedAs(entry, *found));
    std::ranges::sort(*change.files, {}, &ListedFile::name);
    return Found::Folder;
}

bool FolderChanges::record(Change change) {
    if (!isFolderName(change.kind == Kind::Make ? change.to : change.from) ||
        (change.kind == Kind::Move && !isFolderName(change.to)))
        return true;
    std::vector<Change> changes = recorded();
    const bool inWork = settlesWithWork_ && *settlesWithWork_;
    if (!inWork) waiting_ = changes.size();
    if (change.kind != Kind::Make) {
        // Renames that wait, and lead to this folder, compose with this change into one.
        if (const FileHandle projectFolder = openFolder(project_.getFolder(), lockedFolder_))
            for (const std::size_t folded : foldRenames(changes, change, projectFolder))
                if (folded < waiting_) --waiting_;
        // Renamed back where it lies.
        if (change.kind == Kind::Move && change.from == change.to) {
            if (changes.empty()) {
                project_.executeStatement("DELETE FROM [NamedValue] WHERE [Name]=?", kRecordKey);
            } else {
                project_.setNamedValue(kRecordKey, encode(changes));
            }
            return true;
        }
        const Found found = identify(change, changes);
        if (found != Found::Folder) return found == Found::Nothing;
    }
    if (change.kind != Kind::Move || !change.madeBefore || !foldIntoMake(changes, waiting_, change))
        changes.push_back(change);
    project_.setNamedValue(kRecordKey, encode(changes));
    if (inWork) return true;
    settlesWithWork_ = std::make_shared<bool>(true);
    // What waits may still compose with a later change of the work, and go.
    project_.getConnection()->whenSettled([settles = settlesWithWork_, project = &project_, locked = lockedFolder_,
                                           changes = this](SqlConnection& connection, bool committed) {
        if (committed && *settles) carryOutCommitted(*project, connection, locked, changes->waiting_);
        *settles = false;
    });
    return true;
}

FolderChanges::Whereabouts FolderChanges::whereabouts(std::string_view name) const {
    const std::string spelt(name);
    const FileHandle projectFolder = openFolder(project_.getFolder(), lockedFolder_);
    if (!projectFolder) return {Whereabouts::State::InPlace, spelt, {}, {}};
    return locate(recorded(), std::numeric_limits<std::size_t>::max(), spelt, projectFolder);
}

bool FolderChanges::holds(std::string_view name) const {
    return holdsMatching(name, false);
}

bool FolderChanges::holdsAsSpelt(std::string_view name) const {
    return holdsMatching(name, true);
}

std::optional<struct stat> FolderChanges::entryNow(const std::string& name, bool followLink) const {
    const FileHandle projectFolder = openFolder(project_.getFolder(), lockedFolder_);
    if (!projectFolder) return std::nullopt;
    struct stat found {};
    if (::fstatat(projectFolder.get(), name.c_str(), &found, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return found;
}

bool FolderChanges::holdsMatching(std::string_view name, bool asSpelt) const {
    const auto matches = [&](const std::string& recorded) {
        return asSpelt ? recorded == name : equalsNoCase(recorded, name);
    };
    const std::vector<Change> changes = recorded();
    // A change that waits from earlier work failed when it was last tried, and may fail again: until it is carried
    // out, the folders that it names stay, with the files of the network that had them.
    const std::size_t waiting =
        settlesWithWork_ && *settlesWithWork_ ? std::min(waiting_, changes.size()) : changes.size();
    // Looked up through the folder that was locked, never through a kept listing: what is found here decides whether
    // a folder is made, taken or left. A folder that cannot be opened holds the name, so that nothing is taken for
    // free there.
    const FileHandle projectFolder = openFolder(project_.getFolder(), lockedFolder_);
    const std::string spelt(name);
    bool held = !projectFolder || entryIn(projectFolder, asSpelt ? spelt : findIn(projectFolder, spelt)).has_value();
    for (std::size_t next = 0; next < changes.size(); ++next) {
        const Change& change = changes[next];
        if (next < waiting && (matches(change.from) || matches(change.to))) return true;
        if (matches(change.from)) held = change.kind == Kind::Remove && holdsMoreThan(changes, next);
        if (matches(change.to)) held = true;
    }
    return held;
}

bool FolderChanges::holdsMoreThan(const std::vector<Change>& changes, std::size_t at) const {
    const Change& removal = changes[at];
    const std::optional<std::string> holder = holderBefore(changes, at, removal.from);
    // Made within the work, and empty.
    if (!holder) return false;
    const FileHandle projectFolder = openFolder(project_.getFolder(), lockedFolder_);
    if (!projectFolder) return true;
    const FileHandle folder = openFolderIn(projectFolder, *holder);
    if (!folder) return false;
    struct stat opened {};
    if (::fstat(folder.get(), &opened) != 0 || identityOf(opened) != removal.folder || isReadOnly(folder, opened) ||
        !removal.files)
        return true;
    for (const std::string& entry : entriesOf(folder).value_or(std::vector<std::string>())) {
        const auto found = entryIn(folder, entry);
        const ListedFile* const listed = found ? listedIn(removal, entry) : nullptr;
        if (!listed || !isStill(*listed, *found)) return true;
    }
    return false;
}

std::string FolderChanges::holderNow(std::string_view name) const {
    return whereabouts(name).holder;
}

bool FolderChanges::isChanging(std::string_view name) const {
    for (const Change& change : recorded())
        if (equalsNoCase(change.from, name) || equalsNoCase(change.to, name)) return true;
    return false;
}

std::vector<std::string> FolderChanges::namesChanging() const {
    std::vector<std::string> names;
    for (const Change& change : recorded())
        for (const std::string* name : {&change.from, &change.to})
            if (!name->empty()) names.push_back(*name);
    return names;
}

std::function<void()> FolderChanges::takeRecorded() {
    if (!settlesWithWork_ || !*settlesWithWork_ || !project_.getConnection()) return {};
    *std::exchange(settlesWithWork_, nullptr) = false;
    return [connection = project_.getConnection(), project = &project_, locked = lockedFolder_, tried = waiting_] {
        connection->whenSettled([project, locked, tried](SqlConnection& settled, bool committed) {
            if (committed) carryOutCommitted(*project, settled, locked, tried);
        });
    };
}

void FolderChanges::finish() {
    const std::shared_ptr<SqlConnection>& connection = project_.getConnection();
    if (connection && connection->isWritable() && !connection->inTransaction())
        carryOutCommitted(project_, *connection, lockedFolder_, 0, &held_);
}

void FolderChanges::tellHeld() {
    const std::vector<HeldWarning> held = std::exchange(held_, {});
    if (held.empty()) return;
    // Where the record cannot be read, what was true as the project opened is the best account there is.
    std::optional<std::vector<Change>> waiting;
    try {
        waiting = recorded();
    } catch (const QorvMgdException&) {
    }
    for (const HeldWarning& warning : held) {
        const Change& change = warning.change;
        if (!waiting || std::ranges::any_of(*waiting, [&](const Change& now) {
                return now.kind == change.kind && now.from == change.from && now.to == change.to;
            }))
            warn(warning.text);
    }
}

}  // namespace qorv
