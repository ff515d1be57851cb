#include "cli/cancelling.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <pthread.h>
#include <unistd.h>

#include "base/input.h"
#include "base/text.h"

namespace qorv::cli {
namespace {

constexpr std::size_t kLongestAnswer = 1000;

// Ctrl-C is answered on a thread of its own, while the work goes on. The lock keeps the answer whole, and makes the
// press and its answer one step for the work: whatever the work decides about a press, it has been told so already.
std::mutex answerLock;
char answerLine[kLongestAnswer];
std::size_t answerLength = 0;
bool answered = false;
std::atomic<bool> allowed = false;

void writeAll(const char* text, std::size_t length) noexcept {
    for (std::size_t done = 0; done < length;) {
        const ssize_t written = ::write(STDERR_FILENO, text + done, length - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
    }
}

/// Under the lock.
void writeAnswer() noexcept {
    if (answerLength == 0 || std::exchange(answered, true)) return;
    writeAll(answerLine, answerLength);
}

const bool onTerminal = ::isatty(STDERR_FILENO) != 0;

/// On a terminal an answer takes the place of a progress bar, which the work draws again below it.
std::string_view lineStart() noexcept {
    return onTerminal ? "\r\033[K" : "";
}

/// Makes `text` the answer to a press. Under the lock.
void prepareAnswer(std::string_view text) {
    const std::string_view clear = lineStart();
    const std::size_t length = std::min(clear.size() + text.size(), kLongestAnswer - 1);
    std::memcpy(answerLine, clear.data(), clear.size());
    std::memcpy(answerLine + clear.size(), text.data(), length - clear.size());
    answerLine[length] = '\n';
    answerLength = length + 1;
}

/// Says that the program stops, and ends it as `signal` would. SIGINT is blocked on the calling thread.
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

/// Takes each Ctrl-C as it comes, whatever the work is doing meanwhile: the work may sit in a call that no signal
/// breaks into, such as a sync of the disk, and a handler would run only once that call returns.
[[noreturn]] void answerPresses(sigset_t presses) noexcept {
    for (bool pressed = false;;) {
        if (::sigwaitinfo(&presses, nullptr) < 0) continue;
        // The first press is the host's Escape key; a second one ends the program at once.
        if (pressed) stopAtOnce(SIGINT);
        pressed = true;
        const std::lock_guard lock(answerLock);
        writeAnswer();
        setEscapeKeyDown(true);
    }
}

}  // namespace

void listenForCtrlC() {
    // Blocked here, before any other thread exists, so that every thread made from now on has it blocked too and the
    // kernel keeps each press for the thread that waits for it. A child process or a program run by exec would
    // inherit the block and never see Ctrl-C: whoever adds one unblocks SIGINT in it before it runs
    // (posix_spawnattr_setsigmask, or pthread_sigmask in the child before exec).
    sigset_t presses;
    sigemptyset(&presses);
    sigaddset(&presses, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &presses, nullptr);
    try {
        std::thread(answerPresses, presses).detach();
    } catch (const std::system_error&) {
        // Without the thread nothing would take a press: Ctrl-C then ends the program at once.
        ::pthread_sigmask(SIG_UNBLOCK, &presses, nullptr);
    }
}

void allowCancel() {
    const std::lock_guard lock(answerLock);
    prepareAnswer(kCancelling);
    allowed = true;
    // A press that came before, while nothing could answer it, is one of this work.
    if (isEscapeKeyDown()) writeAnswer();
}

bool refuseCancel(std::string_view answer) {
    const std::string refusal = quoteForMessage(answer, answer.size()) + "; " + std::string(kSecondPress);
    const std::lock_guard lock(answerLock);
    // A press that comes before this has been told of the undo, one after it of the refusal.
    const bool pressedWhileAllowed = allowed.exchange(false) && isEscapeKeyDown();
    if (pressedWhileAllowed) return false;
    prepareAnswer(refusal);
    if (isEscapeKeyDown()) writeAnswer();
    return true;
}

bool isCancelAllowed() {
    return allowed;
}

void answerEscapeKey() {
    const std::lock_guard lock(answerLock);
    writeAnswer();
}

}  // namespace qorv::cli
