#pragma once

#include "base/resource_text.h"

// Opening and closing survey projects.

namespace qorv::Text {

inline constexpr ResourceText LogDatabaseClosed{1289, "Closed the survey database %1"};
inline constexpr ResourceText LogDatabaseOpened{1290, "Opened the survey database %1"};
inline constexpr ResourceText ProjectCaption{1510, "Survey project"};
inline constexpr ResourceText RemovingFromLists{2087, "Removing records from groups and networks"};

}  // namespace qorv::Text
