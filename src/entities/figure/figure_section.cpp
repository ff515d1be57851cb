/*
 * Marks the places where a figure meets section lines. In a view that has a section line,
 * `drawSectionMarker` intersects the figure with it and puts a marker at each crossing. For
 * section views, `drawSection` draws the markers and `getSectionViewEntities` turns them into
 * entities, both by way of `forEachCrossing`.
 */
#include <cmath>

#include "entities/figure/figure_implementation.h"
#include "land/graph_view.h"
#include "land/marker_style.h"

namespace qorv {
namespace {

Opened<MarkerStyle> openSectionMarker(ObjectId figureStyle) {
    const auto style = QorvDbSvFigureStyle::open(figureStyle);
    return MarkerStyle::open(style ? style->markerStyleId(SvFigureStyleSectionMarkerStyle) : ObjectId());
}

/// Calls `visit` with the number and the position in the view of each crossing that lies within it.
template <class Visit>
void forEachCrossing(const SectionView& view, const QorvDbEntity* figure, Visit visit) {
    std::size_t number = 0;
    for (const Point3d crossing : view.pointsOf(*QorvDbFeatureLine::cast(figure))) {
        if (const auto placed = view.place(crossing); placed && placed->inside) visit(number, placed->position);
        // Crossings outside the view are counted too, so a number does not depend on what is
        // visible. If the second of three lies outside, the visits get 0 and 2.
        ++number;
    }
}

}  // namespace

// A null entity is invalid input. A view without a section line and an intersection that fails
// both count as not applicable.
DrawingStatus figureIntersectionsWithSectionLine(const DrawContext& context, const Entity* entity,
                                                 std::vector<Point3d>& points) {
    if (!entity) return DrawingStatus::InvalidInput;
    const std::optional<Segment2d>& section = context.view().sectionLine;
    if (!section) return DrawingStatus::NotApplicable;
    const ConstructionLine line(atElevation(section->start, 0), atElevation(section->end, 0));
    return entity->subIntersectWith(&line, points) == DrawingStatus::Ok ? DrawingStatus::Ok
                                                                        : DrawingStatus::NotApplicable;
}

void QorvImpSvFigure::drawSectionMarker(DrawContext& context) const {
    const auto marker = openSectionMarker(styleId());
    std::vector<Point3d> crossings;
    // An `Ok` status also proves that the view has a section line, which is dereferenced next.
    if (!marker || figureIntersectionsWithSectionLine(context, owner(), crossings) != DrawingStatus::Ok) return;

    const Vector2d direction = context.view().sectionLine->direction();
    const auto piece = context.withSelectionMarker(markerOf(FigurePiece::SectionMarker));
    // Every marker is turned along the section line: a direction of (0, 1) gives π/2.
    for (const Point3d crossing : crossings)
        marker->drawMarker(context, crossing, owner()->markerScale(context), std::atan2(direction.y, direction.x));
}

void QorvImpSvFigure::drawSection(DrawContext& context) const {
    for (const Projection& projection : projections().shownBy(context, ProjectionKind::Section)) {
        const auto view = SectionView::open(projection.view);
        const auto marker = MarkerStyle::open(projection.markerStyle);
        const auto style = QorvDbSvFigureStyle::open(projection.style);
        const DisplayProperties* component =
            style ? style->component(FigureComponent::SectionMarkers, ViewKind::Section) : nullptr;
        if (!view || !view->isDrawable() || !projection.drawn || !marker) continue;
        // Only a component that is switched off hides the markers. If there is none, they are
        // drawn with the context's present traits.
        if (component && !component->visible) continue;

        const auto traits = context.withComponent(component ? *component : context.traits());
        forEachCrossing(*view, owner(), [&](std::size_t number, Point3d position) {
            // The number goes into the selection marker, so that crossings in the same view can be
            // told apart.
            const auto piece = context.withSelectionMarker(projectionMarker(projection.view, number));
            marker->drawMarker(context, position, owner()->markerScale(context), 0, owner()->name());
        });
    }
}

void QorvImpSvFigure::getSectionViewEntities(ObjectId viewId, double markerScale, EntityList& entities) const {
    const auto projection = projections().find(viewId);
    // The marker comes from the figure style of the projection, whereas `drawSection` uses the
    // projection's own marker style. Without a projection no marker is opened, and the list stays
    // as it was.
    const auto marker = openSectionMarker(projection ? projection->style : ObjectId());
    const auto view = SectionView::open(viewId);
    if (!marker || !view) return;
    forEachCrossing(*view, owner(),
                    [&](std::size_t, Point3d position) { marker->appendEntities(position, markerScale, entities); });
}

}  // namespace qorv
