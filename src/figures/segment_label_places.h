#pragma once

#include <cstddef>
#include <vector>

#include "drawing/object_id.h"
#include "geometry/bulge_path.h"
#include "land/anchor.h"

namespace qorv {

class QorvDbFeatureLine;
class QorvDbSvFigure;

/// Halfway along the curve or line that the segment `index` is a part of, as the index of a segment plus the fraction
/// along it: where a segment label stands.
double middleOfRun(const QorvDbFeatureLine& feature, std::size_t index);

/// The segment labels of a figure entity and the curves or lines that they are on, taken before its shape changes, so
/// that they can follow it.
class SegmentLabelPlaces {
public:
    /// Asks the entity's figure for its curves, so it must be taken while the figure is still there.
    explicit SegmentLabelPlaces(const QorvDbSvFigure& entity);

    /// Puts each label on the middle of the curve or line of the entity's new shape that begins at the vertex where its
    /// own began, or else that passes through where it stood. A label whose place is gone, or has been taken by another
    /// label, is erased. Leaves the labels as they are when the shape is the same.
    void follow(ObjectId entity) const;

private:
    struct Place {
        ObjectId label;
        SegmentRun run;
        /// Where the label stood on it, in plan.
        Point2d at;
    };

    BulgePath before_;
    std::vector<Place> places_;
};

}  // namespace qorv
