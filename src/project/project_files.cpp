/*
 * Knows which files make up a project, where they are and which names in a folder are reserved for
 * them. Detection and path building give a ProjectFiles, from which keptFilesOf derives the full
 * list; the name tests answer the same question for a bare folder entry. Both sides draw on the
 * same name parts, so a new kind of log file belongs in kLogFiles, where both see it. The rest are
 * helpers for comparing paths and wording errors.
 */
#include "project/project_files.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "base/names_beside.h"
#include "base/resource_text.h"
#include "base/text.h"
#include "storage/data_source.h"
#include "texts/project.h"

namespace qorv {

ProjectFiles buildProjectFilePaths(const Path& folder, QorvSvProjectState state) {
    // Every state but the two legacy ones leads to the current file name.
    const std::string_view database = state == QorvSvProjectState::LegacySdb    ? kLegacySdbFileName
                                      : state == QorvSvProjectState::LegacySdbx ? kLegacySdbxFileName
                                                                                : kDatabaseFileName;
    return {state, findIgnoringCase(folder / database), findIgnoringCase(folder / kSdxFileName)};
}

std::optional<ProjectFiles> detectProjectDatabase(const Path& folderOrFile) {
    if (folderOrFile.empty()) return std::nullopt;
    // Given a file, its folder is searched, whatever the file itself is.
    const Path folder = fileExists(folderOrFile) ? folderOrFile.parent_path() : folderOrFile;
    // The current format comes first and wins when both are there. A folder with nothing but a
    // LegacySdb file counts as having no database.
    for (const QorvSvProjectState state : {QorvSvProjectState::Found, QorvSvProjectState::LegacySdbx})
        if (ProjectFiles files = buildProjectFilePaths(folder, state); fileExists(files.database)) return files;
    return std::nullopt;
}

namespace {

// Every name that a project keeps in its folder comes from here.
constexpr std::string_view kEngineFiles[] = {"-journal", "-wal", "-shm"};
constexpr std::string_view kChangeLog = ".log";
constexpr std::string_view kLogReport = ".html";
/// The third is the data of a report of older versions.
constexpr std::string_view kLogFiles[] = {kChangeLog, ".rep.xml", kLogReport};
/// Its own files, the drawing, the legacy databases and what older builds kept begin so.
constexpr std::string_view kOwnPrefix = "Survey.";

/// The names of the files beyond the database, its side file and its information file.
std::vector<std::string> furtherKeptNames(std::string_view database, std::string_view name) {
    // The engine's files follow the database name, the logs the project name: "a.db" and "Site"
    // give "a.db-journal", "a.db-wal", "a.db-shm", "Site.log", "Site.rep.xml" and "Site.html".
    std::vector<std::string> names;
    for (const std::string_view engineFile : kEngineFiles) names.push_back(std::string(database).append(engineFile));
    for (const std::string_view logFile : kLogFiles) names.push_back(std::string(name).append(logFile));
    return names;
}

}  // namespace

std::string changeLogFileName(std::string_view name) {
    // Appended rather than set as an extension, so "Lot 4.2" becomes "Lot 4.2.log" and keeps its
    // ".2".
    return std::string(name).append(kChangeLog);
}

std::string logReportFileName(std::string_view name) {
    return std::string(name).append(kLogReport);
}

std::vector<Path> keptFilesOf(const ProjectFiles& files, std::string_view name) {
    // A bare file name has no parent path, so the current folder stands in.
    const Path folder = files.database.has_parent_path() ? files.database.parent_path() : Path(".");
    // The paths are listed whether or not the files exist.
    std::vector<Path> kept{files.database, files.sideDatabase, infoFilePathOf(files.database)};
    for (const std::string& further : furtherKeptNames(files.database.filename().string(), name))
        kept.push_back(findIgnoringCase(folder / further));
    return kept;
}

bool isKeptName(std::string_view entry, std::string_view name) {
    // None ends in a number, so that "NAME.1", "NAME.2"... are free for what would take one of them.
    const std::size_t dot = entry.rfind('.');
    // Has to come before the prefix test: "Survey.3" is free although it begins with kOwnPrefix.
    // "Site." has nothing after its dot and goes on to the tests below.
    if (dot != entry.npos && dot + 1 < entry.size() &&
        entry.find_first_not_of("0123456789", dot + 1) == std::string_view::npos)
        return false;
    // A temporary is ".NAME.PID.tmp", and a staged file "NAME.OWNER.TOKEN.staged".
    const std::string_view file = entry.starts_with('.') ? entry.substr(1) : entry;
    return startsWithNoCase(file, kOwnPrefix) || equalsNoCase(entry, kSnapshotFolderName) ||
           isNamedAfterProject(entry, name);
}

bool isNamedAfterProject(std::string_view entry, std::string_view name) {
    return std::ranges::any_of(kLogFiles, [&](std::string_view logFile) {
        const std::string kept = std::string(name).append(logFile);
        return equalsNoCase(entry, kept) || isNameBeside(entry, kept, LetterCase::Ignored);
    });
}

bool isNamedAfterAnyProject(std::string_view entry) {
    return std::ranges::any_of(kLogFiles, [&](std::string_view logFile) {
        // The entry must be longer than the ending, so "Site.log" matches but a bare ".log", which
        // names no project, does not.
        return entry.size() > logFile.size() && endsWithNoCase(entry, logFile);
    });
}

// True only for a file that could be opened and turned out empty; in doubt the answer is false,
// which leaves the file alone.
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

// SQLite undoes an interrupted transaction from a journal that still has content, and for that it
// must write the database and clear the journal. One read-only item among the three is enough to
// prevent it.
bool hasUnfinishedChange(const Path& database) {
    // Added to the whole file name: "a.sqlite" gives "a.sqlite-journal".
    const Path journal = Path(database) += "-journal";
    const std::optional<FileStamp> stamp = fileStamp(journal);
    const Path folder = database.has_parent_path() ? database.parent_path() : Path(".");
    return stamp && stamp->size > 0 && (isReadOnly(folder) || isReadOnly(database) || isReadOnly(journal));
}

Path infoFilePathOf(const Path& database) {
    // Replaces the extension: both "a.sqlite" and "a.db" give "a.sqlite.info".
    return findIgnoringCase(Path(database).replace_extension("sqlite.info"));
}

Path plainFolderPath(const Path& folder) {
    const Path normal = folder.lexically_normal();
    // A trailing separator leaves an empty file name: "a/b/../c/" becomes "a/c/" and then "a/c".
    return normal.has_filename() ? normal : normal.parent_path();
}

bool isSamePath(const Path& a, const Path& b) {
    std::error_code error;
    // When both exist the file system decides, so a link equals its target; an error counts as
    // different. Otherwise the text is compared, where "Jobs/A/" equals "jobs/a".
    if (pathExists(a) && pathExists(b)) return std::filesystem::equivalent(a, b, error);
    return equalsNoCase(plainFolderPath(a).string(), plainFolderPath(b).string());
}

std::optional<FileTime> getFileTimes(const Path& file) {
    const std::optional<FileStamp> stamp = fileStamp(file);
    if (!stamp) return std::nullopt;
    return FileTime{stamp->nanosecondsSince1970()};
}

std::string folderFailureReason(const std::error_code& error) {
    // Matches the generic category only; the same number from another category falls through to
    // its own message.
    if (error.value() == ESTALE && error.category() == std::generic_category()) return loadText(Text::FolderNotLocked);
    return toLower(error.message());
}

std::string formatLastError(std::string_view text) {
    // Read before anything else, because formatting may change errno. Callers must come here
    // straight after the call that failed.
    const int error = errno;
    return fmt::format("{} -> {}: '{}'", text, error, std::generic_category().message(error));
}

}  // namespace qorv
