#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/files.h"

namespace qorv {
struct ProjectFiles;
}

namespace qorv::cli {

class Session;

/// Why `file`, one that a project keeps in its folder, may not be used: it is a folder, a device, a pipe or a link.
/// Empty for a regular file and for a missing one. A command that followed a link there would read or write a file
/// outside the project, whatever the folder's maker chose.
std::string keptFileProblem(const Path& file);

/// Throws a `Failure` when a file that the project in `folder`, whose database is `files`, keeps there is not an
/// ordinary file (`keptFileProblem`), before anything reads or writes it: a device may never end, a pipe holds its
/// reader or writer (the engine's journal too) until something is at its other end, and through a link the command
/// would read or write a file outside the project.
void requireOrdinaryFiles(const Path& folder, const ProjectFiles& files);

/// The file that the project in `folder` keeps, or one of `others`, that `file` is or lies staged or half written
/// beside; nothing when it is none of them. Files are compared by identity, so that a link, another spelling and
/// another name of the same file are caught too.
std::optional<Path> ownFileAt(const Path& file, const Path& folder, std::vector<Path> others = {});

/// Throws a `Failure` that names the file when `output`, which a command is about to write at the user's word, is one
/// of the files of the session's project or its drawing (`ownFileAt`).
void requireOutsideProject(const Session& session, const Path& output);

}  // namespace qorv::cli
