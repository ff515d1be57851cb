#include "storage/lock_wait.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace qorv {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

/// Shorter waits pass unremarked, as the commit of another program's small change does.
constexpr milliseconds kNoticeAfter{1000};
/// The sleeps grow, so that a short wait stays short and a long one costs little.
constexpr milliseconds kSleeps[] = {milliseconds(1),  milliseconds(2),  milliseconds(5),  milliseconds(10),
                                    milliseconds(20), milliseconds(50), milliseconds(100)};

struct LockWait {
    std::function<void(bool)> watcher;
    Clock::time_point start;
    bool told = false;
};

/// Each thread waits for itself; the module's calls all arrive on the host's thread.
thread_local LockWait wait;

/// What is shown of a wait is no reason to fail the statement that waits, and nothing may pass through the engine.
void tell(bool waiting) noexcept {
    if (!wait.watcher) return;
    try {
        wait.watcher(waiting);
    } catch (...) {
    }
}

}  // namespace

void watchLockWaits(std::function<void(bool waiting)> watcher) {
    endLockWait();
    wait.watcher = std::move(watcher);
}

int waitForLock(void* timeoutMs, int attempts) {
    const Clock::time_point now = Clock::now();
    if (attempts == 0) wait.start = now;
    const auto waited = std::chrono::duration_cast<milliseconds>(now - wait.start);
    const milliseconds timeout(*static_cast<const int*>(timeoutMs));
    if (waited >= timeout) return 0;
    if (waited >= kNoticeAfter && !std::exchange(wait.told, true)) tell(true);
    const milliseconds sleep = kSleeps[std::min<std::size_t>(attempts, std::size(kSleeps) - 1)];
    std::this_thread::sleep_for(std::min(sleep, timeout - waited));
    return 1;
}

void endLockWait() noexcept {
    if (std::exchange(wait.told, false)) tell(false);
}

}  // namespace qorv
