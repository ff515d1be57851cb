#pragma once

#include <string_view>

// How anything below the host's user interface speaks to the user.

namespace qorv {

enum class MessageLevel { Information = 1, Warning = 2, Alert = 3, Error = 4 };

/// What the host provides to show text. Without one, text goes to standard output and messages to standard error.
class MessageSink {
public:
    virtual ~MessageSink() = default;

    virtual void writeCommandLine(std::string_view text) = 0;
    virtual void report(MessageLevel level, std::string_view caption, std::string_view text) = 0;
};

/// Returns the sink that was set before. The caller keeps ownership; null removes it.
MessageSink* setMessageSink(MessageSink* sink);

/// Writes `text` as it is to the host's command line.
void writeCommandLine(std::string_view text);

/// Shows `text` under `caption` in the host's message report.
void reportMessage(MessageLevel level, std::string_view caption, std::string_view text);

}  // namespace qorv
