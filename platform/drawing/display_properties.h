#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qorv {

class FilerReader;
class FilerWriter;

/// An entry of the colour table, 1 to 255, or one of the two that defer to something else.
enum class Color : std::int16_t {
    ByBlock = 0,
    Red = 1,
    Yellow = 2,
    Green = 3,
    Cyan = 4,
    Blue = 5,
    Magenta = 6,
    /// Black on white and white on black.
    Foreground = 7,
    ByLayer = 256,
};

/// Hundredths of a millimetre, or one of the two that defer to something else.
enum class Lineweight : std::int16_t { ByBlock = -2, ByLayer = -1 };

inline constexpr std::string_view kLayerZero = "0";
inline constexpr std::string_view kByLayerLinetype = "ByLayer";
inline constexpr std::string_view kByBlockLinetype = "ByBlock";

/// How something is shown. Layer and linetype go by name, so that it means the same outside a drawing and in any.
struct DisplayProperties {
    bool visible = true;
    std::string layer{kLayerZero};
    Color color = Color::ByLayer;
    std::string linetype{kByLayerLinetype};
    Lineweight lineweight = Lineweight::ByLayer;
    double linetypeScale = 1.0;

    void write(FilerWriter& filer) const;
    void read(FilerReader& filer);
    bool operator==(const DisplayProperties&) const = default;
};

}  // namespace qorv
