#pragma once

#include <string_view>

// What Ctrl-C does to the work at hand. The first one presses the host's Escape key, which only an import, a run of
// linework and a script between its lines look at: that work is undone, and says so. Every other command, and such work
// once it has looked at the key for the last time, goes on to its end and is saved. There a press is answered at once,
// so that nobody waits for an undo that never comes, and is never told that the work is being undone.

namespace qorv::cli {

/// From now on the work looks at the key, and tells of a press as it is undone.
void allowCancel();
/// From now on the work cannot be cancelled: a press is answered at once with `answer` on standard error, and so is one
/// that came since the work last looked at the key. A press is answered once.
void refuseCancel(std::string_view answer);
/// Whether a press now cancels the work.
bool isCancelAllowed();
/// Answers a press of the key while cancelling is refused. Safe in a signal handler.
void answerEscapeKey() noexcept;

}  // namespace qorv::cli
