/*
 * Turns a list of folder changes into a single text and back, and works out from their order which
 * folder a name means. Reading narrows step by step: decode cuts the text into entries, changeOf
 * cuts an entry into parts, and headingOf and listedFileOf read those; when one of them fails, the
 * whole entry goes to Decoded::unreadable. What encode writes must stay readable by that path.
 * Names are compared without regard to letter case.
 */
#include "project/folder_change_record.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include <fmt/format.h>

#include "base/files.h"
#include "base/text.h"
#include "project/project_files.h"

namespace qorv::folder_record {
namespace {

using Kind = FolderChanges::Kind;
using Change = FolderChanges::Change;
using ListedFile = FolderChanges::ListedFile;

// The record is "make/NAME", "move@FOLDER@PROJECT/FROM/TO" or "remove@FOLDER@PROJECT/NAME/FILE/FILE..." for each
// change, joined by "|": neither character is ever part of the name of a network's folder, and a file whose name holds
// "|" is never taken. FOLDER is "DEVICE:INODE" of the folder that the change takes, or "made" for one that an earlier
// change makes, PROJECT "DEVICE:INODE" of the project's folder that the change was recorded in; each FILE is
// "INODE:SIZE:CHANGED:NAME", CHANGED its status change time. A removal that lists no file ends in "/". Earlier
// versions wrote "move@FOLDER/FROM/TO" and "remove@FOLDER/NAME/INODE:SIZE:MODIFIED:NAME...", which are read, the
// removal never carried out, and "move/FROM/TO", "remove/NAME/NAME..." and "remove/NAME", which are read, and never
// carried out.
constexpr char kBetweenChanges = '|';
constexpr char kBetweenParts = '/';
constexpr char kIdentified = '@';
constexpr char kBetweenNumbers = ':';
// Holds no kBetweenNumbers, so it can never be read as an identity.
constexpr std::string_view kMadeBefore = "made";

constexpr std::pair<Kind, std::string_view> kKindNames[] = {
    {Kind::Make, "make"}, {Kind::Move, "move"}, {Kind::Remove, "remove"}};

// The whole text must be the number: "12x" stops short of its end and gives nothing, as do an
// empty text and a number too large for the type.
template <typename Number>
std::optional<Number> numberIn(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

/// "DEVICE:INODE".
std::optional<FileIdentity> identityIn(std::string_view text) {
    const std::size_t between = text.find(kBetweenNumbers);
    if (between == text.npos) return std::nullopt;
    const auto device = numberIn<std::uint64_t>(text.substr(0, between));
    const auto inode = numberIn<std::uint64_t>(text.substr(between + 1));
    if (!device || !inode) return std::nullopt;
    return FileIdentity{*device, *inode};
}

std::string textOf(const FileIdentity& identity) {
    return fmt::format("{}{}{}", identity.device, kBetweenNumbers, identity.inode);
}

/// The first part of an entry: the kind, and what it says of the folder that the change takes and of the project's
/// folder that it was recorded in.
std::optional<Change> headingOf(std::string_view part) {
    const std::size_t mark = part.find(kIdentified);
    const std::string_view word = part.substr(0, mark);
    for (const auto& [kind, name] : kKindNames) {
        if (word != name) continue;
        Change change{kind, {}, {}, std::nullopt, false, std::nullopt, std::nullopt};
        if (mark == part.npos) return change;
        if (kind == Kind::Make) return std::nullopt;
        std::string_view folder = part.substr(mark + 1);
        // For "move@8:12@8:5" the text here is "8:12@8:5": 8:5 becomes the project, and the folder
        // is cut back to 8:12. A project that cannot be read refuses the entry.
        if (const std::size_t inProject = folder.find(kIdentified); inProject != folder.npos) {
            change.project = identityIn(folder.substr(inProject + 1));
            if (!change.project) return std::nullopt;
            folder = folder.substr(0, inProject);
        }
        if (folder == kMadeBefore) {
            change.madeBefore = true;
            return change;
        }
        change.folder = identityIn(folder);
        if (!change.folder) return std::nullopt;
        return change;
    }
    return std::nullopt;
}

/// "INODE:SIZE:CHANGED:NAME"; a name may hold the separator.
std::optional<ListedFile> listedFileOf(std::string_view part) {
    std::optional<std::int64_t> numbers[3];
    // Each round takes one number and its separator off the front, so later separators stay in the
    // name: "17:3:99:a:b" gives inode 17, size 3, changed 99 and the name "a:b".
    for (std::optional<std::int64_t>& number : numbers) {
        const std::size_t between = part.find(kBetweenNumbers);
        if (between == part.npos) return std::nullopt;
        number = numberIn<std::int64_t>(part.substr(0, between));
        part.remove_prefix(between + 1);
        if (!number) return std::nullopt;
    }
    if (!isListedName(part) || *numbers[0] < 0) return std::nullopt;
    return ListedFile{std::string(part), static_cast<std::uint64_t>(*numbers[0]), *numbers[1], *numbers[2]};
}

std::optional<Change> changeOf(std::string_view entry) {
    const std::vector<std::string_view> parts = split(entry, kBetweenParts);
    std::optional<Change> change = headingOf(parts[0]);
    if (!change) return std::nullopt;
    const Kind kind = change->kind;
    // A third part starts a removal's list of files, even when it is empty: "remove@8:12@8:5/Old/"
    // has three. Otherwise a move needs exactly three parts, and a make or a removal without a
    // list two.
    const bool listing = kind == Kind::Remove && parts.size() >= 3;
    if (!listing && parts.size() != (kind == Kind::Move ? 3u : 2u)) return std::nullopt;
    if (!isFolderName(parts[1]) || (kind == Kind::Move && !isFolderName(parts[2]))) return std::nullopt;
    if (kind != Kind::Make) change->from = parts[1];
    if (kind != Kind::Remove) change->to = parts.back();
    // Once a removal says which folder it takes, it must also say which files. Only the earlier
    // form may leave the list out, and then `files` has no value.
    if (kind == Kind::Remove && !isOfEarlierForm(*change) && !listing) return std::nullopt;
    if (!listing) return change;
    change->files.emplace();
    // "NAME/" lists none.
    if (parts.size() == 3 && parts[2].empty()) return change;
    for (std::size_t file = 2; file < parts.size(); ++file) {
        // The earlier form has bare names, and one that may not be listed is merely dropped. In an
        // identified removal a single bad file makes the whole entry unreadable.
        if (isOfEarlierForm(*change)) {
            if (isListedName(parts[file])) change->files->push_back({std::string(parts[file])});
        } else if (std::optional<ListedFile> listed = listedFileOf(parts[file])) {
            change->files->push_back(std::move(*listed));
        } else {
            return std::nullopt;
        }
    }
    return change;
}

}  // namespace

bool isFolderName(std::string_view name) {
    return isPlainName(name) && name.find(kBetweenChanges) == name.npos && !equalsNoCase(name, kSnapshotFolderName);
}

bool isListedName(std::string_view name) {
    return isPlainName(name) && name.find(kBetweenChanges) == name.npos;
}

bool isOfEarlierForm(const Change& change) {
    return change.kind != Kind::Make && !change.folder && !change.madeBefore;
}

bool isListedByTime(const Change& change) {
    return change.kind == Kind::Remove && change.folder && !change.project;
}

std::string encode(const Change& change) {
    std::string text;
    for (const auto& [kind, word] : kKindNames)
        if (kind == change.kind) text = word;
    if (change.folder) text += kIdentified + textOf(*change.folder);
    if (change.madeBefore) text += kIdentified + std::string(kMadeBefore);
    // headingOf reads the first identity as the folder's, so the project's must not be written
    // alone.
    if (change.project && (change.folder || change.madeBefore)) text += kIdentified + textOf(*change.project);
    for (const std::string& name : {change.from, change.to})
        if (!name.empty()) text += kBetweenParts + name;
    if (change.files) {
        // The lone separator tells an empty list from none: "remove@made/Old/" can be read back,
        // "remove@made/Old" cannot.
        if (change.files->empty()) text += kBetweenParts;
        for (const ListedFile& file : *change.files) {
            text += kBetweenParts;
            if (!isOfEarlierForm(change))
                text += fmt::format("{1}{0}{2}{0}{3}{0}", kBetweenNumbers, file.inode, file.size, file.changed);
            text += file.name;
        }
    }
    return text;
}

std::string encode(const std::vector<Change>& changes) {
    std::string text;
    for (const Change& change : changes) text += (text.empty() ? "" : std::string(1, kBetweenChanges)) + encode(change);
    return text;
}

Decoded decode(std::string_view text) {
    Decoded decoded;
    if (text.empty()) return decoded;
    for (const std::string_view entry : split(text, kBetweenChanges)) {
        if (std::optional<Change> change = changeOf(entry)) {
            decoded.changes.push_back(std::move(*change));
        } else {
            decoded.unreadable.emplace_back(entry);
        }
    }
    return decoded;
}

// Follows the renames backwards: with A to B and then B to C, "C" leads to "B" and then to "A".
// With `end` 1 only the first is seen, and "C" stays "C".
std::optional<std::string> holderBefore(const std::vector<Change>& changes, std::size_t end, std::string name) {
    for (std::size_t next = std::min(end, changes.size()); next-- > 0;) {
        const Change& change = changes[next];
        // The removal freed the name, so what came to it earlier is another folder: after A to B
        // and the removal of B, "B" stays "B" and does not lead to A.
        if (change.kind == Kind::Remove && equalsNoCase(change.from, name)) break;
        if (!equalsNoCase(change.to, name)) continue;
        if (change.kind == Kind::Make) return std::nullopt;
        name = change.from;
    }
    return name;
}

// Searches from the last change back. A make of A and a move of A to B become a make of B; with a
// removal of B recorded after the make the answer is false, as B would otherwise be made before
// the old B is gone.
bool foldIntoMake(std::vector<Change>& changes, std::size_t first, const Change& change) {
    const auto names = [&](const std::string& name) {
        return !name.empty() && (equalsNoCase(name, change.from) || equalsNoCase(name, change.to));
    };
    for (std::size_t made = changes.size(); made-- > first;) {
        // This comes before the test of names, which the make itself would also meet.
        if (changes[made].kind == Kind::Make && equalsNoCase(changes[made].to, change.from)) {
            changes[made].to = change.to;
            return true;
        }
        if (names(changes[made].from) || names(changes[made].to)) return false;
    }
    return false;
}

bool namesAny(const Change& change, const std::vector<Change>& others) {
    // Empty names are skipped, since a make has no `from` and a removal no `to`: two makes of
    // different folders would otherwise match.
    for (const Change& other : others)
        for (const std::string* name : {&other.from, &other.to})
            if (!name->empty() && (equalsNoCase(*name, change.from) || equalsNoCase(*name, change.to))) return true;
    return false;
}

}  // namespace qorv::folder_record
