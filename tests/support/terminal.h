#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "support/program.h"

namespace qorv::test {

/// Runs `velmora` in `folder` on a terminal of its own, for what it shows only there. `watch` sees all that the program
/// has written so far, each time it writes more, and may act on the program, whose process id it is given. The result
/// holds the exit code, -1 after a signal, and in `out` all that was written, as a screen mixes output and error.
ProgramResult runOnTerminal(const TempFolder& folder, const std::vector<std::string>& arguments,
                            const std::function<void(std::string_view written, pid_t program)>& watch = {});

}  // namespace qorv::test
