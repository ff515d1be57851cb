#pragma once

#include "base/resource_text.h"

// Opening and closing survey projects.

namespace qorv::Text {

inline constexpr ResourceText LogDatabaseClosed{1289, "Closed the survey database %1"};
inline constexpr ResourceText LogDatabaseOpened{1290, "Opened the survey database %1"};
inline constexpr ResourceText ProjectCaption{1510, "Survey project"};
inline constexpr ResourceText RemovingFromLists{2087, "Removing records from groups and networks"};

// The folders of networks, which change as the survey database commits.
inline constexpr ResourceText FolderKept{
    2170, "The folder \"%1\" of a deleted network stays in the project's folder, with what was put there by hand: %2."};
inline constexpr ResourceText FolderNotMade{
    2171, "The folder \"%1\" of a network could not be made: %2. The next command that changes the project makes it."};
inline constexpr ResourceText FolderNotMoved{2172,
                                             "The folder \"%1\" of a network could not be renamed to \"%2\": %3. The "
                                             "next command that changes the project renames it."};
inline constexpr ResourceText FolderNotRemoved{2173,
                                               "The folder \"%1\" of a deleted network could not be removed: %2. The "
                                               "next command that changes the project removes it."};

}  // namespace qorv::Text
