/*
 * Draws a figure in its four kinds of view by handing the work to the figure entity. Profile,
 * section and section marker drawing first require a figure whose style opens, and report false
 * otherwise. The plan and model drawing does without that check and reports true in any case.
 */
#include "entities/figure/figure_views.h"

namespace qorv {
namespace {

/// Null also for a figure without a style.
const QorvDbSvFigure* styledFigure(const QorDispRepTData& data) {
    const QorvDbSvFigure* figure = QorvDbSvFigure::cast(data.entity);
    return figure && QorvDbSvFigureStyle::open(figure->getStyleId()) ? figure : nullptr;
}

}  // namespace

bool QorvDbViewSvFigure::draw(DrawContext& context, QorDispRepTData& data) const {
    // One representation serves both views, and the viewing direction decides which set of
    // components is used.
    if (const QorvDbSvFigure* figure = QorvDbSvFigure::cast(data.entity))
        figure->drawPlan(context, context.view().isPlan() ? ViewKind::Plan : ViewKind::Model);
    return true;
}

bool QorvDbViewSvFigureCSV::draw(DrawContext& context, QorDispRepTData& data) const {
    const QorvDbSvFigure* figure = styledFigure(data);
    if (!figure) return false;
    const auto style = QorvDbSvFigureStyle::open(figure->getStyleId());
    // Null stops the drawing here, so the marker needs a visible component in the style as well as
    // a figure.
    const DisplayProperties* component = style->visibleComponent(FigureComponent::SectionMarkers, ViewKind::Section);
    if (!component) return false;
    // Held in a named local so that it lives until the marker has been drawn.
    const auto traits = context.withComponent(*component);
    figure->drawSectionMarker(context);
    return true;
}

bool QorvDbViewSvFigureCSV::isDrawnFor(ObjectId graphView, const Entity* entity) const {
    const QorvDbFeatureLine* line = QorvDbFeatureLine::cast(entity);
    // An entity that is not a feature line is not held back. A feature line is drawn only if it
    // has no projection into this view.
    return !line || !line->projections().find(graphView);
}

bool QorvDbViewSvFigureProfile::draw(DrawContext& context, QorDispRepTData& data) const {
    const QorvDbSvFigure* figure = styledFigure(data);
    if (figure) figure->drawProfile(context);
    return figure != nullptr;
}

bool QorvDbViewSvFigureSection::draw(DrawContext& context, QorDispRepTData& data) const {
    const QorvDbSvFigure* figure = styledFigure(data);
    if (figure) figure->drawSection(context);
    return figure != nullptr;
}

}  // namespace qorv
