#pragma once

#include <csignal>

#include "base/scope.h"

namespace qorv {

/// Holds Ctrl-C (SIGINT) back from the calling thread until the scope ends, for a call that no signal breaks into, such
/// as a sync of the disk: a press sent to the program meanwhile is taken at once by a thread that leaves it open, and
/// one sent to this thread alone is taken here when the call returns. Restores the thread's signal mask as it was.
class [[nodiscard]] InterruptHeld : Pinned {
public:
    InterruptHeld() noexcept;
    ~InterruptHeld();

private:
    sigset_t outer_;
};

}  // namespace qorv
