#pragma once

#include <cstdint>

namespace qorv {

/// A colour given by its components, not by an entry of the colour table.
struct RgbColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    /// As one number, with red in the low byte.
    constexpr std::uint32_t packed() const { return red | std::uint32_t{green} << 8 | std::uint32_t{blue} << 16; }

    static constexpr RgbColor unpack(std::uint32_t rgb) {
        return {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb >> 16)};
    }

    bool operator==(const RgbColor&) const = default;
};

}  // namespace qorv
