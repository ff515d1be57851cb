#pragma once

#include "base/files.h"

namespace qorv::test {

/// A file of the source tree, such as "examples/street/street.csv".
Path sourcePath(const Path& relative);

/// The `velmora` of this build.
Path programPath();

}  // namespace qorv::test
