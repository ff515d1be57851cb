#include "app/services.h"

#include <utility>

#include "base/input.h"
#include "base/messages.h"
#include "texts/app.h"

namespace qorv {
namespace {

struct UiCallbacks {
    QorvSv::Printer report;
    QorvSv::Printer commandLine;
    QorvSv::Hook hook1, hook2, hook3, hook4;
};

struct ProgressCallbacks {
    QorvSv::ProgressValue range;
    QorvSv::ProgressValue position;
    QorvSv::ProgressBegin begin;
    std::function<void()> end;
};

struct ProgressState {
    std::string label;
    std::int64_t total = 0;
    std::int64_t position = 0;
};

UiCallbacks ui;
ProgressCallbacks meter;
ProgressState progress;
std::function<void()> displayRefresh;
QorvSv::CancelTest cancelTest;

void print(const QorvSv::Printer& printer, std::string_view text) {
    if (printer) return printer(text);
    writeCommandLine(std::string(text) + "\r\n");
}

}  // namespace

void QorvSv::setUiCallbacks(Printer report, Hook hook1, Printer commandLine, Hook hook3, Hook hook4, Hook hook2) {
    ui = {std::move(report), std::move(commandLine), std::move(hook1),
          std::move(hook2),  std::move(hook3),       std::move(hook4)};
}

void QorvSv::setProgressCallbacks(ProgressValue range, ProgressValue position, ProgressBegin begin,
                                  std::function<void()> end) {
    meter = {std::move(range), std::move(position), std::move(begin), std::move(end)};
}

void QorvSv::setDisplayRefreshCallback(std::function<void()> refresh) {
    displayRefresh = std::move(refresh);
}

void QorvSv::printReport(std::string_view text) {
    print(ui.report, text);
}
void QorvSv::printCommandLine(std::string_view text) {
    print(ui.commandLine, text);
}

void QorvSv::refreshDisplay() {
    if (displayRefresh) displayRefresh();
}

int QorvSv::callUiHook1(HookArguments arguments) {
    return ui.hook1 ? ui.hook1(arguments) : 0;
}
int QorvSv::callUiHook2(HookArguments arguments) {
    return ui.hook2 ? ui.hook2(arguments) : 0;
}
int QorvSv::callUiHook3(HookArguments arguments) {
    return ui.hook3 ? ui.hook3(arguments) : kNoHook3;
}
int QorvSv::callUiHook4(HookArguments arguments) {
    return ui.hook4 ? ui.hook4(arguments) : kNoHook4;
}

int QorvSv::progressBegin(std::string_view label, std::int64_t total) {
    progress.label = label;
    progress.total = total;
    return meter.begin ? meter.begin(label, total) : 0;
}

void QorvSv::setProgressRange(std::int64_t total) {
    progress.total = total;
    if (meter.range) meter.range(total);
}

void QorvSv::setProgressPos(std::int64_t position) {
    progress.position = position;
    if (meter.position) meter.position(position);
}

void QorvSv::progressEnd() {
    progress = {};
    if (meter.end) meter.end();
}

std::string QorvSv::getProgressLabel() {
    return progress.label;
}
std::int64_t QorvSv::getProgressTotal() {
    return progress.total;
}
std::int64_t QorvSv::getProgressPos() {
    return progress.position;
}

bool QorvSv::isCancelCallbackSet() {
    return static_cast<bool>(cancelTest);
}
bool QorvSv::callCancelCallback() {
    return cancelTest && cancelTest();
}

QorvSv::CancelTest setCancelCallback(QorvSv::CancelTest callback) {
    return std::exchange(cancelTest, std::move(callback));
}

bool isUserCancel() {
    if (!isEscapeKeyDown() && !QorvSv::callCancelCallback()) return false;
    writeCommandLine(loadText(Text::Cancelled));
    return true;
}

void pumpMessages() {
    constexpr int kMostMessages = 31;
    int dispatched = 0;
    while (dispatched < kMostMessages && dispatchWaitingMessage()) ++dispatched;
}

std::int64_t progressStepForCount(std::int64_t count) {
    constexpr std::int64_t kMostUpdates = 1000;
    constexpr std::int64_t kLargestStep = 10000;
    std::int64_t step = 1;
    while (step < kLargestStep && count > step * kMostUpdates) step *= 10;
    return step;
}

ProgressMeter::ProgressMeter(std::string_view label, std::int64_t total) : step_(progressStepForCount(total)) {
    QorvSv::progressBegin(label, total);
}

ProgressMeter::~ProgressMeter() {
    QorvSv::progressEnd();
}

}  // namespace qorv
