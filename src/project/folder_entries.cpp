#include "project/folder_entries.h"

#include <algorithm>
#include <iterator>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "base/names_beside.h"
#include "base/text.h"
#include "project/drawing_staging.h"
#include "project/folder_change_record.h"
#include "project/project.h"
#include "project/project_files.h"

namespace qorv::folder_entries {

using ListedFile = FolderChanges::ListedFile;
using Change = FolderChanges::Change;

namespace {

/// Whether the entry `name` is kept: under a name that every project keeps for itself, or one of a project that lies
/// there, under whichever name its folder had as it wrote it, as one staged beside a file, or as one of `kept`.
bool isKeptByAProject(std::string_view name, const KeptHere& kept) {
    return isKeptName(name, kept.project) || (!kept.project.empty() && isNamedAfterAnyProject(name)) ||
           parseNameBeside(name) ||
           std::ranges::any_of(kept.files, [&](const std::string& file) { return equalsNoCase(file, name); });
}

}  // namespace

FileIdentity identityOf(const struct stat& found) {
    return {static_cast<std::uint64_t>(found.st_dev), static_cast<std::uint64_t>(found.st_ino)};
}

std::optional<FileIdentity> identityOf(const FileHandle& opened) {
    struct stat found {};
    if (::fstat(opened.get(), &found) != 0) return std::nullopt;
    return identityOf(found);
}

ListedFile listedAs(const std::string& name, const struct stat& found) {
    constexpr std::int64_t kNanoseconds = 1'000'000'000;
    return {name, static_cast<std::uint64_t>(found.st_ino), static_cast<std::int64_t>(found.st_size),
            static_cast<std::int64_t>(found.st_ctim.tv_sec) * kNanoseconds + found.st_ctim.tv_nsec};
}

bool isStill(const ListedFile& file, const struct stat& found) {
    const ListedFile now = listedAs(file.name, found);
    return now.inode == file.inode && now.size == file.size && now.changed == file.changed;
}

const ListedFile* listedIn(const Change& removal, std::string_view entry) {
    const auto found = std::ranges::lower_bound(*removal.files, entry, {}, &ListedFile::name);
    return found != removal.files->end() && found->name == entry ? &*found : nullptr;
}

bool isReadOnly(const FileHandle& opened, const struct stat& found) {
    // "." of a folder is the folder itself, and names nothing that could be swapped.
    return !(found.st_mode & S_IWUSR) || ::faccessat(opened.get(), ".", W_OK | X_OK, 0) != 0;
}

KeptHere keptIn(QorvSvProject& project, const FileHandle& folder, const std::string& name,
                const std::vector<std::string>& entries) {
    KeptHere kept;
    const std::optional<FileIdentity> identity = identityOf(folder);
    std::vector<Path> files = recordedDrawings(project);
    std::ranges::copy(project.folderChanges().keptFiles(), std::back_inserter(files));
    for (const Path& file : files)
        if (identity && !file.empty() && fileIdentity(folderOf(file)) == identity)
            kept.files.push_back(file.filename().string());
    for (const std::string& entry : entries) {
        struct stat found {};
        // A project is named after its folder.
        if ((equalsNoCase(entry, kDatabaseFileName) || equalsNoCase(entry, kLegacySdbxFileName)) &&
            ::fstatat(folder.get(), entry.c_str(), &found, 0) == 0 && S_ISREG(found.st_mode))
            kept.project = name;
    }
    return kept;
}

bool mayTake(const FileHandle& folder, const std::string& entry, const struct stat& found, const KeptHere& kept) {
    return S_ISREG(found.st_mode) && folder_record::isListedName(entry) && !isKeptByAProject(entry, kept) &&
           !isReadOnlyIn(folder, entry, found, W_OK);
}

}  // namespace qorv::folder_entries
