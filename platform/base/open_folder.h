#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "base/files.h"

// A folder reached through the descriptor that opened it, for the decisions that guard a write or a removal: what is
// looked up, listed, renamed or removed there lies in the folder that was opened, whatever is renamed or linked in the
// way of its name meanwhile, and every answer is read from the folder as it is now. None comes from a listing kept for
// speed (`folderNames`, `findIgnoringCase`): that trusts a folder's time of change, which can be reset, and which a
// network file system may serve from its cache. Each failure leaves the system's error in `errno`.

namespace qorv {

/// The folder at `path`, opened for reading without following a link in its place. With `expected`, only while it is
/// that folder: ESTALE otherwise, as when the one that was locked was swapped for another meanwhile.
FileHandle openFolder(const Path& path, const std::optional<FileIdentity>& expected = std::nullopt);
/// The folder `name` of the open `folder`, likewise.
FileHandle openFolderIn(const FileHandle& folder, const std::string& name);

/// The entry `name` of the open `folder` itself: a link is not followed. "." is the folder.
std::optional<struct stat> entryIn(const FileHandle& folder, const std::string& name);
/// Whether the entry `name` of `folder`, which is `found`, is read-only, as `isReadOnly` judges a path: its owner's
/// write bit is clear, which holds for root too, or this user may not `access` it (W_OK; W_OK | X_OK for a folder to
/// be emptied).
bool isReadOnlyIn(const FileHandle& folder, const std::string& name, const struct stat& found, int access = W_OK);

/// The names of the entries of the open `folder` as it holds them now, unsorted; nothing when it cannot be read.
std::optional<std::vector<std::string>> entriesOf(const FileHandle& folder);
/// The name of the entry of `folder` that is `name` ignoring letter case: `name` itself when that lies there, else the
/// first in the order of `listFolder`. `name` when none does, and when the folder cannot be read.
std::string findIn(const FileHandle& folder, const std::string& name);

/// Renames the entry `from` of the open `folder` to `to` in it, never replacing what lies at `to`, not even an empty
/// folder that appears there meanwhile (EEXIST or ENOTEMPTY then). On a file system that cannot refuse to replace
/// (the system answers EINVAL or ENOSYS) nothing is renamed, and the error is EOPNOTSUPP: a look at `to` just before
/// a plain rename would still let a folder that appears in between be replaced.
bool renameWithoutReplacing(const FileHandle& folder, const std::string& from, const std::string& to);

/// Makes lasting what was made, renamed or removed in the open `folder`, which must have been opened for reading. True
/// also on a file system that keeps no folders of its own on a disk, which has nothing to sync (EINVAL).
bool syncFolder(const FileHandle& folder);

}  // namespace qorv
