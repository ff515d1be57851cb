#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qorv {

/// A 128-bit identifier, null by default. The bytes are in the order of the text form.
struct Guid {
    std::array<std::uint8_t, 16> bytes{};

    static Guid generate();

    /// Reads the 36-character form, with or without braces, in either case. `*Guid::parse("…")` can make a constant.
    static constexpr std::optional<Guid> parse(std::string_view text) {
        if (text.starts_with('{') && text.ends_with('}')) text = text.substr(1, text.size() - 2);
        if (text.size() != kLayout.size()) return std::nullopt;

        Guid guid;
        for (std::size_t i = 0, digit = 0; i < text.size(); ++i) {
            if (kLayout[i] == '-') {
                if (text[i] != '-') return std::nullopt;
                continue;
            }
            const std::size_t found = std::string_view("0123456789abcdef0123456789ABCDEF").find(text[i]);
            if (found == std::string_view::npos) return std::nullopt;
            std::uint8_t& byte = guid.bytes[digit++ / 2];
            byte = static_cast<std::uint8_t>(byte * 16 + found % 16);
        }
        return guid;
    }

    /// 38 characters: upper case, in braces.
    std::string toString() const;

    constexpr bool isNull() const { return *this == Guid(); }
    // NOLINTNEXTLINE(modernize-use-nullptr): the 0 is the compiler's own.
    friend constexpr auto operator<=>(const Guid&, const Guid&) = default;

private:
    static constexpr std::string_view kLayout = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
};

}  // namespace qorv

template <>
struct std::hash<qorv::Guid> {
    std::size_t operator()(const qorv::Guid& guid) const noexcept;
};
