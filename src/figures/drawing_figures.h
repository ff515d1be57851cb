#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "drawing/object_id.h"
#include "figures/segment_label_places.h"
#include "project/records.h"
#include "project/status_or.h"

namespace qorv {

class Database;
class QorvSvProject;

/// Makes the drawing show each figure of the project once and as it now is: those entered by hand follow their points,
/// and the entities of figures that are gone are erased. Gives the names of the figures that cannot be drawn, those
/// without a length, in the order of their names.
StatusOr<std::vector<std::string>> showFiguresInDrawing(QorvSvProject& project, Database& drawing);

/// Keeps the entities of the generated figures that a linework run replaces, with the labels on them and the styles
/// that the user gave them, for the figures of the same names that the run makes.
class ReplacedFigureEntities {
public:
    /// Takes the entities of the generated figures of one import event, or of all for 0, from their figures, so that
    /// deleting those leaves the entities in the drawing. Keeps none without a drawing.
    ReplacedFigureEntities(QorvSvProject& project, Database* drawing, RecordId importEventId);

    /// Gives each kept entity to a new figure of its name, the one that begins where it does when there are several,
    /// and shows that figure in it; its segment labels follow their curves and lines into the new shape. Erases those
    /// that no new figure takes. Gives how many were handed over.
    StatusOr<std::size_t> handOver(std::span<const RecordId> newFigureIds);

private:
    QorvSvProject& project_;
    Database* drawing_;
    struct Kept {
        ObjectId id;
        SegmentLabelPlaces labels;
    };
    /// Those of each replaced figure, in the order of the figures.
    std::vector<std::vector<Kept>> kept_;
};

}  // namespace qorv
