/*
 * Finds who runs the program and where its data goes, from the effective user id, the host name
 * and environment variables with fallbacks.
 */
#include "base/environment.h"

#include <array>
#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qorv {
namespace {

std::string variable(const char* name, std::string fallback = {}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return value && *value ? value : std::move(fallback);
}

}  // namespace

std::string userName() {
    const passwd* account = ::getpwuid(::geteuid());
    return account ? account->pw_name : variable("USER", std::to_string(::geteuid()));
}

std::string computerName() {
    // The last byte is held back from gethostname and stays zero, so a name that fills the rest
    // still ends.
    std::array<char, 256> name{};
    ::gethostname(name.data(), name.size() - 1);
    return name.data();
}

Path userDataFolder() {
    const Path configuration = variable("XDG_CONFIG_HOME", Path(variable("HOME", ".")) / ".config");
    return std::filesystem::absolute(variable("VELMORA_HOME", configuration / "velmora"));
}

Path userTemporaryFolder() {
    Path folder = Path(variable("TMPDIR", "/tmp")) / ("velmora-" + std::to_string(::geteuid()));
    ::mkdir(folder.c_str(), S_IRWXU);

    // Anyone can make a folder or link of this name first, so check whose it is.
    struct stat found {};
    // lstat does not follow a link, so a link fails the folder test. Mode 0700 passes; 0750 leaves
    // 050 and is refused.
    const bool ours = ::lstat(folder.c_str(), &found) == 0 && S_ISDIR(found.st_mode) && found.st_uid == ::geteuid() &&
                      (found.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    return ours ? folder : Path();
}

}  // namespace qorv
