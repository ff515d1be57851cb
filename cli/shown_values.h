#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "base/text.h"

namespace qorv::cli {

/// A text of the program's own, such as help or the message of a failure that another message carries, which a line
/// shows as it stands: its line feeds start lines.
struct OwnText {
    std::string_view text;
};

template <class T>
inline constexpr bool kIsJoined = false;
template <class It, class Sentinel, class Char>
inline constexpr bool kIsJoined<fmt::join_view<It, Sentinel, Char>> = true;

/// `value` as a line shows it: a text, or texts that `fmt::join` joins, with every control character, the line feed
/// too, shown as `quoteForMessage` shows it when `asText`, so that a stored value keeps to its line; an `OwnText` and
/// anything else as it is.
template <class T>
decltype(auto) shownValue(T&& value, bool asText) {
    if constexpr (std::is_same_v<std::remove_cvref_t<T>, OwnText>) {
        return std::string(value.text);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        const std::string_view text = value;
        return asText ? quoteForMessage(text, text.size()) : std::string(text);
    } else if constexpr (kIsJoined<std::remove_cvref_t<T>>) {
        return shownValue(fmt::format("{}", std::remove_cvref_t<T>(value)), asText);
    } else {
        return std::forward<T>(value);
    }
}

/// `line` with its values shown as `shownValue` shows them; the line's own line feeds stay.
template <typename... Args>
std::string formatShown([[maybe_unused]] bool valuesAsText, fmt::format_string<Args...> line, Args&&... args) {
    return std::apply(
        [&](const auto&... shown) { return fmt::vformat(fmt::string_view(line), fmt::make_format_args(shown...)); },
        std::tuple{shownValue(std::forward<Args>(args), valuesAsText)...});
}

}  // namespace qorv::cli

/// The text as it stands, where `shownValue` has not taken it.
template <>
struct fmt::formatter<qorv::cli::OwnText> : fmt::formatter<std::string_view> {
    auto format(const qorv::cli::OwnText& own, format_context& context) const {
        return fmt::formatter<std::string_view>::format(own.text, context);
    }
};
