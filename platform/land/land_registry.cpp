/*
 * Holds the one registry, built at the first call, so static initializers can use it in any order.
 */
#include "land/land_registry.h"

namespace qorv {

LandRegistry& landRegistry() {
    static LandRegistry registry;
    return registry;
}

}  // namespace qorv
