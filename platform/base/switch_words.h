#pragma once

#include <optional>
#include <string_view>

// The words of a value that is on or off, as a surveyor types it and as a catalogue may hold it: one rule for every
// reader, so that what an option takes a file takes too.

namespace qorv {

/// On for "true", "yes", "on" or "1", off for "false", "no", "off" or "0", in any case and with white space round it.
/// Nothing for any other text, blank included.
std::optional<bool> parseSwitchWord(std::string_view text);

/// The words that `parseSwitchWord` takes, for a message: "yes or no, true or false, on or off, 1 or 0".
inline constexpr std::string_view kSwitchWords = "yes or no, true or false, on or off, 1 or 0";

}  // namespace qorv
