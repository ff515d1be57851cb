#include "project/util/file_utils.h"

#include <algorithm>
#include <system_error>

#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <unistd.h>

#include "base/environment.h"
#include "base/scope.h"
#include "base/text.h"

namespace qorv {
namespace {

constexpr std::string_view kSeparators = "/\\";

std::vector<Path> entriesMatching(const Path& pattern) {
    const std::string wanted = replaceAll(toLower(pattern.filename().string()), "[", "[[]");
    std::vector<Path> entries = listFolder(pattern.has_parent_path() ? pattern.parent_path() : ".");
    std::erase_if(entries, [&](const Path& entry) {
        return ::fnmatch(wanted.c_str(), toLower(entry.filename().string()).c_str(), FNM_NOESCAPE) != 0;
    });
    return entries;
}

}  // namespace

std::string normalizeFolderPath(std::string_view folder) {
    if (folder.empty()) return {};
    return replaceAll(trimRight(folder, kSeparators), "\\", "/") + '/';
}

std::string appendToFolderPath(std::string_view folder, std::string_view name) {
    return normalizeFolderPath(folder).append(name);
}

std::string joinFolderAndName(std::string_view folder, std::string_view name) {
    return folder.empty() ? normalizeFolderPath(name) : appendToFolderPath(folder, name);
}

std::string getDirectoryOfPath(std::string_view path) {
    const std::size_t last = path.find_last_of(kSeparators);
    if (last == std::string_view::npos) return {};
    return std::string(path.substr(0, std::max<std::size_t>(last, 1)));
}

std::string getFileNameOfPath(std::string_view path) {
    const std::size_t last = path.find_last_of(kSeparators);
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

bool removeFileExtension(std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    name.resize(dot);
    return true;
}

bool isAbsolutePath(std::string_view path) {
    const bool rootLength = path.size() == 1 || (path.size() == 3 && path[1] == ':');
    return rootLength && kSeparators.find(path.back()) != std::string_view::npos;
}

bool ensureFolderExists(const Path& folder) {
    std::error_code ignored;
    return std::filesystem::create_directory(folder, ignored) || folderExists(folder);
}

bool folderExistsFind(std::string_view path) {
    const std::string folder = getDirectoryOfPath(path);
    const std::string name = getFileNameOfPath(folder);
    return !name.empty() && !name.starts_with('.') && folderExists(findIgnoringCase(folder));
}

bool fileExistsFind(const Path& pattern) {
    return !entriesMatching(pattern).empty();
}

bool moveFile(const Path& from, const Path& to) {
    // Whatever appears at the target meanwhile, a link that leads nowhere too, stays.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // A file system that cannot refuse a rename onto an entry can still refuse a link onto one.
    if (errno == EINVAL) return ::link(from.c_str(), to.c_str()) == 0 && removeFile(from);
    if (errno != EXDEV) return false;
    // The copy is made beside the target and linked to its name, which never replaces what lies there.
    const Path copy = temporaryBeside(to, "move");
    const ScopeExit removeCopy([&] { removeFile(copy); });
    return copyFile(from, copy) && takeSynced(copy) && ::link(copy.c_str(), to.c_str()) == 0 && removeFile(from);
}

bool copyFileBinary(const Path& target, const Path& source) {
    return copyFile(source, target);
}

std::string changeTextCase(std::string_view text, TextCase textCase) {
    if (textCase == TextCase::Lower) return toLower(text);
    return textCase == TextCase::Upper ? toUpper(text) : std::string(text);
}

std::vector<std::string> listFilesMatching(const Path& pattern, ListingOptions options) {
    std::vector<std::string> names;
    for (const Path& entry : entriesMatching(pattern)) {
        std::string name = changeTextCase(entry.filename().string(), options.textCase);
        if (name.starts_with('.') || (options.foldersOnly && !folderExists(entry))) continue;
        if (!options.keepExtension) removeFileExtension(name);
        names.push_back(std::move(name));
    }
    std::ranges::stable_sort(names, LessNoCase());
    return names;
}

std::string getUserComputerText() {
    return std::string(characters(userName(), 0, 8)).append(";").append(characters(computerName(), 0, 12));
}

std::int32_t getProcessIdCached() {
    static const std::int32_t id = ::getpid();
    return id;
}

}  // namespace qorv
