/*
 * Builds the host registry on the first call and returns that same object afterwards.
 */
#include "engineering/registry.h"

namespace qorv {

HostRegistry& hostRegistry() {
    static HostRegistry registry;
    return registry;
}

}  // namespace qorv
