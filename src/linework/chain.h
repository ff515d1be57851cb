#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "geometry/point.h"
#include "linework/feature.h"
#include "linework/vertex.h"

namespace qorv {

/// Where the survey point of a number lies now; empty when there is no such point.
using LwPointLookup = std::function<std::optional<Point3d>(std::uint32_t number)>;

/// A feature made from an existing figure, to be edited and finished again.
/// Edits set `markB` on the vertices that they touch. A vertex is named by its address; one that is not in the chain
/// changes nothing, unless said otherwise.
class QorvSvLwChain : public QorvSvLwFeature {
public:
    enum class Where { End = 0, Before = 1, After = 2 };
    enum class Direction { Backward, Forward };

    using QorvSvLwFeature::QorvSvLwFeature;
    explicit QorvSvLwChain(const QorvSvLwFeature& feature) : QorvSvLwFeature(feature) {}

    // TODO(#9): the constructor from a figure, with conversionStatus, setFromFigure and assignFigure.
    // TODO(#9): the drawable, with showDrawable, refresh (also after a change of selection) and the host's callbacks.

    /// Set when `resetFinishing` or `syncWithPoints` changed something; a run of the chain engine clears it.
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    /// Takes back what the fitting of curves and elevations added, and returns the number of vertices removed.
    std::size_t resetFinishing();
    /// Moves each vertex onto its survey point; true when any moved.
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

    bool modified_ = false;
};

}  // namespace qorv
