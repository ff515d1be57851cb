#include "base/ref.h"

namespace qorv {

void RefCounted::release() const {
    if (--refCount_ == 0 && ownedByRefs_) delete this;
}

}  // namespace qorv
