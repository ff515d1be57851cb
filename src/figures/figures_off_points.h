#pragma once

#include <string>
#include <vector>

#include "project/point_marker.h"
#include "project/records.h"

namespace qorv {

/// A figure with vertices on survey points, as its nodes define them, that do not lie where those points now lie.
struct FigureOffItsPoints {
    RecordId id = 0;
    std::string name;
    /// Linework shaped it, and so only linework reshapes it; `computePolylineFromNodes` leaves it as it is.
    bool shapedByLinework = false;
    /// The points that lie elsewhere than its vertices on them, in plan or in elevation.
    QorvSvPointMarker movedPoints;
    /// The deleted points that it still has vertices on; such a vertex stays where its point lay.
    QorvSvPointMarker deletedPoints;
};

/// The figures with a vertex on one of the points `among` that does not lie on it, by id. A vertex is on a point when a
/// recomputation puts it there (`followsItsPoint`). Reads the points `among` and, in one pass, the figure nodes.
/// Throws what the storage layer throws.
std::vector<FigureOffItsPoints> findFiguresOffTheirPoints(QorvSvProject& project, const QorvSvPointMarker& among);

}  // namespace qorv
