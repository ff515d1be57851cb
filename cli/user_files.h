#pragma once

#include <string>

#include "base/files.h"

namespace qorv {
class QorvSvUserSettings;
}

namespace qorv::cli {

/// Why `file`, one of the user's own or one that a user setting names, is not a file that can be read: a folder, a
/// device, a pipe or a link that leads nowhere ("<file> is a folder, not a file"). Empty for a regular file and for
/// one that is missing.
std::string userFileProblem(const Path& file);

/// The user settings, loaded; a `Failure` that names the profile, and says what lies there when it is no file, when
/// they cannot be read.
QorvSvUserSettings& userSettings();

}  // namespace qorv::cli
