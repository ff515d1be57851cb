/*
 * Finds the figure's survey record and site, fills and resolves label anchors, and supplies object
 * snaps. For a snap, the marker under the cursor selects a projection. Without a view that opens,
 * the implementation object answers; otherwise the figure's points are first placed in that view
 * and the snap is sought among them.
 */
#include "entities/figure/figure_entity.h"

#include <algorithm>

#include "figures/figure.h"
#include "geometry/point_lists.h"
#include "land/graph_view.h"
#include "land/site.h"
#include "texts/settings.h"

namespace qorv {
namespace {

using Points = std::vector<Point3d>;

// Points that the view cannot place are dropped, so an index into the result is not a vertex
// index. If the second of four vertices is dropped, entries 0 and 1 are vertices 0 and 2.
Points placedIn(const GraphView& view, const Points& points) {
    Points placed;
    for (const Point3d point : points) {
        if (const auto position = view.place(point)) placed.push_back(position->position);
    }
    return placed;
}

Points nearestOf(const Points& points, Point3d pick) {
    // `min_element` returns the end iterator for an empty list, which must not be dereferenced.
    if (points.empty()) return {};
    return {*std::ranges::min_element(points, {}, [&](Point3d point) { return point.distanceTo(pick); })};
}

// A style that does not open hides the line, while a style without a line component for profiles
// shows it.
bool showsLineInProfile(ObjectId figureStyle) {
    const auto style = QorvDbSvFigureStyle::open(figureStyle);
    const DisplayProperties* line = style ? style->component(FigureComponent::Line, ViewKind::Profile) : nullptr;
    return style && (!line || line->visible);
}

// Takes points already placed in the view. Perpendicular measures from the last point entered, the
// other modes from the pick point.
Points snapInProfile(const Points& points, const OsnapQuery& query) {
    const auto closestTo = [&](Point3d point) {
        const auto location = SpacePolyline(points).path().closestTo(point.plan());
        return location ? Points{location->point} : Points();
    };
    switch (query.mode) {
    case OsnapMode::End: return nearestOf(points, query.pickPoint);
    case OsnapMode::Perpendicular: return closestTo(query.lastPoint);
    case OsnapMode::Nearest: return closestTo(query.pickPoint);
    case OsnapMode::Middle: {
        // Segment `i` runs from point `i` to `i + 1`: if segment 2 is closest, the snap is midway
        // between points 2 and 3.
        const auto i = QorvGeUtils::getClosestSegment(points, query.pickPoint);
        return i ? Points{Segment3d{points[*i], points[*i + 1]}.pointAt(0.5)} : Points();
    }
    default: return {};
    }
}

}  // namespace

StatusOr<Ref<QorvSvFigure>> QorvDbSvFigure::getSurveyFigure() const {
    return QorvSvFigure::openInProject(getProjectGuid(), getFigureId());
}

// A lot line takes its site from the line object alone: if that does not open, the result is null
// and the site name is not tried. Otherwise an empty name stands for the default figures site. The
// lookup creates the drawing's site collection if there is none, so this const call can change the
// drawing.
ObjectId QorvDbSvFigure::getSiteId() const {
    if (isLotLine()) {
        const auto line = LotLine::open(getLotLineObjectId());
        return line ? line->siteId() : ObjectId();
    }
    const std::string_view siteName = getSiteName().empty() ? Text::DefaultFiguresSite.wording : getSiteName();
    return findSite(siteCollectionId(homeDatabase(), IfMissing::Create), siteName);
}

// Goes through `setProjectedStyle` so that a section view also receives the marker style of the
// figure's style.
void QorvDbSvFigure::projectInto(const GraphView& view) {
    setProjectedStyle({view.objectId(), view.kind()}, getStyleId());
}

// Handles only the kind that `fillAnchorAtFraction` sets. `anchor` is left untouched when the
// point cannot be found.
DrawingStatus QorvDbSvFigure::getAnchorPoint(const QorvFeatureAnchorDefinition& definition, Anchor& anchor) const {
    assertReadEnabled();
    if (definition.kind != AnchorKind::FeatureFraction) return QorvDbFeatureLine::getAnchorPoint(definition, anchor);
    Point3d point;
    const DrawingStatus status = getPointAtFraction(point, definition.fraction());
    if (status == DrawingStatus::Ok) anchor = {.point = point, .state = Anchor::State::Placed};
    return status;
}

// Sets kind and object only; the fraction that `getAnchorPoint` reads is the one the definition
// already holds.
void QorvDbSvFigure::fillAnchorAtFraction(const QorvDbSvFigure& figure, QorvFeatureAnchorDefinition& definition) {
    figure.assertReadEnabled();
    definition.kind = AnchorKind::FeatureFraction;
    definition.objectId = figure.objectId();
}

void QorvDbSvFigure::fillAnchorByValue(const QorvDbSvFigure& figure, std::int64_t segment,
                                       QorvFeatureAnchorDefinition& definition) {
    figure.assertReadEnabled();
    definition.kind = AnchorKind::Segment;
    definition.objectId = figure.objectId();
    definition.resetAttributeList({kAnchorSegmentAttribute});
    definition.setAttribute({kAnchorSegmentAttribute, segment});
}

// Unlike `fillAnchorAtFraction`, resets the attribute list, here to the two ids whose values
// follow.
void QorvDbSvFigure::fillAnchorByFractionAndValue(const QorvDbSvFigure& figure, double fraction, std::int64_t segment,
                                                  QorvFeatureAnchorDefinition& definition) {
    figure.assertReadEnabled();
    definition.kind = AnchorKind::SegmentFraction;
    definition.objectId = figure.objectId();
    definition.resetAttributeList({kAnchorFractionAttribute, kAnchorSegmentAttribute});
    definition.setAttribute({kAnchorFractionAttribute, fraction});
    definition.setAttribute({kAnchorSegmentAttribute, segment});
}

// A marker that belongs to no piece is its own code.
std::uint64_t QorvDbSvFigure::markerCode(GsMarker marker) const {
    const QorvSvSubEntityInfo* piece = subEntityAtMarker(marker);
    return piece ? piece->kind : marker;
}

std::vector<Point3d> QorvDbSvFigure::subGetOsnapPoints(const OsnapQuery& query) const {
    const auto projection = projections().atMarker(query.marker);
    const auto view = GraphView::open(projection ? projection->view : ObjectId());
    // Must precede the uses of `projection` below, which rely on a null id opening no view.
    if (!view) return imp().getOsnapPoints(query);

    if (projection->kind == ProjectionKind::Profile)
        return showsLineInProfile(projection->style) ? snapInProfile(placedIn(*view, getVertices()), query) : Points();
    if (query.mode != OsnapMode::Node && query.mode != OsnapMode::Nearest) return {};
    // In the remaining view kinds the figure appears as separate points, so Node and Nearest both
    // give the one closest to the pick.
    return nearestOf(placedIn(*view, view->pointsOf(*this)), query.pickPoint);
}

// The base class's status is dropped, so `Ok` does not tell the caller that the figure moved.
DrawingStatus QorvDbSvFigure::subTransformBy(const Matrix3d& matrix) {
    if (hostAllowsTransform(*this)) static_cast<void>(QorvDbFeatureLine::subTransformBy(matrix));
    return DrawingStatus::Ok;
}

}  // namespace qorv
