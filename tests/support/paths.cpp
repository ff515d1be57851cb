/*
 * Builds paths from the source and build folders fixed at compile time.
 */
#include "support/paths.h"

namespace qorv::test {

Path sourcePath(const Path& relative) {
    return VELMORA_SOURCE_DIR / relative;
}

Path programPath() {
    return Path(VELMORA_BINARY_DIR) / "velmora";
}

}  // namespace qorv::test
