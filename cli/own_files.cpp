#include "cli/own_files.h"

#include <algorithm>
#include <iterator>

#include "base/names_beside.h"
#include "base/text.h"
#include "cli/failure.h"
#include "cli/hints.h"
#include "cli/open_project.h"
#include "cli/session.h"
#include "network/network.h"
#include "project/drawing_staging.h"
#include "project/folder_changes.h"
#include "project/project_files.h"
#include "project/storage_guard.h"

namespace qorv::cli {
namespace {

/// The file that `output` names, where it leads through a link.
Path realPathOf(const Path& output) {
    std::error_code error;
    Path real = pathExists(output) ? std::filesystem::canonical(output, error) : output;
    return error ? output : real;
}

/// Whether `name` is that of `kept`, or that of a file staged or half written beside it, ignoring case.
bool belongsTo(std::string_view name, std::string_view kept) {
    return equalsNoCase(name, kept) || isNameBeside(name, kept, LetterCase::Ignored);
}

/// The files that the project in `folder` keeps there, and `others`.
std::vector<Path> ownFilesOf(const Path& folder, const std::vector<Path>& others) {
    const auto files = detectProjectDatabase(folder);
    std::vector<Path> kept =
        keptFilesOf(files ? *files : buildProjectFilePaths(folder, QorvSvProjectState::Found), projectNameOf(folder));
    kept.insert(kept.end(), others.begin(), others.end());
    return kept;
}

/// The file beneath `folder`, in it or in any of its subfolders, that is `found`; empty for none. A subfolder that is a
/// link is not entered: what lies there is not the folder's.
Path fileBeneathWithIdentity(const Path& folder, const FileIdentity& found) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error))
        if (fileIdentity(entry->path()) == found) return entry->path();
    return {};
}

[[noreturn]] void failOwnFile(const Path& folder, const Path& output, const Path& own) {
    // Another name of the file is named too.
    const auto spelling = [](const Path& file) { return std::filesystem::absolute(file).lexically_normal(); };
    const std::string other = spelling(own) == spelling(output) ? "" : fmt::format(" ({})", own.string());
    throw Failure("{} is one of the files of the project {}{}, so nothing was written; name another file",
                  output.string(), projectNameOf(folder), other);
}

/// The network whose files lie now in an entry of the project's folder, as the writer finds them while a change of its
/// folder waits.
struct NetworkWithFiles {
    std::string name;
    /// The folder that its record names, which a waiting rename of the entry goes to.
    std::string folder;
};

