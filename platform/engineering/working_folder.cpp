/*
 * Keeps the survey working folder in one variable shared by the process and tells listeners about
 * changes through a single notifier.
 */
#include "engineering/working_folder.h"

namespace qorv {
namespace {

Path workingFolder;

}  // namespace

const Path& surveyWorkingFolder() {
    return workingFolder;
}

void setSurveyWorkingFolder(Path folder) {
    workingFolder = std::move(folder);
    workingFolderNotifier().fire(WorkingFolderEvent::Changed);
}

void closeSurveyWorkingFolder() {
    // Fired before the clear, so listeners can still read the folder.
    workingFolderNotifier().fire(WorkingFolderEvent::Closing);
    workingFolder.clear();
}

QorvRefreshCallbackOriginator& workingFolderNotifier() {
    static QorvRefreshCallbackOriginator notifier;
    return notifier;
}

}  // namespace qorv
