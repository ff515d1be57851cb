#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"

// Paths as the module builds them: a folder path ends in exactly one separator, so a name can follow it directly.
// Nothing here throws.

namespace qorv {

/// Backslashes count as separators. An empty path stays empty.
std::string normalizeFolderPath(std::string_view folder);
std::string appendToFolderPath(std::string_view folder, std::string_view name);
/// As `appendToFolderPath`, but without a folder the name itself is taken as one.
std::string joinFolderAndName(std::string_view folder, std::string_view name);
/// What precedes the last separator: the folder of a file, or a folder path without its separator.
std::string getDirectoryOfPath(std::string_view path);
/// What follows the last separator.
std::string getFileNameOfPath(std::string_view path);
/// Cuts at the last dot; false when there is none.
bool removeFileExtension(std::string& name);
/// True for a root alone, such as "/" or "C:\".
bool isAbsolutePath(std::string_view path);

/// Makes the folder but not its parents. True when it exists afterwards.
bool ensureFolderExists(const Path& folder);
/// True when `getDirectoryOfPath(path)` is a folder, neither a root nor one whose name begins with a dot.
bool folderExistsFind(std::string_view path);
/// True when a file or folder matches; the last name may hold "*" and "?", and its case is ignored.
bool fileExistsFind(const Path& pattern);

/// Also across file systems, where the source is removed only once the copy is synced in its folder. An existing
/// target is never replaced.
[[nodiscard]] bool moveFile(const Path& from, const Path& to);
/// Note the order. On failure, and when both are one file, the target stays as it was.
[[nodiscard]] bool copyFileBinary(const Path& target, const Path& source);

enum class TextCase { Unchanged = 0, Lower = 1, Upper = 2 };
std::string changeTextCase(std::string_view text, TextCase textCase);

struct ListingOptions {
    bool foldersOnly = false;
    bool keepExtension = true;
    TextCase textCase = TextCase::Unchanged;
};
/// The names that match as for `fileExistsFind` and do not begin with a dot, sorted ignoring case.
std::vector<std::string> listFilesMatching(const Path& pattern, ListingOptions options = {});

/// "user;computer", cut to 8 and 12 characters.
std::string getUserComputerText();
std::int32_t getProcessIdCached();

}  // namespace qorv
