/*
 * Renders a drawing as text, one line for each primitive. plotAsText hands the painter a drawing
 * context whose methods append to a single Plot. Each method calls begin, which writes the entity
 * heading when it is due and the attributes common to all primitives, then adds its own geometry
 * and ends the line.
 */
#include <cmath>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "base/text.h"
#include "drawing/entity.h"
#include "geometry/bulge_path.h"
#include "plot/palette.h"
#include "plot/plot.h"

namespace qorv {
namespace {

class TextPlotter : public DrawContext {
public:
    TextPlotter(const Database& database, const View& view) : DrawContext(view), colors_(database) {}

    // Moves the plot out, so it is called once, after the painting.
    Plot finish() { return std::move(plot_); }

    void path(const BulgePath& path) override {
        begin(path.isClosed() ? "polygon" : "polyline");
        for (const PathVertex& vertex : path.vertices()) {
            point(vertex.position);
            // Straight segments carry no bulge field: a vertex with bulge 0 prints as its point
            // alone.
            if (vertex.bulge != 0) write(" bulge={:.6f}", vertex.bulge);
        }
        write("\n");
    }

    void ellipse(const Ellipse3d& ellipse) override {
        begin("ellipse");
        point(ellipse.centre);
        write(" major={:.3f},{:.3f} ratio={:.4f}\n", tidy(ellipse.majorAxis.x), tidy(ellipse.majorAxis.y),
              ellipse.radiusRatio);
    }

    void marker(const MarkerGlyph& marker) override {
        begin("marker");
        point(marker.position);
        write(" shape={} size={:g} angle={:.2f}", shapeName(marker.shape).wording, marker.size,
              inDegrees(marker.rotation));
        if (!marker.label.empty()) write(" {}", quote(marker.label));
        write("\n");
    }

    void text(const TextGlyph& text) override {
        begin("text");
        point(text.position);
        write(" size={:g} angle={:.2f} {}\n", text.size, inDegrees(text.rotation), quote(text.text));
    }

private:
    template <class... Args>
    void write(fmt::format_string<Args...> format, Args&&... args) {
        fmt::format_to(std::back_inserter(plot_.contents), format, std::forward<Args>(args)...);
    }

    /// So that nothing prints as "-0.000".
    static double tidy(double value) { return std::abs(value) < 0.0005 ? 0 : value; }

    static std::string quote(std::string_view text) {
        // Backslashes are doubled first; done later, that would also double the ones put before
        // quotes and line breaks. The text a"b becomes "a\"b", and a line break becomes \n, which
        // keeps each primitive on one line.
        return '"' + replaceAll(replaceAll(replaceAll(text, "\\", "\\\\"), "\"", "\\\""), "\n", "\\n") + '"';
    }

    void point(Point3d at) { write(" ({:.3f},{:.3f},{:.3f})", tidy(at.x), tidy(at.y), tidy(at.z)); }

    void begin(std::string_view kind) {
        const Entity* entity = drawnObject();
        if (entity && std::exchange(entity_, entity->objectId()) != entity_) {
            write("entity {} {}\n", entity_.handle(), entity->isA().displayName());
        }
        // Counts primitives only; the entity headings are left out.
        ++plot_.primitives;
        write("  {} layer={} color={} piece={:x}", kind, quote(traits().layer),
              static_cast<int>(colors_.colorOf(traits())),
              entity ? entity->markerCode(selectionMarker()) : selectionMarker());
    }

    LayerColors colors_;
    // The object last given a heading. A primitive drawn without an object leaves it unchanged,
    // and so stands under the heading before it.
    ObjectId entity_;
    Plot plot_;
};

}  // namespace

Plot plotAsText(const Database& database, const Painter& paint, const PlotOptions& options) {
    TextPlotter plotter(database, options.view);
    paint(plotter);
    return plotter.finish();
}

}  // namespace qorv
