/*
 * Turns a drawing's colours into inks in two steps: `LayerColors` resolves a colour that defers to
 * a block or layer, and `inkOf` gives the RGB value of the result.
 */
#include "plot/palette.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "drawing/layers.h"

namespace qorv {
namespace {

constexpr std::array<RgbColor, 10> kNamedInks{{
    {0x1A, 0x1A, 0x1A},
    {0xD6, 0x20, 0x20},  // red
    {0xD9, 0x9A, 0x00},  // yellow
    {0x1E, 0x9E, 0x3C},  // green
    {0x00, 0x96, 0xAA},  // cyan
    {0x1F, 0x4F, 0xD8},  // blue
    {0xC0, 0x26, 0xB8},  // magenta
    {0x1A, 0x1A, 0x1A},  // foreground
    {0x70, 0x70, 0x70},
    {0xA8, 0xA8, 0xA8},
}};

constexpr int kFirstHue = 10;
constexpr int kFirstGrey = 250;
constexpr int kLastGrey = 255;
constexpr int kShades = 10;
constexpr int kHuesPerSixth = 4;

/// `hue` counts sixths of the colour circle from red.
RgbColor fromHsv(double hue, double saturation, double value) {
    const auto channel = [&](int offset) {
        // All channels share one curve, shifted by their offsets. For hue 0, offset 5 gives k = 5,
        // which clamps to 0 and keeps red full; offsets 3 and 1 clamp to 1 and lose the
        // saturation.
        const double k = std::fmod(offset + hue, 6);
        return static_cast<std::uint8_t>(255 * value * (1 - saturation * std::clamp(std::min(k, 4 - k), 0.0, 1.0)));
    };
    return {channel(5), channel(3), channel(1)};
}

}  // namespace

RgbColor inkOf(Color color) {
    const int index = static_cast<int>(color);
    if (index < 0 || index > kLastGrey) return kNamedInks[0];
    if (index < kFirstHue) return kNamedInks[static_cast<std::size_t>(index)];
    if (index >= kFirstGrey) return fromHsv(0, 0, 0.2 + 0.12 * (index - kFirstGrey));

    // Shades darken in pairs, of which the second is the paler.
    const int hue = (index - kFirstHue) / kShades;
    // Entry 34 has hue 2, half a sixth from red, and pair 2. It is even, so its saturation is 1.0,
    // and its value is 0.71.
    const int pair = index % kShades / 2;
    return fromHsv(static_cast<double>(hue) / kHuesPerSixth, index % 2 == 0 ? 1.0 : 0.35, 0.85 - 0.07 * pair);
}

Color LayerColors::colorOf(const DisplayProperties& traits) {
    if (traits.color == Color::ByBlock) return Color::Foreground;
    if (traits.color != Color::ByLayer) return traits.color;
    // The foreground goes in first, so a layer that cannot be opened keeps it and is not looked up
    // again.
    const auto [entry, isNew] = byLayer_.try_emplace(traits.layer, Color::Foreground);
    if (isNew) {
        if (const auto layer = Layer::open(findLayer(database_, traits.layer))) entry->second = layer->color();
    }
    return entry->second;
}

}  // namespace qorv
