#include "cli/console.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <fmt/format.h>
#include <unistd.h>

#include "app/services.h"
#include "base/input.h"
#include "base/resource_text.h"
#include "base/text.h"
#include "cli/cancelling.h"
#include "storage/lock_wait.h"
#include "texts/app.h"

namespace qorv::cli {
namespace {

constexpr std::int64_t kWarningsShown = 20;
constexpr std::int64_t kLeastWorkForProgress = 2000;
constexpr int kBarWidth = 30;

void write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

std::string forTerminal(std::string_view message) {
    std::vector<std::string> lines;
    for (const std::string_view line : split(message, '\n')) lines.push_back(quoteForMessage(line, line.size()));
    return fmt::format("{}", fmt::join(lines, "\n"));
}

Console::Console(bool quiet)
    : quiet_(quiet),
      showsProgress_(!quiet && ::isatty(STDERR_FILENO)),
      resultsToTerminal_(::isatty(STDOUT_FILENO)),
      previousSink_(setMessageSink(this)) {
    QorvSv::setUiCallbacks([this](std::string_view text) { writeReport(text); }, {},
                           [this](std::string_view text) { writeCommandLine(text); }, {}, {}, {});
    if (showsProgress_) {
        const auto redraw = [this](std::int64_t) { drawProgress(); };
        QorvSv::setProgressCallbacks(redraw, redraw, {}, [this] { clearProgress(); });
        watchLockWaits([this](bool waiting) { showLockWait(waiting); });
    }
}

Console::~Console() {
    watchLockWaits({});
    clearProgress();
    QorvSv::setProgressCallbacks({}, {}, {}, {});
    QorvSv::setUiCallbacks({}, {}, {}, {}, {}, {});
    setMessageSink(previousSink_);
}

void Console::warn(std::string_view kind, std::string_view text) {
    if (++warningCounts_[std::string(kind)] <= kWarningsShown) writeTrouble(fmt::format("warning: {}", trim(text)));
}

void Console::summarizeWarnings() {
    for (const auto& [kind, count] : warningCounts_) {
        if (count <= kWarningsShown) continue;
        // The module names its kinds as captions: "Point import".
        std::string shown = kind;
        if (shown.size() > 1 && std::isupper(static_cast<unsigned char>(shown[0])) &&
            std::islower(static_cast<unsigned char>(shown[1])))
            shown[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(shown[0])));
        writeTrouble(fmt::format("warning: {} not shown ({})", counted(count - kWarningsShown, "more warning"), shown));
    }
    warningCounts_.clear();
}

void Console::writeCommandLine(std::string_view text) {
    const std::string_view line = trim(text, "\r\n");
    // The module echoes the Escape key to the command line, but only where it looks at the key itself. A command that
    // is cancelled fails, and its message on standard error says so every time, with what was kept.
    if (line == trim(loadText(Text::Cancelled), "\r\n")) return sayCancelling();
    if (!line.empty() && !quiet_) held_.push_back({forTerminal(line), true});
}

void Console::writeReport(std::string_view text) {
    // The course and point that a leg reached are what the command did, which a failure undoes.
    for (const std::string_view line : split(trim(text, "\r\n"), '\n'))
        if (!trim(line).empty() && !quiet_) held_.push_back({forTerminal(trimRight(line, "\r"))});
}

void Console::report(MessageLevel level, std::string_view caption, std::string_view text) {
    if (level == MessageLevel::Information) return writeCommandLine(text);
    if (level == MessageLevel::Error) ++errorsReported_;
    warn(caption, text);
}

void Console::dropUnfinished() {
    const auto unfinished = held_.begin() + static_cast<std::ptrdiff_t>(finished_);
    held_.erase(std::remove_if(unfinished, held_.end(), [](const HeldLine& line) { return !line.fromModule; }),
                held_.end());
}

void Console::showSaved() {
    const std::vector<HeldLine> lines = std::exchange(held_, {});
    finished_ = 0;
    for (const HeldLine& line : lines) writeResult(line.text, line.shown);
}

std::string Console::forResults(std::string_view value) const {
    return resultsToTerminal_ ? quoteForMessage(value, value.size()) : std::string(value);
}

void Console::writeResult(std::string line, Shown shown) {
    if (!held_.empty()) {
        held_.push_back({std::move(line), false, shown});
        return;
    }
    clearProgress();
    write(stdout, resultsToTerminal_ && shown == Shown::ForReading ? forTerminal(line) : line);
    write(stdout, "\n");
}

void Console::writeTrouble(std::string_view line) {
    clearProgress();
    std::fflush(stdout);
    write(stderr, forTerminal(line) + '\n');
}

void Console::drawProgress() {
    // What the work does after the key is pressed is undone with it. Work that cannot be cancelled has answered the
    // key itself, and goes on.
    if (isEscapeKeyDown() && isCancelAllowed()) return sayCancelling();
    const std::int64_t total = QorvSv::getProgressTotal();
    if (total < kLeastWorkForProgress) return;
    const int percent = static_cast<int>(std::clamp<std::int64_t>(QorvSv::getProgressPos() * 100 / total, 0, 100));
    if (std::exchange(shownPercent_, percent) == percent) return;
    write(stderr, fmt::format("\r[{:{}}] {:3}% {}\033[K", std::string(percent * kBarWidth / 100, '#'), kBarWidth,
                              percent, quoteForMessage(QorvSv::getProgressLabel())));
}

void Console::clearProgress() {
    if (std::exchange(shownPercent_, -1) >= 0) write(stderr, "\r\033[K");
}

void Console::sayCancelling() {
    if (std::exchange(saidCancelling_, true)) return;
    clearProgress();
    std::fflush(stdout);
    // Where the press itself has not been answered already.
    answerEscapeKey();
}

void Console::showLockWait(bool waiting) {
    clearProgress();
    // In the place of a progress bar, which the next step of the work draws again.
    write(stderr, waiting ? "waiting for another program that has the project open...\033[K" : "\r\033[K");
}

std::string counted(std::uint64_t count, std::string_view singular, std::string_view plural) {
    std::string digits = std::to_string(count);
    for (std::size_t end = digits.size(); end > 3; end -= 3) digits.insert(end - 3, ",");
    if (count == 1) return fmt::format("1 {}", singular);
    return plural.empty() ? fmt::format("{} {}s", digits, singular) : fmt::format("{} {}", digits, plural);
}

}  // namespace qorv::cli
