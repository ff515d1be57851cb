/*
 * Keeps segment labels on their curves when a figure's shape changes. The constructor records the
 * old path and, for each label, its run of segments and its place; after the change, `follow`
 * finds the matching run in the new path and moves or erases the label. A label's position is one
 * number, the segment index plus the fraction along that segment.
 */
#include "figures/segment_label_places.h"

#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "entities/figure/figure_entity.h"
#include "land/label.h"

namespace qorv {
namespace {

// Closer than this, two vertices of a figure stand on one shot.
constexpr double kSamePlace = 1e-3;

/// The segment that begins at `start`, in plan.
std::optional<std::size_t> segmentBeginningAt(const BulgePath& path, Point2d start) {
    for (std::size_t i = 0; i < path.segmentCount(); ++i) {
        if (path.vertices()[i].position.plan().isEqualTo(start, kSamePlace)) return i;
    }
    return std::nullopt;
}

/// The segment that passes through `point`, in plan.
std::optional<std::size_t> segmentThrough(const BulgePath& path, Point2d point) {
    const auto closest = path.closestTo(point);
    // The closest point exists however far away the path is, so it counts only within
    // `kSamePlace`.
    if (!closest || !closest->point.plan().isEqualTo(point, kSamePlace)) return std::nullopt;
    return closest->segment;
}

}  // namespace

double middleOfRun(const QorvDbFeatureLine& feature, std::size_t index) {
    const BulgePath& path = feature.path();
    const SegmentRun run = feature.curveAround(index);
    double length = 0;
    for (std::size_t i = run.first; i <= run.last; ++i) length += path.segment(i).arc().length();
    // If 10 units precede a run whose segments 2 and 3 are 4 and 8 long, the middle is at 16,
    // which gives 3.25.
    const auto middle = path.locationAt(path.distanceAtVertex(run.first) + length / 2);
    return middle ? static_cast<double>(middle->segment) + middle->fraction : static_cast<double>(index) + 0.5;
}

SegmentLabelPlaces::SegmentLabelPlaces(const QorvDbSvFigure& entity) : before_(entity.path()) {
    Database* drawing = entity.database();
    if (!drawing) return;
    for (const ObjectId child : drawing->childrenOf(entity.objectId())) {
        const auto label = QorvDbGeneralLabel::open(child);
        if (!label) continue;
        const double value = label->imp().segmentValue;
        // Written as a negated range so that a value that is not a number is skipped too, before
        // the cast to an index.
        if (!(value >= 0 && value < static_cast<double>(before_.segmentCount()))) continue;
        const auto index = static_cast<std::size_t>(value);
        const Point2d at = before_.segment(index).pointAt(value - std::floor(value)).plan();
        places_.push_back({child, entity.curveAround(index), at});
    }
}

void SegmentLabelPlaces::follow(ObjectId entityId) const {
    if (places_.empty()) return;
    const auto entity = QorvDbSvFigure::open(entityId);
    if (!entity || entity->path() == before_) return;
    const BulgePath& after = entity->path();
    std::set<std::size_t> taken;
    for (const Place& place : places_) {
        auto index = segmentBeginningAt(after, before_.vertices()[place.run.first].position.plan());
        if (!index) index = segmentThrough(after, place.at);
        const std::optional<SegmentRun> run = index ? std::optional(entity->curveAround(*index)) : std::nullopt;
        // Runs are told apart by their first segment; when two labels reach the same run, the one
        // recorded first keeps it.
        if (!run || !taken.insert(run->first).second) {
            static_cast<void>(eraseObject(place.label));
            continue;
        }
        if (const auto label = QorvDbGeneralLabel::open(place.label, OpenMode::Write))
            label->impForWrite().segmentValue = middleOfRun(*entity, run->first);
    }
}

}  // namespace qorv
