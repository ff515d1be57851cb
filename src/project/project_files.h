#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/files.h"
#include "project/project_state.h"
#include "storage/typed_value.h"

// The files of a project folder. They are spelt like this when written, and found in any letter case.

namespace qorv {

inline constexpr std::string_view kDatabaseFileName = "Survey.sqlite";
inline constexpr std::string_view kSdxFileName = "Survey.sdxx";
inline constexpr std::string_view kInfoFileName = "Survey.sqlite.info";
inline constexpr std::string_view kDrawingFileName = "Survey.drawing";
inline constexpr std::string_view kLegacySdbFileName = "Survey.sdb";
inline constexpr std::string_view kLegacySdbxFileName = "Survey.sdbx";
/// The database of far older versions, which every writer deletes.
inline constexpr std::string_view kLegacyMdbFileName = "Survey.mdb";
/// The folder of a project's snapshots, under the user's temporary folder.
inline constexpr std::string_view kSnapshotFolderName = "SurveyCache";

/// The change log of the project `name` and the report made of it lie in its folder, named after the project.
std::string changeLogFileName(std::string_view name);
std::string logReportFileName(std::string_view name);

struct ProjectFiles {
    QorvSvProjectState state;
    Path database;
    Path sideDatabase;
};

/// Where a project in `state` has its files, whether or not they exist.
ProjectFiles buildProjectFilePaths(const Path& folder, QorvSvProjectState state);

/// The files that the project `name` keeps in its folder beside its database `files`, whether or not they exist: the
/// database and the journal, write-ahead log and shared memory that the engine keeps beside it, the side file, the
/// information file, the change log and the files of its report. Its default drawing is not among them, since a
/// command may name another. Staged files and temporaries lie beside them, under their names and a dot.
std::vector<Path> keptFilesOf(const ProjectFiles& files, std::string_view name);

/// Whether an entry named `entry` in the folder of the project `name` would stand where the project keeps, or may one
/// day keep, something of its own: a file of `keptFilesOf` with any database, its default drawing and every other
/// "Survey.*", the folder "SurveyCache", or a file staged or half written beside one of those. Letter case is ignored.
/// No folder of a network takes such a name. None ends in a dot and a number.
bool isKeptName(std::string_view entry, std::string_view name);

/// Whether `entry` is a name that the project `name` keeps after its own name: its change log, its report and the
/// report's data, or a file staged or half written beside one of those, ignoring letter case. A network's folder lies
/// at one only where the project's folder got another name after the network was made.
bool isNamedAfterProject(std::string_view entry, std::string_view name);
/// Whether `entry` is a name that some project keeps after its own name, whatever that is, as `isNamedAfterProject`
/// says: a project keeps its log under the name that its folder had when it wrote it.
bool isNamedAfterAnyProject(std::string_view entry);

/// The files of the database in a folder, or beside a file: "Survey.sqlite", else the legacy "Survey.sdbx".
std::optional<ProjectFiles> detectProjectDatabase(const Path& folderOrFile);

/// True for a database file that holds no table of records, as a creation that was cut short leaves it. It is opened
/// for writing, so that a rollback that the cut left undone is finished first.
bool isUnfinishedDatabaseFile(const Path& database);

/// True when a writer that was stopped in its commit left its journal beside `database`, and this program may not
/// write there to roll it back: until one that may has opened it, the database cannot be read.
bool hasUnfinishedChange(const Path& database);

/// The information file that belongs to a database file.
Path infoFilePathOf(const Path& database);

/// `folder` without "." steps and without a trailing separator.
Path plainFolderPath(const Path& folder);

/// Ignores letter case, unless that would confuse two things that both exist.
bool isSamePath(const Path& a, const Path& b);

/// When the file was last written.
std::optional<FileTime> getFileTimes(const Path& file);

/// Why a change in the project's folder failed with the system's `error`, in words that follow a colon: ESTALE, which
/// `openFolder` gives for a folder that is not the one expected, as "it is no longer the folder that this command
/// locked", and any other as the system tells it.
std::string folderFailureReason(const std::error_code& error);

/// `text` with the number and the message of this thread's last system error.
std::string formatLastError(std::string_view text);

}  // namespace qorv
