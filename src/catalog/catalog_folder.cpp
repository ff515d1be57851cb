#include "catalog/catalog_folder.h"

#include <string>

#include "base/text.h"

namespace qorv {

Path catalogFilePath(const Path& folder, std::string_view name, std::string_view extension) {
    return findIgnoringCase(folder / std::string(name).append(extension));
}

Path withExtension(Path path, std::string_view extension) {
    if (!equalsNoCase(path.extension().native(), extension)) path.replace_extension(extension);
    return path;
}

Path folderOf(const Path& file) {
    return file.has_parent_path() ? file.parent_path() : ".";
}

bool isWritable(const Path& path) {
    return pathExists(path) && !isReadOnly(path);
}

bool isFileInUse(const Path& file) {
    return isWritable(file) && isLockedByOther(file);
}

bool isWriteProtected(const Path& file) {
    return isFileInUse(file) || isReadOnly(file) || isReadOnly(folderOf(file));
}

}  // namespace qorv
