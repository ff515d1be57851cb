/*
 * Reads a trace line by line into numbered calls, and tells which of them name a file. A line is
 * split into the thread's prefix, the call's name and the rest; a line without a name and an
 * opening parenthesis is skipped and not counted.
 */
#include "support/traced_calls.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

namespace qorv::test {

bool TracedCall::namesAFile() const {
    const std::size_t open = text.find('(');
    if (open == std::string::npos) return false;
    const std::string_view first = std::string_view(text).substr(open + 1);
    if (first.starts_with('"') || first.starts_with("AT_FDCWD")) return true;
    // With `write(5</tmp/a>, ...` the descriptor is 5 and the text after its digits starts with
    // `</`, so it names a file; `5<pipe:[77]>` does not.
    const int descriptor = std::atoi(first.data());
    const std::size_t shown = first.find_first_not_of("0123456789");
    return descriptor > 2 && shown != std::string_view::npos && first.substr(shown).starts_with("</");
}

std::vector<TracedCall> tracedCalls(const Path& trace) {
    std::vector<TracedCall> calls;
    std::map<std::pair<std::string, std::string>, int> counts;
    std::istringstream lines(readFile(trace).value_or(""));
    for (std::string line; std::getline(lines, line);) {
        // The thread, where more than one was traced, then the call.
        const std::size_t start = line.find_first_not_of("0123456789 ");
        if (start == std::string::npos) continue;
        // The prefix is empty when the trace names no thread. It serves only as part of the key
        // for counting.
        const std::string thread = line.substr(0, start);
        std::size_t end = start;
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
        // Signals, exits and the rest of a call that was broken in two begin otherwise.
        if (end == start || end == line.size() || line[end] != '(') continue;
        std::string name = line.substr(start, end - start);
        // A new key starts at 0, so the first call of a name in a thread gets 1.
        const int number = ++counts[{thread, name}];
        calls.push_back({std::move(name), number, line.substr(start)});
    }
    return calls;
}

}  // namespace qorv::test
