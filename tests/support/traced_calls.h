#pragma once

#include <string>
#include <vector>

#include "base/files.h"

namespace qorv::test {

/// A system call in a trace that `strace -f` wrote, numbered as `-e inject=NAME:…:when=N` counts it: among the calls of
/// its own name that its own thread made. Each thread counts on its own, so the calls of a thread that the program
/// starts, or that a sanitizer's runtime makes to probe memory in one, shift no number of another thread's calls.
struct TracedCall {
    std::string name;  ///< As strace names it, such as "write".
    int number = 0;    ///< From 1, as `when` counts it.
    std::string text;  ///< The call as traced, from its name on, with what `-y` tells of each descriptor.

    /// Whether it names a file or a folder, by its path or by a descriptor that `-y` shows as one; a pipe, a socket or
    /// a standard stream is none.
    bool namesAFile() const;
};

/// The calls that `trace` holds, in their order there; a call that strace broke in two is told once, where it began.
std::vector<TracedCall> tracedCalls(const Path& trace);

}  // namespace qorv::test