/// The network whose files lie now in the entry `name` of the project's `folder`: an empty one where none has them
/// there, nothing where the networks cannot be read.
std::optional<NetworkWithFiles> networkWithFilesIn(const Path& folder, const std::string& name) {
    // Read as they stand, whatever lies where the project keeps its files.
    try {
        OpenProject reader(folder, OpenProject::Access::Read, [](const std::string&) { return true; });
        for (const auto& network : *checked(reader.project().getNetworks(Reload::Yes), "read the networks"))
            if (network->getFolderPath().filename() == name)
                return NetworkWithFiles{network->getName(), network->getRecordedFolderPath().filename().string()};
        return NetworkWithFiles{};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::string keptFileProblem(const Path& file) {
    if (std::string problem = notAFileProblem(file); !problem.empty()) return problem;
    return isLink(file) ? fmt::format("{} is a link, not a file", file.string()) : std::string();
}

void requireOrdinaryFiles(const Path& folder, const ProjectFiles& files, const FolderLetBe& letBe) {
    const std::string project = projectNameOf(folder);
    for (const Path& file : keptFilesOf(files, project)) {
        if (const std::string problem = keptFileProblem(file); !problem.empty()) {
            const std::string name = file.filename().string();
            const bool isFolder = fileKind(file) == FileKind::Folder && !isLink(file);
            if (isFolder && isNamedAfterProject(name, project)) {
                if (letBe && letBe(name)) continue;
                // The network by its name now, which a waiting rename of its folder may have changed.
                const NetworkWithFiles found = networkWithFilesIn(folder, name).value_or(NetworkWithFiles{});
                const std::string& network = found.name.empty() ? name : found.name;
                // Where the file system cannot rename a folder without the risk of replacing another, a rename of
                // the network only records a rename of its folder that no command can make: the deletion frees the
                // name there, and so does a rename by hand of a folder whose rename waits.
                const std::string byHand =
                    found.folder.empty() || found.folder == name
                        ? std::string()
                        : fmt::format("renaming the folder by hand to \"{}\", which its waiting rename goes to, or ",
                                      quoteForMessage(found.folder));
                throw Failure(
                    "{}, where the project {} keeps a file named after itself; if it is the folder of a network, as "
                    "once the project's folder has been renamed, {} frees the name, and so does {}{} where the file "
                    "system can rename a folder without the risk of replacing another; else move the folder away",
                    problem, project, commandToTypeIn(folder, "network delete {}", network), byHand,
                    commandToTypeIn(folder, "network edit {} --name NEW", network));
            }
            // The folder is another's, such as the user's; the file that belongs there may never have been written.
            if (isFolder)
                throw Failure("{}; a project keeps its data in ordinary files: move the folder away", problem);
            throw Failure(
                "{}; a project keeps its data in ordinary files: move it away, and restore the file from a "
                "backup",
                problem);
        }
    }
}

std::optional<Path> ownFileAt(const Path& file, const Path& folder, std::vector<Path> others) {
    const std::vector<Path> kept = ownFilesOf(folder, others);

    const Path real = realPathOf(file);
    const std::optional<FileIdentity> identity = fileIdentity(file);
    const std::optional<FileIdentity> realFolder = fileIdentity(folderOf(real));
    for (const Path& own : kept) {
        if (identity && identity == fileIdentity(own)) return own;
        if (realFolder && realFolder == fileIdentity(folderOf(own)) &&
            belongsTo(real.filename().string(), own.filename().string()))
            return equalsNoCase(real.filename().string(), own.filename().string()) ? own : real;
    }
    return std::nullopt;
}

ExportFile::ExportFile(Session& session, const Path& output)
    : folder_(session.projectFolder()),
      drawings_({session.drawingFile()}),
      target_(FileTarget::find(output, [this](const FileIdentity& found) {
          found_ = ownFileWithIdentity(found);
          return !found_.empty();
      })) {
    if (QorvSvProject* project = session.projectIfAny()) {
        std::ranges::copy(recordedDrawings(*project), std::back_inserter(drawings_));
        networkFolders_ = QorvSvNetwork::folderPathsOf(*project);
        // Until a change that waits is carried out, the files that it renames or removes lie where it found them.
        static_cast<void>(guardStorage([&] {
            for (const std::string& name : project->folderChanges().namesChanging())
                networkFolders_.push_back(project->getFolder() / name);
        }));
        session.throwStorageFailure();
    }
    if (const std::optional<Path> own = ownFileAt(output, folder_, drawings_)) failOwnFile(folder_, output, *own);
    // What lies in a network's folder is the instruments'; a new file may be put there.
    if (const std::optional<FileIdentity> identity = fileIdentity(output))
        if (const Path own = ownFileWithIdentity(*identity); !own.empty()) failOwnFile(folder_, output, own);
}

Path ExportFile::ownFileWithIdentity(const FileIdentity& found) const {
    for (const Path& own : ownFilesOf(folder_, drawings_))
        if (fileIdentity(own) == found) return own;
    for (const Path& folder : networkFolders_)
        if (Path entry = fileBeneathWithIdentity(folder, found); !entry.empty()) return entry;
    return {};
}

void ExportFile::write(std::string_view bytes) const {
    // The module passes over a row that it could not read; a file made without it would be taken for the whole.
    if (const std::string cause = takeStorageFailure(); !cause.empty())
        throw Failure("cannot write {}: {}", target_.named().string(), cause);
    if (target_.replace(bytes)) return;
    requireNotRefused();
    throw writeFailure(target_.named());
}

void ExportFile::requireNotRefused() const {
    if (target_.refused()) failOwnFile(folder_, target_.named(), found_);
}

}  // namespace qorv::cli
