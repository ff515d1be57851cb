/*
 * Scans UTF-8 bytes for the first control character and reports it with its column, counting
 * characters rather than bytes.
 */
#include "base/control_characters.h"

#include "base/text.h"

namespace qorv {

std::optional<ControlCharacter> findControlCharacter(std::string_view text, std::string_view allowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c0 = (byte < 0x20 && allowed.find(text[i]) == std::string_view::npos) || byte == 0x7F;
        // Masking keeps the top three bits: 0x9B gives 0x80 and counts as C1, while 0xA0, the
        // no-break space, stays 0xA0 and passes.
        const bool c1 = byte == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if (c0 || c1) return ControlCharacter{columnAt(text, i), quoteForMessage(text.substr(i, c1 ? 2 : 1))};
    }
    return std::nullopt;
}

std::size_t columnAt(std::string_view text, std::size_t offset) {
    return characterCount(text.substr(0, offset)) + 1;
}

}  // namespace qorv
