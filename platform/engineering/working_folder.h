#pragma once

#include "base/files.h"
#include "base/refresh.h"

// The folder in which the host keeps its survey projects, each in a subfolder.

namespace qorv {

enum class WorkingFolderEvent { Changed = 1, Closing = 2 };

/// Empty while the host has named none.
const Path& surveyWorkingFolder();
/// Fires `Changed`.
void setSurveyWorkingFolder(Path folder);
/// Fires `Closing` and forgets the folder.
void closeSurveyWorkingFolder();

QorvRefreshCallbackOriginator& workingFolderNotifier();

}  // namespace qorv
