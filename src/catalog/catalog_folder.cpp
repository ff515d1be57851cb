/*
 * Builds catalogue file paths and tests whether a file can be written.
 */
#include "catalog/catalog_folder.h"

#include <string>

#include "app/checks.h"
#include "base/text.h"

namespace qorv {

Path catalogFilePath(const Path& folder, std::string_view name, std::string_view extension) {
    // The extension is appended, not replaced, so "Set 1.2" keeps its ".2".
    return findIgnoringCase(folder / std::string(name).append(extension));
}

Path withExtension(Path path, std::string_view extension) {
    // An extension that differs only in case keeps its spelling.
    if (!equalsNoCase(path.extension().native(), extension)) path.replace_extension(extension);
    return path;
}

bool isWriteProtected(const Path& file) {
    return isFileLocked(file) || isReadOnlyFilePath(file) || isReadOnlyFolderPath(folderOf(file));
}

}  // namespace qorv
