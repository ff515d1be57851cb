/*
 * Passes text to the current sink, or prints it when none is set.
 */
#include "base/messages.h"

#include <utility>

#include <fmt/core.h>

namespace qorv {
namespace {

// Not owned, so a sink must be taken out before it is destroyed.
MessageSink* currentSink = nullptr;

}  // namespace

MessageSink* setMessageSink(MessageSink* sink) {
    return std::exchange(currentSink, sink);
}

void writeCommandLine(std::string_view text) {
    if (currentSink) return currentSink->writeCommandLine(text);
    fmt::print("{}", text);
}

void reportMessage(MessageLevel level, std::string_view caption, std::string_view text) {
    if (currentSink) return currentSink->report(level, caption, text);
    fmt::print(stderr, "{}: {}\n", caption, text);
}

}  // namespace qorv
