#pragma once

#include <cstdint>
#include <vector>

#include "base/scope.h"
#include "drawing/rgb_color.h"
#include "drawing/runtime_class.h"
#include "geometry/bulge_path.h"

// Transient graphics: what an editor lays over one viewport of a drawing. They are never saved or plotted.

namespace qorv {

class Database;

/// A solid line or arc; its width is in drawing units.
struct Stroke {
    PathSegment segment;
    double width;
    RgbColor color;
};

/// What a drawable draws into.
struct Overlay {
    /// Of the strokes to come.
    RgbColor color;
    std::vector<Stroke> strokes;

    void draw(const PathSegment& segment, double width) { strokes.push_back({segment, width, color}); }
};

/// Something that is shown without being an object of the drawing.
class Drawable : public WithRuntimeClass<Drawable, RuntimeObject>, Pinned {
public:
    static constexpr ClassInfo kClassInfo{.name = "Drawable"};

    virtual void subViewportDraw(Overlay& overlay) const = 0;
};

/// The drawable shows from its first `updateTransient` on, and must be erased before it goes.
void addTransient(const Drawable& drawable, const Database& database, std::uint32_t viewportNumber);
/// These two do nothing for a drawable that has not been added.
void eraseTransient(const Drawable& drawable);
void updateTransient(const Drawable& drawable);

/// What the host paints over a viewport: the transients as of their last updates, in the order they were added.
std::vector<Stroke> transientStrokes(const Database& database, std::uint32_t viewportNumber);

}  // namespace qorv
