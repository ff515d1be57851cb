#include "project/folder_changes.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files.h"
#include "base/messages.h"
#include "base/names_beside.h"
#include "base/open_folder.h"
#include "base/text.h"
#include "network/network.h"
#include "project/drawing_staging.h"
#include "project/project.h"
#include "project/project_files.h"
#include "storage/connection.h"
#include "storage/error.h"
#include "texts/project.h"

namespace qorv {
namespace {

using Kind = FolderChanges::Kind;
using Change = FolderChanges::Change;

constexpr std::string_view kRecordKey = "FolderChanges";

// The record is "make/NAME", "move/FROM/TO" or "remove/NAME/FILE/FILE..." for each change, joined by "|": neither
// character is ever part of the name of a network's folder, and a file whose name holds "|" is never taken. A removal
// that lists no file ends in "/"; one of an earlier version, "remove/NAME", lists none.
constexpr char kBetweenChanges = '|';
constexpr char kBetweenParts = '/';

/// Of what a folder keeps, a warning names this many, and counts the rest.
constexpr std::size_t kMostNamed = 20;

constexpr std::pair<Kind, std::string_view> kKindNames[] = {
    {Kind::Make, "make"}, {Kind::Move, "move"}, {Kind::Remove, "remove"}};

/// A name that can only mean a folder of a network directly in the project's folder, and not the one that the project
/// keeps for itself. What the survey database holds must lead nowhere else. (The project's own files are files, which
/// no change touches.)
bool isFolderName(std::string_view name) {
    return isPlainName(name) && name.find(kBetweenChanges) == name.npos && !equalsNoCase(name, kSnapshotFolderName);
}

bool isListedName(std::string_view name) {
    return isPlainName(name) && name.find(kBetweenChanges) == name.npos;
}

std::string encode(const Change& change) {
    std::string text;
    for (const auto& [kind, word] : kKindNames)
        if (kind == change.kind) text = word;
    for (const std::string& name : {change.from, change.to})
        if (!name.empty()) text += kBetweenParts + name;
    if (change.files) {
        if (change.files->empty()) text += kBetweenParts;
        for (const std::string& file : *change.files) text += kBetweenParts + file;
    }
    return text;
}

std::string encode(const std::vector<Change>& changes) {
    std::string text;
    for (const Change& change : changes) text += (text.empty() ? "" : std::string(1, kBetweenChanges)) + encode(change);
    return text;
}

struct Decoded {
    std::vector<Change> changes;
    /// The entries that name no change at all.
    std::vector<std::string> unreadable;
};

Decoded decode(std::string_view text) {
    Decoded decoded;
    if (text.empty()) return decoded;
    for (const std::string_view entry : split(text, kBetweenChanges)) {
        const std::vector<std::string_view> parts = split(entry, kBetweenParts);
        bool read = false;
        for (const auto& [kind, word] : kKindNames) {
            if (parts[0] != word) continue;
            const bool listing = kind == Kind::Remove && parts.size() >= 3;
            if (!listing && parts.size() != (kind == Kind::Move ? 3u : 2u)) continue;
            if (!isFolderName(parts[1]) || (kind == Kind::Move && !isFolderName(parts[2]))) continue;
            Change change{kind, {}, {}, std::nullopt};
            if (kind != Kind::Make) change.from = parts[1];
            if (kind != Kind::Remove) change.to = parts.back();
            if (listing) {
                change.files.emplace();
                for (std::size_t file = 2; file < parts.size(); ++file)
                    if (isListedName(parts[file])) change.files->emplace_back(parts[file]);
            }
            decoded.changes.push_back(std::move(change));
            read = true;
        }
        if (!read) decoded.unreadable.emplace_back(entry);
    }
    return decoded;
}

std::optional<std::string> committedRecord(SqlConnection& connection) {
    try {
        return readNamedValue<std::string>(connection, kRecordKey);
    } catch (const QorvMgdException&) {
        // What cannot be read now is carried out by a later writer.
        return std::nullopt;
    }
}

void warn(const std::string& text) {
    reportMessage(MessageLevel::Warning, loadText(Text::ProjectCaption), text);
}

std::error_code lastError() {
    return {errno, std::generic_category()};
}

std::string reasonOf(const std::error_code& error) {
    return toLower(error.message());
}

std::string inQuotes(std::string_view name) {
    return fmt::format("\"{}\"", quoteForMessage(name));
}

// The folders are reached through descriptors: the project's folder opened where its name leads without following a
// link, and each network's folder opened from it likewise.

bool isSameEntry(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isFolderReadOnly(const FileHandle& projectFolder, const std::string& name) {
    const FileHandle folder = openFolderIn(projectFolder, name);
    struct stat found {};
    return folder && ::fstat(folder.get(), &found) == 0 && isReadOnlyIn(projectFolder, name, found, W_OK | X_OK);
}

/// The names of what the project keeps in `folder`, whose entries are `entries`, which no removal takes: the drawings
/// that it records there, the files that the run works in, and the log and report of a project whose database lies
/// there. (The project's own names and whatever a program staged beside a file are kept by their names.)
std::vector<std::string> keptByProjectIn(QorvSvProject& project, const Path& folder,
                                         const std::vector<std::string>& entries) {
    std::vector<std::string> kept;
    const std::optional<FileIdentity> identity = fileIdentity(folder);
    std::vector<Path> files = recordedDrawings(project);
    std::ranges::copy(project.folderChanges().keptFiles(), std::back_inserter(files));
    for (const Path& file : files)
        if (identity && !file.empty() && fileIdentity(folderOf(file)) == identity)
            kept.push_back(file.filename().string());
    // Looked for among the entries first: finding a project's files looks through the folder for each.
    const bool holdsAProject = std::ranges::any_of(entries, [](const std::string& entry) {
        return equalsNoCase(entry, kDatabaseFileName) || equalsNoCase(entry, kLegacySdbxFileName);
    });
    if (const std::optional<ProjectFiles> found = holdsAProject ? detectProjectDatabase(folder) : std::nullopt)
        // A project is named after its folder.
        for (const Path& file : keptFilesOf(*found, folder.filename().string()))
            kept.push_back(file.filename().string());
    return kept;
}

/// Whether the entry `name` is kept: under a name that every project keeps for itself, whatever its own, as one
/// staged beside a file, or as one of `kept`, which holds the files named after a project that lies there.
bool isKeptByAProject(std::string_view name, const std::vector<std::string>& kept) {
    return isKeptName(name, {}) || parseNameBeside(name) ||
           std::ranges::any_of(kept, [&](const std::string& file) { return equalsNoCase(file, name); });
}

// Each is true when its change is done, or never can be, and false when it is to be tried again.

bool makeFolder(const FileHandle& folder, const std::string& name) {
    if (entryIn(folder, name) || ::mkdirat(folder.get(), name.c_str(), 0777) == 0 || errno == EEXIST) return true;
    warn(format(Text::FolderNotMade, quoteForMessage(name), reasonOf(lastError())));
    return false;
}

bool moveFolder(const FileHandle& folder, const std::string& from, const std::string& to) {
    // Done already, or removed by hand; a link stays where it is.
    if (const auto found = entryIn(folder, from); !found || !S_ISDIR(found->st_mode)) return true;
    if (renameWithoutReplacing(folder, from, to)) return true;
    // What holds the new name is never replaced, and no later run can do otherwise while it stays.
    if (errno == EEXIST || errno == ENOTEMPTY) {
        warn(format(Text::FolderMoveBlocked, quoteForMessage(from), quoteForMessage(to)));
        return false;
    }
    warn(format(Text::FolderNotMoved, quoteForMessage(from), quoteForMessage(to), reasonOf(lastError())));
    return false;
}

/// What the project keeps there is judged again, since the work that recorded the removal may have saved a drawing
/// there as it committed.
bool removeFolder(QorvSvProject& project, const FileHandle& projectFolder, const Change& change) {
    const std::string& name = change.from;
    const FileHandle folder = openFolderIn(projectFolder, name);
    struct stat opened {};
    // Gone already, or a link or a file in its place, which is left alone.
    if (!folder || ::fstat(folder.get(), &opened) != 0) {
        if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR) return true;
        warn(format(Text::FolderNotRemoved, quoteForMessage(name), reasonOf(lastError())));
        return false;
    }
    if (isReadOnlyIn(projectFolder, name, opened, W_OK | X_OK)) {
        warn(format(Text::FolderReadOnlyKept, quoteForMessage(name)));
        return true;
    }
    // The record lists them in order; one that is out of order is not found, and stays.
    const std::vector<std::string>& taken = *change.files;
    const std::vector<std::string> entries = entriesOf(folder).value_or(std::vector<std::string>());
    std::vector<std::string> keptByProject;
    try {
        keptByProject = keptByProjectIn(project, project.getFolder() / name, entries);
    } catch (const QorvMgdException& failure) {
        // Until the drawings that the project records can be told, none of its files goes.
        warn(format(Text::FolderNotRemoved, quoteForMessage(name), toLower(failure.what())));
        return false;
    }
    std::vector<std::string> kept;
    for (const std::string& entry : entries) {
        const auto found = entryIn(folder, entry);
        const bool takes = found && S_ISREG(found->st_mode) && std::ranges::binary_search(taken, entry) &&
                           !isKeptByAProject(entry, keptByProject) && !isReadOnlyIn(folder, entry, *found, W_OK);
        if (!takes) {
            if (found) kept.push_back(entry);
        } else if (::unlinkat(folder.get(), entry.c_str(), 0) != 0 && errno != ENOENT) {
            warn(format(Text::FolderNotRemoved, quoteForMessage(name), reasonOf(lastError())));
            return false;
        }
    }
    // Only the folder that was emptied goes: whatever is put in its place meanwhile stays, as it is.
    const auto movedAway = [&] {
        const auto now = entryIn(projectFolder, name);
        return !now || !isSameEntry(*now, opened);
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

bool carryOut(QorvSvProject& project, const FileHandle& folder, const Change& change) {
    switch (change.kind) {
    case Kind::Make: return makeFolder(folder, change.to);
    case Kind::Move: return moveFolder(folder, change.from, change.to);
    case Kind::Remove: return removeFolder(project, folder, change);
    }
    return true;
}

bool namesAny(const Change& change, const std::vector<Change>& others) {
    for (const Change& other : others)
        for (const std::string* name : {&other.from, &other.to})
            if (!name->empty() && (equalsNoCase(*name, change.from) || equalsNoCase(*name, change.to))) return true;
    return false;
}

bool containsNoCase(const std::vector<std::string>& names, std::string_view name) {
    return std::ranges::any_of(names, [&](const std::string& other) { return equalsNoCase(other, name); });
}

/// Which of `changes` the program could have recorded, as the committed networks of `project` have their folders now:
/// read from the last change back, a folder made or moved to is one that a network has once the later changes are
/// made, spelt as its record names it, and a folder moved or removed is one that none has in any letter case, since a
/// file system that ignores case leads there too. A removal must say what it takes. Nothing when the networks cannot
/// be read.
std::optional<std::vector<bool>> couldHaveRecorded(const QorvSvProject& project, const std::vector<Change>& changes) {
    bool complete = true;
    std::vector<std::string> owned;
    for (const Path& folder : QorvSvNetwork::folderPathsOf(project, &complete)) owned.push_back(folder.filename());
    if (!complete) return std::nullopt;
    std::vector<bool> recordable(changes.size());
    for (std::size_t next = changes.size(); next-- > 0;) {
        const Change& change = changes[next];
        const bool sourceFree = change.kind == Kind::Make || !containsNoCase(owned, change.from);
        const bool targetOwned = change.kind == Kind::Remove || std::ranges::find(owned, change.to) != owned.end();
        recordable[next] = sourceFree && targetOwned && (change.kind != Kind::Remove || change.files);
        if (!recordable[next]) continue;
        std::erase(owned, change.to);
        if (change.kind != Kind::Make) owned.push_back(change.from);
    }
    return recordable;
}

/// Carries out what the committed record of `project` holds, in order, writing after each change what is left, so
/// that a run stopped on the way repeats none but the last. A change that fails is kept for the next writer, with
/// every later change that names one of its folders; the others go on. The first `tried` changes failed already in
/// this run, and are kept as they are, without a second warning. One that the program could not have recorded is
/// told of, and goes.
void carryOutCommitted(QorvSvProject& project, SqlConnection& connection, const std::optional<FileIdentity>& locked,
                       std::size_t tried = 0) {
    std::optional<std::string> record = committedRecord(connection);
    if (!record || !connection.isWritable()) return;
    const FileHandle folder = openFolder(project.getFolder(), locked);
    if (!folder) {
        warn(format(Text::FoldersNotChanged, quoteForMessage(project.getFolder().string()),
                    folderFailureReason(lastError())));
        return;
    }
    const Decoded decoded = decode(*record);
    const std::optional<std::vector<bool>> recordable = couldHaveRecorded(project, decoded.changes);
    if (!recordable) return;
    // A removal that an earlier version recorded does not say which files were the network's, and so takes none.
    std::vector<Change> listed = decoded.changes;
    for (Change& change : listed)
        if (change.kind == Kind::Remove && !change.files) change.files.emplace();
    const std::optional<std::vector<bool>> recordableIfListed = couldHaveRecorded(project, listed);
    std::vector<std::string> refused = decoded.unreadable;
    std::vector<Change> changes;
    std::size_t triedLeft = 0;
    for (std::size_t next = 0; next < decoded.changes.size(); ++next) {
        const Change& change = decoded.changes[next];
        if (!(*recordable)[next]) {
            if (change.kind == Kind::Remove && !change.files && recordableIfListed && (*recordableIfListed)[next])
                warn(
                    format(Text::FolderRemovalUnlisted, quoteForMessage(encode(change)), quoteForMessage(change.from)));
            else
                refused.push_back(encode(change));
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
        } catch (const QorvMgdException&) {
            return false;
        }
        record = text;
        return true;
    };
    // What could never be carried out goes at once.
    if (!keepLeft(0)) return;
    for (std::size_t next = 0; next < changes.size(); ++next) {
        if (next < tried || namesAny(changes[next], kept) || !carryOut(project, folder, changes[next]))
            kept.push_back(changes[next]);
        if (!keepLeft(next + 1)) return;
    }
}

}  // namespace

FolderChanges::FolderChanges(QorvSvProject& project) : project_(project) {}

FolderChanges::~FolderChanges() = default;

void FolderChanges::make(std::string_view name) {
    record({Kind::Make, {}, std::string(name), std::nullopt});
}

void FolderChanges::move(std::string_view from, std::string_view to) {
    record({Kind::Move, std::string(from), std::string(to), std::nullopt});
    if (isFolderName(from) && isFolderName(to)) moveDrawingRecords(project_, Path(from), Path(to));
}

bool FolderChanges::remove(std::string_view name) {
    Change change{Kind::Remove, std::string(name), {}, std::vector<std::string>()};
    if (!isFolderName(name)) return true;
    if (const FileHandle projectFolder = openFolder(project_.getFolder(), lockedFolder_)) {
        if (isFolderReadOnly(projectFolder, change.from)) return false;
        if (const FileHandle folder = openFolderIn(projectFolder, change.from)) {
            const std::vector<std::string> entries = entriesOf(folder).value_or(std::vector<std::string>());
            const std::vector<std::string> kept =
                keptByProjectIn(project_, project_.getFolder() / change.from, entries);
            for (const std::string& entry : entries) {
                const auto found = entryIn(folder, entry);
                if (found && S_ISREG(found->st_mode) && isListedName(entry) && !isKeptByAProject(entry, kept) &&
                    !isReadOnlyIn(folder, entry, *found, W_OK))
                    change.files->push_back(entry);
            }
        }
    }
    std::ranges::sort(*change.files);
    record(change);
    return true;
}

std::vector<Change> FolderChanges::recorded() const {
    if (!project_.isOpen()) return {};
    return decode(project_.getNamedValue<std::string>(kRecordKey).value_or("")).changes;
}

void FolderChanges::record(const Change& change) {
    if (!isFolderName(change.kind == Kind::Make ? change.to : change.from) ||
        (change.kind == Kind::Move && !isFolderName(change.to)))
        return;
    std::vector<Change> changes = recorded();
    const bool inWork = settlesWithWork_ && *settlesWithWork_;
    if (!inWork) waiting_ = changes.size();
    changes.push_back(change);
    project_.setNamedValue(kRecordKey, encode(changes));
    if (inWork) return;
    settlesWithWork_ = std::make_shared<bool>(true);
    project_.getConnection()->whenSettled([settles = settlesWithWork_, project = &project_, locked = lockedFolder_,
                                           tried = waiting_](SqlConnection& connection, bool committed) {
        if (committed && *settles) carryOutCommitted(*project, connection, locked, tried);
        *settles = false;
    });
}

bool FolderChanges::holds(std::string_view name) const {
    const Path folder = project_.getFolder();
    const std::vector<Change> changes = recorded();
    // A change that waits from earlier work failed when it was last tried, and may fail again: until it is carried
    // out, the folder that it would rename or remove stays, with the files of the network that had it.
    const std::size_t waiting =
        settlesWithWork_ && *settlesWithWork_ ? std::min(waiting_, changes.size()) : changes.size();
    bool held = pathExists(findIgnoringCase(folder / name)) || isLink(findIgnoringCase(folder / name));
    for (std::size_t next = 0; next < changes.size(); ++next) {
        const Change& change = changes[next];
        if (next >= waiting && equalsNoCase(change.from, name))
            held = change.kind == Kind::Remove && holdsMoreThan(change);
        if (equalsNoCase(change.to, name)) held = true;
    }
    return held;
}

bool FolderChanges::holdsMoreThan(const Change& removal) const {
    const FileHandle projectFolder = openFolder(project_.getFolder(), lockedFolder_);
    if (!projectFolder) return true;
    const FileHandle folder = openFolderIn(projectFolder, removal.from);
    if (!folder) return false;
    if (isFolderReadOnly(projectFolder, removal.from)) return true;
    for (const std::string& entry : entriesOf(folder).value_or(std::vector<std::string>()))
        if (!removal.files || !std::ranges::binary_search(*removal.files, entry)) return true;
    return false;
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

void FolderChanges::finish() const {
    const std::shared_ptr<SqlConnection>& connection = project_.getConnection();
    if (connection && connection->isWritable() && !connection->inTransaction())
        carryOutCommitted(project_, *connection, lockedFolder_);
}

}  // namespace qorv
