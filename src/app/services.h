#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "app/status.h"
#include "base/scope.h"

namespace qorv {

/// The module has no window of its own: what it shows or asks goes through the callbacks that the user interface
/// registers here. An empty callback removes one, and each has a fallback.
class QorvSv {
public:
    using Printer = std::function<void(std::string_view text)>;
    /// The arguments are agreed between the user interface and its own callers; the module only hands them on.
    using HookArguments = std::span<const std::any>;
    using Hook = std::function<int(HookArguments)>;
    using ProgressValue = std::function<void(std::int64_t)>;
    using ProgressBegin = std::function<int(std::string_view label, std::int64_t total)>;
    using CancelTest = std::function<bool()>;

    static constexpr int kNoHook3 = -1000000;
    static constexpr int kNoHook4 = -5001;

    static void setUiCallbacks(Printer report, Hook hook1, Printer commandLine, Hook hook3, Hook hook4, Hook hook2);
    static void setProgressCallbacks(ProgressValue range, ProgressValue position, ProgressBegin begin,
                                     std::function<void()> end);
    static void setDisplayRefreshCallback(std::function<void()> refresh);

    /// Without a printer, the text goes to the host's command line as a line of its own.
    static void printReport(std::string_view text);
    static void printCommandLine(std::string_view text);
    static void refreshDisplay();

    static int callUiHook1(HookArguments arguments);
    static int callUiHook2(HookArguments arguments);
    static int callUiHook3(HookArguments arguments);
    static int callUiHook4(HookArguments arguments);

    static int progressBegin(std::string_view label, std::int64_t total);
    static void setProgressRange(std::int64_t total);
    static void setProgressPos(std::int64_t position);
    static void progressEnd();
    static std::string getProgressLabel();
    static std::int64_t getProgressTotal();
    static std::int64_t getProgressPos();

    static bool isCancelCallbackSet();
    static bool callCancelCallback();

    /// Empty for `Ok`.
    static std::string getStatusMessage(QorvSvStatus status);
};

/// Returns the callback that was set before.
QorvSv::CancelTest setCancelCallback(QorvSv::CancelTest callback);

/// True when the Escape key is down or the cancel callback says so; the user is then told.
bool isUserCancel();

/// Lets the host handle a bounded number of waiting messages, so that it stays alive during long work.
void pumpMessages();

/// How many of `count` items go between two updates of the progress meter.
std::int64_t progressStepForCount(std::int64_t count);

/// Shows the progress meter over `total` items until the scope ends.
class ProgressMeter : Pinned {
public:
    ProgressMeter(std::string_view label, std::int64_t total);
    ~ProgressMeter();

    /// Counts one item as done.
    void advance() {
        if (++done_ % step_ == 0) QorvSv::setProgressPos(done_);
    }
    /// Counts `count` items as done at once, as work done in batches does.
    void advanceBy(std::int64_t count) { QorvSv::setProgressPos(done_ += count); }

private:
    std::int64_t step_;
    std::int64_t done_ = 0;
};

}  // namespace qorv
