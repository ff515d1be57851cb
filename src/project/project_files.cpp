#include "project/project_files.h"

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "base/text.h"
#include "storage/data_source.h"

namespace qorv {

ProjectFiles buildProjectFilePaths(const Path& folder, QorvSvProjectState state) {
    const std::string_view database = state == QorvSvProjectState::LegacySdb    ? kLegacySdbFileName
                                      : state == QorvSvProjectState::LegacySdbx ? kLegacySdbxFileName
                                                                                : kDatabaseFileName;
    return {state, findIgnoringCase(folder / database), findIgnoringCase(folder / kSdxFileName)};
}

std::optional<ProjectFiles> detectProjectDatabase(const Path& folderOrFile) {
    if (folderOrFile.empty()) return std::nullopt;
    const Path folder = fileExists(folderOrFile) ? folderOrFile.parent_path() : folderOrFile;
    for (const QorvSvProjectState state : {QorvSvProjectState::Found, QorvSvProjectState::LegacySdbx})
        if (ProjectFiles files = buildProjectFilePaths(folder, state); fileExists(files.database)) return files;
    return std::nullopt;
}

std::vector<Path> keptFilesOf(const ProjectFiles& files, std::string_view name) {
    const Path folder = files.database.has_parent_path() ? files.database.parent_path() : Path(".");
    const std::string database = files.database.filename().string();
    std::vector<Path> kept{files.database, files.sideDatabase, infoFilePathOf(files.database)};
    for (const std::string_view engineFile : {"-journal", "-wal", "-shm"})
        kept.push_back(findIgnoringCase(folder / (database + std::string(engineFile))));
    for (const std::string_view logFile : {".log", ".rep.xml", ".html"})
        kept.push_back(findIgnoringCase(folder / (std::string(name) + std::string(logFile))));
    return kept;
}

bool isUnfinishedDatabaseFile(const Path& database) {
    QorvSvDataSource source(database);
    if (!fileExists(database) || !source.connect()) return false;
    try {
        return source.isEmptyDatabase();
    } catch (const QorvMgdException&) {
        // Not a database, or one that cannot be read: not ours to remove.
        return false;
    }
}

bool hasUnfinishedChange(const Path& database) {
    const Path journal = Path(database) += "-journal";
    const std::optional<FileStamp> stamp = fileStamp(journal);
    const Path folder = database.has_parent_path() ? database.parent_path() : Path(".");
    return stamp && stamp->size > 0 && (isReadOnly(folder) || isReadOnly(database) || isReadOnly(journal));
}

Path infoFilePathOf(const Path& database) {
    return findIgnoringCase(Path(database).replace_extension("sqlite.info"));
}

Path plainFolderPath(const Path& folder) {
    const Path normal = folder.lexically_normal();
    return normal.has_filename() ? normal : normal.parent_path();
}

bool isSamePath(const Path& a, const Path& b) {
    std::error_code error;
    if (pathExists(a) && pathExists(b)) return std::filesystem::equivalent(a, b, error);
    return equalsNoCase(plainFolderPath(a).string(), plainFolderPath(b).string());
}

std::optional<FileTime> getFileTimes(const Path& file) {
    const std::optional<FileStamp> stamp = fileStamp(file);
    if (!stamp) return std::nullopt;
    return FileTime{stamp->nanosecondsSince1970()};
}

std::string formatLastError(std::string_view text) {
    const int error = errno;
    return fmt::format("{} -> {}: '{}'", text, error, std::generic_category().message(error));
}

}  // namespace qorv
