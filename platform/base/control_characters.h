#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Control characters in text read from a file, which a reader names rather than keeps unseen.

namespace qorv {

/// A control character of a text, and where it stands.
struct ControlCharacter {
    /// Counted in characters, from 1.
    std::size_t column = 0;
    /// As a message quotes it: "\x1B", and "\xC2\x9B" for U+009B.
    std::string shown;
};

/// The first C0 control of `text` that is not one of `allowed`, DEL, or the first C1 control (U+0080 to U+009F).
std::optional<ControlCharacter> findControlCharacter(std::string_view text, std::string_view allowed = {});

/// The column, counted in characters from 1, at which the byte `offset` of `text` stands.
std::size_t columnAt(std::string_view text, std::size_t offset);

}  // namespace qorv
