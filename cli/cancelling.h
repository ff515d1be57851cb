#pragma once

#include <string_view>

// What Ctrl-C does to the work at hand. The first one presses the host's Escape key, which only an import, a run of
// linework and a script between its lines look at: that work is undone, and says so at once. Every other command, and
// such work once it has looked at the key for the last time, goes on to its end and is saved. There a press is answered
// at once, so that nobody waits for an undo that never comes, and is never told that the work is being undone. A
// second Ctrl-C, whatever the first one did, ends the program at once, and says so: what the command had not saved
// by then is not kept, as after any stop.

namespace qorv::cli {

/// What every answer to a first press ends with: what a second one does.
inline constexpr std::string_view kSecondPress = "a second Ctrl-C stops at once";
/// The first line that a press is answered with while the work can be cancelled.
inline constexpr std::string_view kCancelling =
    "cancelling: what this command has done is being undone; a second Ctrl-C stops at once";

/// From now on each Ctrl-C is answered at once, also while the work waits in a sync of the disk. Called first in
/// `main`, before any other thread exists.
void listenForCtrlC();
/// From now on a press cancels the work, and is answered at once with `kCancelling`; so is one that no answer was ready
/// for.
void allowCancel();
/// From now on the work cannot be cancelled: a press is answered at once with `answer` on standard error, followed by
/// `kSecondPress`, and so is one
/// that came since the work last looked at the key. A press is answered once. False when a press came while the work
/// could still be cancelled: it was told that it is being undone, so the caller must undo it.
[[nodiscard]] bool refuseCancel(std::string_view answer);
/// Whether a press now cancels the work.
bool isCancelAllowed();
/// Answers the first press of the key, unless that was done already. For the work, not a signal handler.
void answerEscapeKey();

}  // namespace qorv::cli
