#include "base/interrupt_held.h"

#include <cerrno>

#include <pthread.h>

namespace qorv {

InterruptHeld::InterruptHeld() noexcept {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &held, &outer_);
}

InterruptHeld::~InterruptHeld() {
    // The held call's error stays for its caller to read.
    const int savedErrno = errno;
    ::pthread_sigmask(SIG_SETMASK, &outer_, nullptr);
    errno = savedErrno;
}

}  // namespace qorv
