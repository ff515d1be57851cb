#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "support/program.h"

namespace qorv::test {

/// Which of the program's streams the terminal takes.
enum class OnTerminal {
    /// All three, as a user's shell gives them: `out` then holds output and error mixed, as a screen shows them.
    AllStreams,
    /// Only standard output; standard error goes to `err`, and standard input is empty.
    OutputOnly,
};

/// Runs `velmora` in `folder` on a terminal of its own (a pseudo-terminal that passes bytes unchanged), for what it
/// shows only there. `watch` sees all that the program has written to the terminal so far, each time it writes more,
/// and may act on the program, whose process id it is given. The result holds the exit code, -1 after a signal.
ProgramResult runOnTerminal(const TempFolder& folder, const std::vector<std::string>& arguments,
                            const std::function<void(std::string_view written, pid_t program)>& watch = {},
                            OnTerminal streams = OnTerminal::AllStreams);

}  // namespace qorv::test
