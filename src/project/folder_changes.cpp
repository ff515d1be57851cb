#include "project/folder_changes.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fmt/format.h>
#include <sys/stat.h>

#include "base/files.h"
#include "base/messages.h"
#include "base/text.h"
#include "project/project.h"
#include "storage/connection.h"
#include "storage/error.h"
#include "texts/project.h"

namespace qorv {
namespace {

using Kind = FolderChanges::Kind;
using Change = FolderChanges::Change;

constexpr std::string_view kRecordKey = "FolderChanges";

// The record is "make/NAME", "move/FROM/TO" or "remove/NAME" for each change, joined by "|": neither character is
// ever part of the name of a network's folder.
constexpr char kBetweenChanges = '|';
constexpr char kBetweenParts = '/';

constexpr std::pair<Kind, std::string_view> kKindNames[] = {
    {Kind::Make, "make"}, {Kind::Move, "move"}, {Kind::Remove, "remove"}};

/// A name that can only mean a folder of a network directly in the project's folder, and not the one that the project
/// keeps for itself. What the survey database holds must lead nowhere else. (The project's own files are files, which
/// no change touches.)
bool isFolderName(std::string_view name) {
    return isPlainName(name) && name.find(kBetweenChanges) == name.npos && !equalsNoCase(name, "SurveyCache");
}

std::string encode(const Change& change) {
    std::string text;
    for (const auto& [kind, word] : kKindNames)
        if (kind == change.kind) text = word;
    for (const std::string& name : {change.from, change.to})
        if (!name.empty()) text += kBetweenParts + name;
    return text;
}

std::string encode(const std::vector<Change>& changes) {
    std::string text;
    for (const Change& change : changes) text += (text.empty() ? "" : std::string(1, kBetweenChanges)) + encode(change);
    return text;
}

std::vector<Change> decode(std::string_view text) {
    std::vector<Change> changes;
    for (const std::string_view entry : split(text, kBetweenChanges)) {
        const std::vector<std::string_view> parts = split(entry, kBetweenParts);
        for (const auto& [kind, word] : kKindNames) {
            if (parts.empty() || parts[0] != word || parts.size() != (kind == Kind::Move ? 3u : 2u)) continue;
            if (!isFolderName(parts[1]) || (parts.size() == 3 && !isFolderName(parts[2]))) continue;
            Change change{kind, {}, {}};
            if (kind != Kind::Make) change.from = parts[1];
            if (kind != Kind::Remove) change.to = parts.back();
            changes.push_back(std::move(change));
        }
    }
    return changes;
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

std::string reasonOf(const std::error_code& error) {
    return toLower(error.message());
}

bool isAnyEntry(const Path& path) {
    return pathExists(path) || isLink(path);
}

/// What the removal of a network's folder deletes: its files that may be written. Anything else was put there by hand.
bool isRemovable(const Path& entry) {
    return fileExists(entry) && !isReadOnly(entry);
}

bool holdsWhatStays(const Path& folder) {
    for (const Path& entry : listFolder(folder))
        if (!isRemovable(entry)) return true;
    return false;
}

std::error_code lastError() {
    return {errno, std::generic_category()};
}

// Each is true when its change is done, or never can be, and false when it is to be tried again.

bool makeFolder(const Path& folder, const std::string& name) {
    const Path made = folder / name;
    if (isAnyEntry(made) || ::mkdir(made.c_str(), 0777) == 0) return true;
    warn(format(Text::FolderNotMade, quoteForMessage(name), reasonOf(lastError())));
    return false;
}

bool moveFolder(const Path& folder, const std::string& from, const std::string& to) {
    // Done already, or removed by hand.
    if (!folderExists(folder / from) || isLink(folder / from)) return true;
    // Nothing replaces what was put in the way since.
    const bool inTheWay = isAnyEntry(folder / to);
    if (!inTheWay && ::rename((folder / from).c_str(), (folder / to).c_str()) == 0) return true;
    const std::error_code error = inTheWay ? std::make_error_code(std::errc::file_exists) : lastError();
    warn(format(Text::FolderNotMoved, quoteForMessage(from), quoteForMessage(to), reasonOf(error)));
    return false;
}

bool removeFolder(const Path& folder, const std::string& name) {
    const Path removed = folder / name;
    if (!folderExists(removed) || isLink(removed)) return true;
    std::vector<std::string> kept;
    for (const Path& entry : listFolder(removed)) {
        if (!isRemovable(entry)) {
            kept.push_back(fmt::format("\"{}\"", quoteForMessage(entry.filename().string())));
        } else if (::unlink(entry.c_str()) != 0 && errno != ENOENT) {
            warn(format(Text::FolderNotRemoved, quoteForMessage(name), reasonOf(lastError())));
            return false;
        }
    }
    if (::rmdir(removed.c_str()) == 0 || errno == ENOENT) return true;
    if (kept.empty()) {
        warn(format(Text::FolderNotRemoved, quoteForMessage(name), reasonOf(lastError())));
        return false;
    }
    warn(format(Text::FolderKept, quoteForMessage(name), fmt::format("{}", fmt::join(kept, ", "))));
    return true;
}

bool carryOut(const Path& folder, const Change& change) {
    switch (change.kind) {
    case Kind::Make: return makeFolder(folder, change.to);
    case Kind::Move: return moveFolder(folder, change.from, change.to);
    case Kind::Remove: return removeFolder(folder, change.from);
    }
    return true;
}

bool namesAny(const Change& change, const std::vector<Change>& others) {
    for (const Change& other : others)
        for (const std::string* name : {&other.from, &other.to})
            if (!name->empty() && (equalsNoCase(*name, change.from) || equalsNoCase(*name, change.to))) return true;
    return false;
}

/// Carries out what the committed record of `connection` holds, in order, writing after each change what is left, so
/// that a run stopped on the way repeats none but the last. A change that fails is kept for the next writer, with
/// every later change that names one of its folders; the others go on. The first `tried` changes failed already in
/// this run, and are kept as they are, without a second warning.
void carryOutCommitted(SqlConnection& connection, const Path& folder, std::size_t tried = 0) {
    std::optional<std::string> record = committedRecord(connection);
    if (!record || !connection.isWritable()) return;
    const std::vector<Change> changes = decode(*record);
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
        if (next < tried || namesAny(changes[next], kept) || !carryOut(folder, changes[next]))
            kept.push_back(changes[next]);
        if (!keepLeft(next + 1)) return;
    }
}

}  // namespace

FolderChanges::FolderChanges(QorvSvProject& project) : project_(project) {}

FolderChanges::~FolderChanges() = default;

void FolderChanges::make(std::string_view name) {
    record({Kind::Make, {}, std::string(name)});
}

void FolderChanges::move(std::string_view from, std::string_view to) {
    record({Kind::Move, std::string(from), std::string(to)});
}

void FolderChanges::remove(std::string_view name) {
    record({Kind::Remove, std::string(name), {}});
}

std::vector<Change> FolderChanges::recorded() const {
    if (!project_.isOpen()) return {};
    return decode(project_.getNamedValue<std::string>(kRecordKey).value_or(""));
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
    project_.getConnection()->whenSettled([settles = settlesWithWork_, folder = project_.getFolder(), tried = waiting_](
                                              SqlConnection& connection, bool committed) {
        if (committed && *settles) carryOutCommitted(connection, folder, tried);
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
    bool held = isAnyEntry(findIgnoringCase(folder / name));
    for (std::size_t next = 0; next < changes.size(); ++next) {
        const Change& change = changes[next];
        if (next >= waiting && equalsNoCase(change.from, name))
            held = change.kind == Kind::Remove && holdsWhatStays(findIgnoringCase(folder / change.from));
        if (equalsNoCase(change.to, name)) held = true;
    }
    return held;
}

bool FolderChanges::isChanging(std::string_view name) const {
    for (const Change& change : recorded())
        if (equalsNoCase(change.from, name) || equalsNoCase(change.to, name)) return true;
    return false;
}

std::function<void()> FolderChanges::takeRecorded() {
    if (!settlesWithWork_ || !*settlesWithWork_ || !project_.getConnection()) return {};
    *std::exchange(settlesWithWork_, nullptr) = false;
    return [connection = project_.getConnection(), folder = project_.getFolder(), tried = waiting_] {
        connection->whenSettled([folder, tried](SqlConnection& settled, bool committed) {
            if (committed) carryOutCommitted(settled, folder, tried);
        });
    };
}

void FolderChanges::finish() const {
    const std::shared_ptr<SqlConnection>& connection = project_.getConnection();
    if (connection && connection->isWritable() && !connection->inTransaction())
        carryOutCommitted(*connection, project_.getFolder());
}

}  // namespace qorv
