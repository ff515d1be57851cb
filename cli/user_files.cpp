/*
 * Tells why a path is not a readable file, and hands out the shared user settings, throwing a
 * `Failure` while they are not loaded.
 */
#include "cli/user_files.h"

#include "base/profile.h"
#include "cli/failure.h"
#include "settings/user_settings.h"

namespace qorv::cli {

std::string userFileProblem(const Path& file) {
    if (std::string problem = notAFileProblem(file); !problem.empty()) return problem;
    // A missing file that is no link gives the empty text, as a regular file does.
    return isLink(file) && !pathExists(file) ? fmt::format("{} is a link that leads nowhere, not a file", file.string())
                                             : std::string();
}

QorvSvUserSettings& userSettings() {
    QorvSvUserSettings& settings = *QorvSvUserSettings::getCurrent();
    if (settings.isLoaded()) return settings;
    // Loading them has told what the profile is.
    throw Failure("the user settings cannot be shown or changed until {} can be read", Profile::file().string());
}

}  // namespace qorv::cli
