#pragma once

#include <string_view>

#include "base/files.h"
#include "base/scope.h"

namespace qorv::test {

/// A new, empty folder that is removed with everything in it.
class TempFolder : Pinned {
public:
    TempFolder();
    ~TempFolder();

    const Path& path() const { return path_; }
    Path operator/(const Path& name) const { return path_ / name; }

    /// Writes the file `name`, making its folder when needed, and returns its path.
    Path write(const Path& name, std::string_view bytes) const;

private:
    Path path_;
};

}  // namespace qorv::test
