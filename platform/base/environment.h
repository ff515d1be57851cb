#pragma once

#include <string>

#include "base/files.h"

// Who runs the program, and where their data goes.

namespace qorv {

std::string userName();
std::string computerName();

/// Where the profile and the catalogues live: $VELMORA_HOME, else "velmora" in the XDG configuration folder.
/// It need not exist yet.
Path userDataFolder();

/// A temporary folder that only this user can enter, made on demand. Empty when no such folder can be had.
Path userTemporaryFolder();

}  // namespace qorv
