#pragma once

#include <functional>

// Waiting for another program that holds the database file.

namespace qorv {

/// Told when a statement has waited a moment for another program that holds the database (true), and once it then
/// goes on or gives up (false), on the thread that waits. One for each thread; an empty one ends the watch. It must not
/// use a connection.
void watchLockWaits(std::function<void(bool waiting)> watcher);

/// The engine's busy handler for a connection: waits in short sleeps until `*timeoutMs` milliseconds have passed
/// since the first try of `attempts` 0, and then gives up (0).
int waitForLock(void* timeoutMs, int attempts);

/// Called after each call into the engine that may have waited, so that the watcher hears that the wait is over.
void endLockWait() noexcept;

}  // namespace qorv
