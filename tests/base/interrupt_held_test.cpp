#include "base/interrupt_held.h"

#include <atomic>
#include <cerrno>

#include <gmock/gmock.h>
#include <pthread.h>

namespace qorv {
namespace {

std::atomic<int> presses = 0;

bool isHeldHere() {
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, SIGINT) == 1;
}

TEST(InterruptHeld, APressForTheThreadWaitsUntilTheLastHoldEndsAndTheMaskIsAsBefore) {
    struct sigaction counting {};
    counting.sa_handler = [](int) { ++presses; };
    struct sigaction outer {};
    ASSERT_EQ(::sigaction(SIGINT, &counting, &outer), 0);
    presses = 0;
    ASSERT_FALSE(isHeldHere());
    {
        const InterruptHeld held;
        {
            const InterruptHeld inner;
            ASSERT_EQ(::pthread_kill(::pthread_self(), SIGINT), 0);
            EXPECT_TRUE(isHeldHere());
        }
        // Still held by the outer scope, as it was when the inner one began.
        EXPECT_TRUE(isHeldHere());
        EXPECT_EQ(presses, 0);
        errno = EIO;
    }
    // Taken as the hold ends; the error of the held call stays.
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(isHeldHere());
    ::sigaction(SIGINT, &outer, nullptr);
}

}  // namespace
}  // namespace qorv
