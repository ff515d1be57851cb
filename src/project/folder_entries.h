#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "base/files.h"
#include "base/open_folder.h"
#include "project/folder_changes.h"

// What the folder of a network holds, as a change of it finds it: every folder is reached through a descriptor, the
// project's folder opened where its name leads without following a link, and each network's folder opened from it
// likewise, and every entry is judged from there.

namespace qorv::folder_entries {

FileIdentity identityOf(const struct stat& found);
std::optional<FileIdentity> identityOf(const FileHandle& opened);

/// As a removal lists the file `name`, which is `found`.
FolderChanges::ListedFile listedAs(const std::string& name, const struct stat& found);
/// Whether `found` is still the file that the removal listed as `file`: one that was written since is the user's,
/// whatever its times of access and modification say, which a call may set back.
bool isStill(const FolderChanges::ListedFile& file, const struct stat& found);
/// What `removal` lists as `entry`, if it does.
const FolderChanges::ListedFile* listedIn(const FolderChanges::Change& removal, std::string_view entry);

/// The same of the open folder `opened` itself, which is `found`.
bool isReadOnly(const FileHandle& opened, const struct stat& found);

/// What the project keeps in a network's folder, which no removal takes.
struct KeptHere {
    /// The drawings that it records there, and the files that the run works in.
    std::vector<std::string> files;
    /// The name of a project whose database lies there, which names its log and report; empty when none does. Its
    /// logs and reports stay under any name, since the folder may have had another when they were written.
    std::string project;
};
/// What the open `project` keeps in the open `folder`, named `name`, whose entries are `entries`. (The project's own
/// names and whatever a program staged beside a file are kept by their names.)
KeptHere keptIn(QorvSvProject& project, const FileHandle& folder, const std::string& name,
                const std::vector<std::string>& entries);
/// What a removal may take of the entry `entry` of a network's open `folder`, which is `found`: a plain file that may
/// be written and that the project does not keep there.
bool mayTake(const FileHandle& folder, const std::string& entry, const struct stat& found, const KeptHere& kept);

}  // namespace qorv::folder_entries
