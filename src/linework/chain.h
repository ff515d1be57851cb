#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "linework/feature.h"
#include "linework/status.h"
#include "linework/vertex.h"

namespace qorv {

class QorvSvFigure;
class QorvSvLwChainDrawable;

/// Where the survey point of a number lies now; empty when there is no such point.
using LwPointLookup = std::function<std::optional<Point3d>(std::uint32_t number)>;

/// A feature made from an existing figure, to be edited and finished again.
/// Edits set `markB` on the vertices that they touch. A vertex is named by its address; one that is not in the chain
/// changes nothing, unless said otherwise.
class QorvSvLwChain : public QorvSvLwFeature {
public:
    enum class Where { End = 0, Before = 1, After = 2 };
    enum class Direction { Backward, Forward };

    /// How large the marks of a drawable are to be: the size of a pixel in drawing units.
    using SizeCallback = std::function<double(const QorvSvLwChainDrawable&)>;
    /// The arguments are agreed between the host and its own callers; the chain only hands them on.
    using SecondCallback = std::function<LwStatus(std::span<const std::any>)>;

    /// The host sets them once, for all chains. Without them the size is 1 and the second call `NotHandled`.
    static void setCallbacks(SizeCallback size, SecondCallback second);
    static double callSize(const QorvSvLwChainDrawable& drawable);
    static LwStatus callSecond(std::span<const std::any> arguments);

    explicit QorvSvLwChain(std::string name = {}, std::uint32_t importEventId = 0);
    explicit QorvSvLwChain(const QorvSvLwFeature& feature);
    /// `conversionStatus` tells how `setFromFigure` went.
    explicit QorvSvLwChain(const QorvSvFigure* figure);
    ~QorvSvLwChain() override;

    /// Replaces the vertices by those of the figure; `Failed` for null. A figure that linework shaped has kept its
    /// codes, and is a circle when linework made it one. Any other gets curve codes from its arcs, and a vertex in the
    /// middle of each arc that stands alone.
    LwStatus setFromFigure(const QorvSvFigure* figure);
    LwStatus assignFigure(const QorvSvFigure* figure) { return setFromFigure(figure); }
    LwStatus conversionStatus() const { return conversionStatus_; }

    /// Makes or deletes the drawable, which shows the chain in one viewport of the working drawing.
    void showDrawable(bool show, std::uint32_t viewportNumber);
    /// Null while the chain is not shown.
    QorvSvLwChainDrawable* drawable() const { return drawable_.get(); }
    /// Shows the edits since the last time. A change of the selection does so by itself.
    void refresh();
    /// True once a drawable has been asked to redraw.
    bool redrawRequested() const { return redrawRequested_; }

    /// Set when `resetFinishing` or `syncWithPoints` changed something; a run of the chain engine clears it.
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    /// Takes back what the fitting of curves and elevations added, and returns the number of vertices removed. A circle
    /// keeps its arcs.
    std::size_t resetFinishing();
    /// Moves each vertex onto its survey point, keeping the move of an extend; true when any point moved.
    bool syncWithPoints(const LwPointLookup& findPoint);

    /// Inserts a copy without a point number before or after `vertex`; with a null vertex and `End`, appends one of the
    /// last vertex. Returns the copy, or null.
    QorvSvLwVertex* insertVertexCopy(const QorvSvLwVertex* vertex, Where where);
    /// Swaps the vertex with its neighbour, if it has one on that side.
    void moveVertex(const QorvSvLwVertex* vertex, Direction direction);
    /// Removes the vertices after `vertex`, or all but the first when it is not in the chain. Returns them in their
    /// order, led by a copy of `vertex` unless only one vertex is left, ready for `appendVertices`.
    QorvSvLwVertexVector truncateAfter(const QorvSvLwVertex* vertex);
    /// Appends copies, leaving out extra curve points. A first vertex that lies on the chain's last one merges with it.
    void appendVertices(std::span<const QorvSvLwVertex> added);

    /// Sets the selection mark of one vertex and clears all others. These two answer whether any mark changed.
    bool setSelection(std::size_t index, bool selected);
    bool clearSelection() { return setSelection(0, false); }
    std::vector<std::size_t> selectedIndices() const;

private:
    LwVertexList::iterator locate(const QorvSvLwVertex* vertex);

    LwStatus conversionStatus_ = LwStatus::Ok;
    bool modified_ = false;
    bool redrawRequested_ = false;
    std::unique_ptr<QorvSvLwChainDrawable> drawable_;
};

}  // namespace qorv
