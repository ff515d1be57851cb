#pragma once

#include "project/point_marker.h"

namespace qorv {

/// Points that a drawing or a figure may show where they no longer lie, by number.
struct ChangedPoints {
    /// Their drawing points may lie elsewhere, and the vertices on them.
    QorvSvPointMarker moved;
    /// Only a vertex on the number can lie elsewhere: a point's drawing point goes with it, and a new one is not drawn.
    QorvSvPointMarker addedOrDeleted;

    bool empty() const { return moved.empty() && addedOrDeleted.empty(); }
    void addAll(const ChangedPoints& other) {
        moved.addAll(other.moved);
        addedOrDeleted.addAll(other.addedOrDeleted);
    }
};

}  // namespace qorv
