#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/scope.h"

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
/// would read or write a file outside the project. A folder where the project keeps a file after its own name, as a
/// network's folder lies once the project's folder has been renamed, says which commands free the name; one whose name
/// `letBe` answers true for is let be, for such a command.
using FolderLetBe = std::function<bool(const std::string& name)>;
void requireOrdinaryFiles(const Path& folder, const ProjectFiles& files, const FolderLetBe& letBe = {});

/// The file that the project in `folder` keeps, or one of `others`, that `file` is or lies staged or half written
/// beside; nothing when it is none of them. Files are compared by identity, so that a link, another spelling and
/// another name of the same file are caught too.
std::optional<Path> ownFileAt(const Path& file, const Path& folder, std::vector<Path> others = {});

/// A file that a command writes at the user's word, which may be none of the files of the session's project: those
/// that it keeps in its folder, every drawing that it records (the session's too) and what they have staged beside
/// them (`ownFileAt`), and every file beneath the folders of its networks, those that waiting changes still have to
/// rename or remove too. Checked when the command begins, so that no work
/// is done for nothing, and again at the moment that it is replaced, where its name led at the beginning
/// (`FileTarget`), so that a file that took its place meanwhile stays as it was, and a link that did is replaced
/// itself.
class ExportFile : Pinned {
public:
    /// Throws a `Failure` that names the file when `output` is one of those files. Reads the project's records of its
    /// drawings and networks when the folder holds one.
    ExportFile(Session& session, const Path& output);

    /// For a writer of the module.
    const FileTarget& target() const { return target_; }
    /// Throws a `Failure` when the file cannot be written, when one of those files has taken its place meanwhile, or
    /// when the survey database failed the command before, which leaves the file as it was.
    void write(std::string_view bytes) const;
    /// After a write through `target()` failed: throws the `Failure` that names the file of the project that had taken
    /// the file's place, if that was why.
    void requireNotRefused() const;

private:
    /// The file of the project that `found` is, named anew, since a commit replaces some of them; empty for none.
    Path ownFileWithIdentity(const FileIdentity& found) const;

    Path folder_;
    /// The session's drawing and those that the project records.
    std::vector<Path> drawings_;
    std::vector<Path> networkFolders_;
    /// The file of the project that was found in the file's place.
    mutable Path found_;
    FileTarget target_;
};

}  // namespace qorv::cli
