#include "cli/cancelling.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "base/input.h"
#include "base/text.h"

namespace qorv::cli {
namespace {

constexpr std::size_t kLongestAnswer = 1000;

// The answer to a press, which the handler of Ctrl-C writes. The handler runs on the work's thread, between two of its
// steps, or on the listening thread while the work holds Ctrl-C back from its own (in a sync of the disk), alongside
// it. Whoever changes or writes the answer holds it first. The work waits for a handler that holds it, which only
// writes; a handler never waits, for it may have stopped the work that holds it: it leaves the answer to the work,
// which looks at the key whenever it lets go of it.
std::atomic<bool> answerHeld = false;
char answerLine[kLongestAnswer];
std::size_t answerLength = 0;
bool answered = false;
std::atomic<bool> allowed = false;

/// For the work, which no handler that holds the answer has stopped.
void holdAnswer() noexcept {
    while (answerHeld.exchange(true)) ::sched_yield();
}
bool tryToHoldAnswer() noexcept {
    return !answerHeld.exchange(true);
}
void letGoOfAnswer() noexcept {
    answerHeld = false;
}

void writeAll(const char* text, std::size_t length) noexcept {
    const int savedErrno = errno;
    for (std::size_t done = 0; done < length;) {
        const ssize_t written = ::write(STDERR_FILENO, text + done, length - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
    }
    errno = savedErrno;
}

/// Once the answer is held.
void writeHeldAnswer() noexcept {
    if (answerLength == 0 || std::exchange(answered, true)) return;
    writeAll(answerLine, answerLength);
}

/// The work's: answers a press that came, unless that was done, or no answer is ready.
void answerAnyPress() noexcept {
    if (!isEscapeKeyDown()) return;
    holdAnswer();
    writeHeldAnswer();
    letGoOfAnswer();
}

// Known before any signal comes, for a handler may not make statics.
const bool onTerminal = ::isatty(STDERR_FILENO) != 0;

/// On a terminal an answer takes the place of a progress bar, which the work draws again below it.
std::string_view lineStart() noexcept {
    return onTerminal ? "\r\033[K" : "";
}

/// Makes `text` the answer to a press.
void prepareAnswer(std::string_view text) {
    holdAnswer();
    const std::string_view clear = lineStart();
    const std::size_t length = std::min(clear.size() + text.size(), kLongestAnswer - 1);
    std::memcpy(answerLine, clear.data(), clear.size());
    std::memcpy(answerLine + clear.size(), text.data(), length - clear.size());
    answerLine[length] = '\n';
    answerLength = length + 1;
    letGoOfAnswer();
}

/// Says that the program stops, and ends it as `signal` would. For a second press, in its handler.
[[noreturn]] void stopAtOnce(int signal) noexcept {
    static constexpr std::string_view kStopped =
        "velmora: stopped at once by a second Ctrl-C; what this command had not yet saved is not kept\n";
    const std::string_view clear = lineStart();
    writeAll(clear.data(), clear.size());
    writeAll(kStopped.data(), kStopped.size());
    // Ended by the signal itself, as it would have been without a handler, so that a shell that runs it sees why.
    std::signal(signal, SIG_DFL);
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, signal);
    std::raise(signal);
    ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
    ::_exit(128 + signal);
}

void answerPress(int signal) noexcept {
    // The first press is the host's Escape key; a second one ends the program at once.
    static std::atomic<bool> pressed = false;
    if (pressed.exchange(true)) stopAtOnce(signal);
    // Answered before the work can see the key, so that nothing it says of the press comes first.
    if (tryToHoldAnswer()) {
        writeHeldAnswer();
        setEscapeKeyDown(true);
        return letGoOfAnswer();
    }
    // The work holds the answer, and answers the press once it lets go, unless this comes first.
    setEscapeKeyDown(true);
    if (tryToHoldAnswer()) {
        writeHeldAnswer();
        letGoOfAnswer();
    }
}

/// Takes the presses that come while the work holds Ctrl-C back from its own thread, in a call that no signal breaks
/// into: a handler would run only once that call returns.
[[noreturn]] void listen() noexcept {
    sigset_t others;
    sigfillset(&others);
    sigdelset(&others, SIGINT);
    ::pthread_sigmask(SIG_SETMASK, &others, nullptr);
    for (;;) ::pause();
}

}  // namespace

void listenForCtrlC() {
    struct sigaction interrupt {};
    interrupt.sa_handler = answerPress;
    // The call that a press comes in goes on as if no key had been pressed: a read of a script is not cut short.
    interrupt.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &interrupt, nullptr);
    try {
        std::thread(listen).detach();
    } catch (const std::system_error&) {
        // Then a press that comes during a sync of the disk is answered once the sync is done.
    }
}

void allowCancel() {
    prepareAnswer(kCancelling);
    allowed = true;
    // A press that came before, while nothing could answer it, is one of this work.
    answerAnyPress();
}

bool refuseCancel(std::string_view answer) {
    const std::string refusal = quoteForMessage(answer, answer.size()) + "; " + std::string(kSecondPress);
    // A press that comes before this has been told of the undo, one after it of the refusal.
    const bool pressedWhileAllowed = allowed.exchange(false) && isEscapeKeyDown();
    if (pressedWhileAllowed) {
        answerAnyPress();
        return false;
    }
    prepareAnswer(refusal);
    answerAnyPress();
    return true;
}

bool isCancelAllowed() {
    return allowed;
}

void answerEscapeKey() {
    answerAnyPress();
}

}  // namespace qorv::cli
