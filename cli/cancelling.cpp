#include "cli/cancelling.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <unistd.h>

#include "base/input.h"
#include "base/text.h"

namespace qorv::cli {
namespace {

constexpr std::size_t kLongestAnswer = 1000;

// A signal handler reads these, so they are set in an order that never shows it half an answer.
char answerLine[kLongestAnswer];
std::atomic<std::size_t> answerLength = 0;
std::atomic<bool> answered = false;
std::atomic<bool> allowed = false;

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

void writeAnswer() noexcept {
    const std::size_t length = answerLength;
    if (length == 0 || answered.exchange(true)) return;
    writeAll(answerLine, length);
}

// Known before any signal comes, for a handler may not make statics.
const bool onTerminal = ::isatty(STDERR_FILENO) != 0;

/// On a terminal an answer takes the place of a progress bar, which the work draws again below it.
std::string_view lineStart() noexcept {
    return onTerminal ? "\r\033[K" : "";
}

/// Makes `text` the answer to a press. Nothing answers one meanwhile.
void prepareAnswer(std::string_view text) {
    answerLength = 0;
    const std::string_view clear = lineStart();
    const std::size_t length = std::min(clear.size() + text.size(), kLongestAnswer - 1);
    std::memcpy(answerLine, clear.data(), clear.size());
    std::memcpy(answerLine + clear.size(), text.data(), length - clear.size());
    answerLine[length] = '\n';
    answerLength = length + 1;
}

}  // namespace

void allowCancel() {
    prepareAnswer(kCancelling);
    allowed = true;
    // A press that came before, while nothing could answer it, is one of this work.
    if (isEscapeKeyDown()) writeAnswer();
}

bool refuseCancel(std::string_view answer) {
    // A press that comes before this has been told of the undo, one after it of the refusal.
    const bool pressedWhileAllowed = allowed.exchange(false) && isEscapeKeyDown();
    if (pressedWhileAllowed) return false;
    prepareAnswer(quoteForMessage(answer, answer.size()) + "; " + std::string(kSecondPress));
    if (isEscapeKeyDown()) writeAnswer();
    return true;
}

bool isCancelAllowed() {
    return allowed;
}

void answerEscapeKey() noexcept {
    writeAnswer();
}

void stopAtOnce(int signal) noexcept {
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
    ::sigprocmask(SIG_UNBLOCK, &held, nullptr);
    ::_exit(128 + signal);
}

}  // namespace qorv::cli
