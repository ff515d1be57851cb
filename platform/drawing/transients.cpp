/*
 * Keeps a process-wide list of drawables, each tied to a database and a viewport, with the strokes
 * of its last update. Painting copies these stored strokes and does not call the drawable, so a
 * change shows only after updateTransient.
 */
#include "drawing/transients.h"

namespace qorv {
namespace {

struct Transient {
    const Drawable* drawable;
    const Database* database;
    std::uint32_t viewportNumber;
    Overlay overlay = {};
};

std::vector<Transient>& transients() {
    static std::vector<Transient> list;
    return list;
}

}  // namespace

void addTransient(const Drawable& drawable, const Database& database, std::uint32_t viewportNumber) {
    transients().push_back({&drawable, &database, viewportNumber});
}

void eraseTransient(const Drawable& drawable) {
    std::erase_if(transients(), [&](const Transient& transient) { return transient.drawable == &drawable; });
}

void updateTransient(const Drawable& drawable) {
    for (Transient& transient : transients()) {
        // The loop goes on after a match, since a drawable added for two viewports has two entries
        // and both need redrawing.
        if (transient.drawable != &drawable) continue;
        // Clears the colour as well as the strokes, so nothing carries over from the last update.
        transient.overlay = {};
        drawable.subViewportDraw(transient.overlay);
    }
}

std::vector<Stroke> transientStrokes(const Database& database, std::uint32_t viewportNumber) {
    std::vector<Stroke> strokes;
    for (const Transient& transient : transients()) {
        if (transient.database != &database || transient.viewportNumber != viewportNumber) continue;
        strokes.insert(strokes.end(), transient.overlay.strokes.begin(), transient.overlay.strokes.end());
    }
    return strokes;
}

}  // namespace qorv
