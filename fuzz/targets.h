#pragma once

#include <span>
#include <string_view>

#include "base/files.h"

namespace qorv::fuzz {

/// Takes any bytes through the code that reads one kind of outside input. To refuse them is fine; to crash, hang, leak
/// or throw is a fault. The inputs kept for it lie in fuzz/inputs/<name>.
struct Target {
    std::string_view name;
    /// The survey module must be started. `scratch` is an empty folder. `shared` lasts from one input to the next and
    /// keeps what the inputs of a target can share, such as a new project to copy.
    void (*feed)(std::string_view bytes, const Path& scratch, const Path& shared);
};

std::span<const Target> targets();

}  // namespace qorv::fuzz
