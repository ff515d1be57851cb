#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/files.h"

// Small tests on paths, numbers and names. Whether a path exists is asked of base/files.h.

namespace qorv {

bool isValidFolderPath(const Path& path);
/// A valid path at which no such folder, or file, exists yet.
bool isNewFolderPath(const Path& path);
bool isNewFilePath(const Path& path);

/// All four are false for what does not exist.
bool isReadOnlyFilePath(const Path& path);
bool isReadOnlyFolderPath(const Path& path);
bool isWritableFilePath(const Path& path);
bool isWritableFolderPath(const Path& path);

/// True for a writable file that another program holds. A read-only file is never locked, so that it can be loaded.
bool isFileLocked(const Path& path);

/// True when the trimmed text holds only digits, "-" and "."; so is the empty text.
bool isNumericText(std::string_view text);

/// Matches the whole of `text`: "*" stands for any run of characters and "?" for one. The result is the score, higher
/// for a closer match: its upper 16 bits count the matched characters and its lower 16 the literal ones, those of
/// attempts that were given up included.
std::optional<std::uint32_t> wildcardMatch(std::string_view pattern, std::string_view text);
std::optional<std::uint32_t> wildcardMatchNoCase(std::string_view pattern, std::string_view text);

}  // namespace qorv
