#include "base/switch_words.h"

#include "base/text.h"

namespace qorv {

std::optional<bool> parseSwitchWord(std::string_view text) {
    const std::string word = toLower(trim(text));
    if (word == "true" || word == "yes" || word == "on" || word == "1") return true;
    if (word == "false" || word == "no" || word == "off" || word == "0") return false;
    return std::nullopt;
}

}  // namespace qorv
