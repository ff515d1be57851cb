#pragma once

#include <string>
#include <unordered_map>

#include "drawing/display_properties.h"
#include "drawing/object_id.h"
#include "drawing/rgb_color.h"

namespace qorv {

/// The ink for an entry of the colour table, dark enough to be read on white paper. Entries 10 to 249 are 24 hues in
/// ten shades each, and the last six are greys.
RgbColor inkOf(Color color);

/// Resolves colours that defer to a layer.
class LayerColors {
public:
    explicit LayerColors(const Database& database) : database_(database) {}

    Color colorOf(const DisplayProperties& traits);

private:
    const Database& database_;
    std::unordered_map<std::string, Color> byLayer_;
};

}  // namespace qorv
