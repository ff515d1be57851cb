#pragma once

#include <cstddef>
#include <functional>
#include <numbers>
#include <string>

#include "drawing/draw_context.h"

// Drawings on paper. docs/formats/plot.md describes both forms.

namespace qorv {

/// Draws what is to be plotted. It may be called more than once, and must draw the same each time.
using Painter = std::function<void(DrawContext&)>;

struct PlotOptions {
    std::string title = {};
    /// Of the longer side of the plotted area, in pixels.
    int size = 1400;
    /// A plan gets a coordinate grid, a scale bar and a north arrow; a profile or section has its own axes.
    bool isPlan = true;
    View view = {};
};

struct Plot {
    std::string contents;
    std::size_t primitives = 0;
    /// Marker labels that were left out because they had no room.
    std::size_t crowdedLabels = 0;
};

/// Both forms write turns in degrees, where the drawing has radians.
constexpr double inDegrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

/// North up and fitted to what is drawn, with markers and text of a readable size. `database` gives the layers' colours
/// and the unit.
Plot plotAsSvg(const Database& database, const Painter& paint, const PlotOptions& options);

/// One line for each primitive, in drawing coordinates.
Plot plotAsText(const Database& database, const Painter& paint, const PlotOptions& options);

}  // namespace qorv
