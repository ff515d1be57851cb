#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <fmt/core.h>

namespace qorv {

/// A message or display text with its id. All of them are defined in resources/texts, in the namespace `Text`.
/// `%1` to `%9` stand for inserts and `%%` for a per cent sign.
struct ResourceText {
    std::uint32_t id;
    std::string_view wording;

    constexpr std::size_t insertCount() const {
        std::size_t count = 0;
        for (std::size_t i = 0; i + 1 < wording.size(); ++i) {
            if (wording[i] != '%') continue;
            const char next = wording[++i];
            if (next >= '1' && next <= '9') count = std::max<std::size_t>(count, next - '0');
        }
        return count;
    }
};

/// A resource text that is known, when compiling, to take exactly `Count` inserts.
template <std::size_t Count>
struct ResourceFormat {
    consteval ResourceFormat(ResourceText resource) : text(resource) {
        if (resource.insertCount() != Count) throw "the text takes another number of inserts";
    }
    ResourceText text;
};

inline std::string loadText(ResourceText text) {
    return std::string(text.wording);
}

/// `wording` with its inserts filled in. An insert is never searched for further inserts.
std::string fillInserts(std::string_view wording, std::span<const std::string> inserts);

/// `wording` with texts and numbers as its inserts, for a text that is chosen at run time.
template <typename... Inserts>
std::string formatWording(std::string_view wording, const Inserts&... inserts) {
    return fillInserts(wording, std::array<std::string, sizeof...(Inserts)>{fmt::format("{}", inserts)...});
}

/// `text` with texts and numbers as its inserts. The wrong number of inserts does not compile.
template <typename... Inserts>
std::string format(ResourceFormat<sizeof...(Inserts)> text, const Inserts&... inserts) {
    return formatWording(text.text.wording, inserts...);
}

}  // namespace qorv
