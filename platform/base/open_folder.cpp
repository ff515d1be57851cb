/*
 * Works on a folder through its open descriptor: openFolder or openFolderIn gives the handle, and
 * the other functions take an entry's name relative to it. A path is therefore resolved once, at
 * opening, and later renames along it do not redirect the work. Callers read errno after a
 * failure, so several steps here save or set it on purpose.
 */
#include "base/open_folder.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "base/interrupt_held.h"
#include "base/text.h"

namespace qorv {
namespace {

FileHandle openFolderAt(int folder, const char* name) {
    return FileHandle(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

FileHandle openFolder(const Path& path, const std::optional<FileIdentity>& expected) {
    FileHandle opened = openFolderAt(AT_FDCWD, path.c_str());
    struct stat found {};
    // Compared after opening and on the descriptor itself, so no swap can slip in between the
    // check and the use. If the open failed, its own errno is left for the caller.
    if (opened && expected &&
        (::fstat(opened.get(), &found) != 0 || found.st_dev != expected->device || found.st_ino != expected->inode)) {
        errno = ESTALE;
        return FileHandle();
    }
    return opened;
}

FileHandle openFolderIn(const FileHandle& folder, const std::string& name) {
    return openFolderAt(folder.get(), name.c_str());
}

std::optional<struct stat> entryIn(const FileHandle& folder, const std::string& name) {
    struct stat found {};
    if (::fstatat(folder.get(), name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return found;
}

bool isReadOnlyIn(const FileHandle& folder, const std::string& name, const struct stat& found, int access) {
    return !(found.st_mode & S_IWUSR) || ::faccessat(folder.get(), name.c_str(), access, AT_SYMLINK_NOFOLLOW) != 0;
}

std::optional<std::vector<std::string>> entriesOf(const FileHandle& folder) {
    // fdopendir takes over the descriptor it is given and closedir closes it, so it gets a
    // duplicate and `folder` stays open.
    const int listed = ::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0);
    if (listed < 0) return std::nullopt;
    DIR* const entries = ::fdopendir(listed);
    if (!entries) {
        const int error = errno;
        ::close(listed);
        errno = error;
        return std::nullopt;
    }
    // The duplicate shares the position of `folder`, where an earlier listing of it ended.
    ::rewinddir(entries);
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // must be 0 before the loop.
    errno = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(entries);
    errno = error;
    if (error != 0) return std::nullopt;
    return names;
}

std::string findIn(const FileHandle& folder, const std::string& name) {
    if (entryIn(folder, name)) return name;
    const std::optional<std::vector<std::string>> entries = entriesOf(folder);
    if (!entries) return name;
    const std::string folded = foldCase(name);
    const std::string* found = nullptr;
    // Taking the least match makes the answer independent of the order in which the system lists
    // entries: for "plan", with "Plan" and "PLAN" there, it is "PLAN".
    for (const std::string& entry : *entries)
        if ((!found || entry < *found) && equalsFolded(entry, folded)) found = &entry;
    return found ? *found : name;
}

bool renameWithoutReplacing(const FileHandle& folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder.get(), from.c_str(), folder.get(), to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL || errno == ENOSYS) errno = EOPNOTSUPP;
    return false;
}

bool syncFolder(const FileHandle& folder) {
    // Lasts until the result is worked out, and its destructor restores errno, so the caller still
    // reads the error of fsync.
    const InterruptHeld held;
    return ::fsync(folder.get()) == 0 || errno == EINVAL;
}

}  // namespace qorv
