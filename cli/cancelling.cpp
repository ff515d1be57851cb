#include "cli/cancelling.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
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

void writeAnswer() noexcept {
    const std::size_t length = answerLength;
    if (length == 0 || answered.exchange(true)) return;
    const int savedErrno = errno;
    for (std::size_t done = 0; done < length;) {
        const ssize_t written = ::write(STDERR_FILENO, answerLine + done, length - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
    }
    errno = savedErrno;
}

}  // namespace

void allowCancel() {
    allowed = true;
    answerLength = 0;
}

void refuseCancel(std::string_view answer) {
    allowed = false;
    answerLength = 0;
    // On a terminal the answer takes the place of a progress bar, which the work draws again below it.
    static const bool onTerminal = ::isatty(STDERR_FILENO) != 0;
    const std::string_view clear = onTerminal ? "\r\033[K" : "";
    const std::string quote = quoteForMessage(answer, answer.size());
    const std::size_t length = std::min(clear.size() + quote.size(), kLongestAnswer - 1);
    std::memcpy(answerLine, clear.data(), clear.size());
    std::memcpy(answerLine + clear.size(), quote.data(), length - clear.size());
    answerLine[length] = '\n';
    answerLength = length + 1;
    if (isEscapeKeyDown()) writeAnswer();
}

bool isCancelAllowed() {
    return allowed;
}

void answerEscapeKey() noexcept {
    if (!allowed) writeAnswer();
}

}  // namespace qorv::cli
