#include "cli/user_files.h"

#include "base/profile.h"
#include "cli/failure.h"
#include "settings/user_settings.h"

namespace qorv::cli {

std::string userFileProblem(const Path& file) {
    if (std::string problem = notAFileProblem(file); !problem.empty()) return problem;
    return isLink(file) && !pathExists(file) ? fmt::format("{} is a link that leads nowhere, not a file", file.string())
                                             : std::string();
}

QorvSvUserSettings& userSettings() {
    QorvSvUserSettings& settings = *QorvSvUserSettings::getCurrent();
    if (settings.isLoaded()) return settings;
    const Path file = Profile::file();
    if (const std::string problem = userFileProblem(file); !problem.empty())
        throw Failure("cannot read the user settings: {}; move it away, and they start from their defaults", problem);
    throw Failure("cannot read the user settings in {}; mend or remove that file", file.string());
}

}  // namespace qorv::cli
