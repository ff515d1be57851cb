/*
 * Makes a uniquely named folder under the system's temporary directory and removes it, contents
 * included, on destruction.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace qorv::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = fs::temp_directory_path() / "velmora-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    setReadOnly(path_, false);
    // The iterator gives a folder before it enters it, so each is made writable before its entries
    // are read and removed. Symbolic links are skipped, as their targets may lie outside.
    for (const auto& entry : fs::recursive_directory_iterator(path_, error)) {
        if (entry.is_directory(error) && !entry.is_symlink(error)) setReadOnly(entry.path(), false);
    }
    fs::remove_all(path_, error);
}

Path TempFolder::write(const Path& name, std::string_view bytes) const {
    Path file = path_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

}  // namespace qorv::test
