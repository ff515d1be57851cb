#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

#include "base/messages.h"
#include "base/scope.h"
#include "base/text.h"
#include "cli/shown_values.h"

namespace qorv::cli {

/// A message as it may reach a terminal: each control character but the line feed shown as "\xNN", as
/// `quoteForMessage` shows it, so that no name or file name that a message holds can move the cursor or colour it.
std::string forTerminal(std::string_view message);

/// The program's user interface: results on standard output, trouble and progress on standard error. While it exists
/// it receives the module's messages, reports and progress.
class Console : Pinned, MessageSink {
public:
    explicit Console(bool quiet);
    ~Console() override;

    /// One line of a result. It waits behind the lines of changes that are not yet saved, so that the order holds. On
    /// a terminal its control characters are shown as `forTerminal` shows them, since a stored name or description
    /// may hold an escape sequence, and so is a line feed in a value that `args` give, which would otherwise start a
    /// line that seems to be another result; to a pipe or a file it goes as it stands.
    template <typename... Args>
    void print(fmt::format_string<Args...> line, Args&&... args) {
        writeResult(formatShown(resultsToTerminal_, line, std::forward<Args>(args)...), Shown::ForReading);
    }
    /// Lines of the program's own text, such as help, which are shown as they stand.
    void printText(std::string_view text) { writeResult(std::string(text), Shown::ForReading); }
    /// A line of data for another program, such as a CSV row: it goes as it stands, on a terminal too.
    void printData(std::string_view line) { writeResult(std::string(line), Shown::AsStored); }

    /// `value` as a result line on this standard output shows it: on a terminal with every control character, the line
    /// feed too, as "\xNN", so that a table can measure it and keep to one line a row; elsewhere as it stands.
    std::string forResults(std::string_view value) const;

    /// The line that says what a command changed; -q drops it. It is shown only once the change is saved
    /// (`showSaved`), and never when the command fails (`dropUnfinished`). A value that `args` give keeps to the line,
    /// its line feeds shown as text.
    template <typename... Args>
    void say(fmt::format_string<Args...> line, Args&&... args) {
        if (!quiet_) held_.push_back({forTerminal(formatShown(true, line, std::forward<Args>(args)...))});
    }

    /// Runs before a command prints a table, which it has read whole: `check` throws when the command is to fail
    /// instead, so that no part of the table is shown before the failure.
    void setTableCheck(std::function<void()> check) { tableCheck_ = std::move(check); }
    void checkBeforeTable() const {
        if (tableCheck_) tableCheck_();
    }

    /// The lines held so far belong to commands that succeeded; a later failure leaves them.
    void finishCommand() { finished_ = held_.size(); }
    /// Forgets the lines of the command that failed, but for those of the module, which may say why it failed.
    void dropUnfinished();
    /// Shows the held lines, now that what they tell of is saved.
    void showSaved();

    /// After the first twenty of a `kind`, warnings are only counted. The module's messages count by their caption.
    void warn(std::string_view kind, std::string_view text);

    /// How many errors the module has reported and carried on after, such as lines that it rejected.
    std::uint64_t errorsReported() const { return errorsReported_; }

    /// Says how many warnings were held back, and starts counting anew.
    void summarizeWarnings();

private:
    void writeCommandLine(std::string_view text) override;
    /// What the module reports of the work as it goes, such as the echo of a figure's legs: a result of the command,
    /// shown once its change is saved.
    void writeReport(std::string_view text);
    void report(MessageLevel level, std::string_view caption, std::string_view text) override;

    enum class Shown { ForReading, AsStored };
    void writeResult(std::string line, Shown shown);
    void writeTrouble(std::string_view line);
    void drawProgress();
    void clearProgress();
    /// Once, as soon as the key is seen, since undoing the work may take a while.
    void sayCancelling();
    /// On a terminal: while a statement waits for another program that holds the database.
    void showLockWait(bool waiting);

    bool quiet_;
    bool showsProgress_;
    bool resultsToTerminal_;
    int shownPercent_ = -1;
    bool saidCancelling_ = false;
    std::uint64_t errorsReported_ = 0;
    struct HeldLine {
        std::string text;
        /// Printed by the module, which tells on the command line of what it does and of what it could not do.
        bool fromModule = false;
        Shown shown = Shown::ForReading;
    };
    std::vector<HeldLine> held_;
    std::size_t finished_ = 0;
    MessageSink* previousSink_;
    std::function<void()> tableCheck_;
    std::map<std::string, std::int64_t, std::less<>> warningCounts_;
};

/// "1 point", "1,204 points". `plural` is needed only where adding an "s" is wrong.
std::string counted(std::uint64_t count, std::string_view singular, std::string_view plural = {});

}  // namespace qorv::cli
