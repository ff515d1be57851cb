#pragma once

#include "base/scope.h"

namespace qorv::cli {

/// Plays the CAD host: the module is loaded and started, with its hooks set, for as long as this exists.
class Host : Pinned {
public:
    Host();
    ~Host();
};

}  // namespace qorv::cli
