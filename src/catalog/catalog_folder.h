#pragma once

#include <string_view>

#include "base/files.h"

// A catalogue is a folder of table files with one extension. The name of an entry is its file's title.

namespace qorv {

/// What catalogues, their databases and their records tell the refresh callbacks.
enum class CatalogEvent {
    Reloaded = 0,  ///< A record has dropped its edits.
    Changed = 3,   ///< A folder has been scanned, or a row added, changed or deleted.
};

enum class CatalogLookup {
    Cached,   ///< As the last scan found it.
    Refresh,  ///< Tests the file again and enters the result, also that of a missing file.
};

/// The file of the entry `name`, spelled as on disk when it exists in another letter case.
Path catalogFilePath(const Path& folder, std::string_view name, std::string_view extension);

/// `path` with `extension` in place of any other.
Path withExtension(Path path, std::string_view extension);

/// Whether the file is in use or read-only, or lies in a read-only folder.
bool isWriteProtected(const Path& file);

}  // namespace qorv
