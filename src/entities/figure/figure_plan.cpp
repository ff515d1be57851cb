/*
 * Draws a figure's line and markers as its style asks for the given view. `drawPlan` opens the
 * style and sets the elevation state that the later steps read, so it must run ahead of
 * `drawFigureLine` and `drawMarkerGroups`. The line is drawn from its own geometry, or through a
 * substitute when the style flattens or scales the elevations. The substitute is kept in the
 * figure after drawing.
 */
#include "entities/figure/figure_implementation.h"
#include "entities/figure/figure_views.h"
#include "land/marker_style.h"

namespace qorv {
namespace {

/// Has the host lay a linetype along the whole substitute while it lives.
class [[nodiscard]] QorvSvScope_DrawUseOxGiEntityForDgnLineType {
public:
    // The bit is added to the flags already set, so 0x01 becomes 0x81, and the earlier value
    // returns when the scope ends. The object must therefore be named and outlive the draw call.
    explicit QorvSvScope_DrawUseOxGiEntityForDgnLineType(DrawContext& context)
        : flags_(context.withDrawFlags(context.drawFlags() | kEntityLinetypeFlag)) {}

private:
    static constexpr std::uint32_t kEntityLinetypeFlag = 0x80;

    ScopedValue<std::uint32_t> flags_;
};

BulgePath exaggerated(const BulgePath& path, double factor) {
    std::vector<PathVertex> vertices = path.vertices();
    for (PathVertex& vertex : vertices) {
        // An unset elevation is left as it is, since a multiplied one might no longer be
        // recognized as unset. With a factor of 2, a z of 10 becomes 20. Plan position and bulge
        // do not change.
        if (isSet(vertex.position.z)) vertex.position.z *= factor;
    }
    return BulgePath(std::move(vertices), path.isClosed());
}

// Attributes that the style lacks read as 0. An interval or a count of 0 yields no step, so no
// spaced markers are drawn.
MarkerSpacing spacingOf(const QorvDbSvFigureStyle& style) {
    return {SvMarkerPlacementMethod{style.attribute<std::int32_t>(SvFigureStyleMarkerPlacementMethod).value_or(0)},
            style.attribute<double>(SvFigureStyleInsertMarkersInterval).value_or(0),
            style.attribute<std::int32_t>(SvFigureStyleDivideFigureBy).value_or(0)};
}

}  // namespace

void QorvImpSvFigure::drawWithDisplayRep(DrawContext& context) const {
    if (owner()) QorvDbViewSvFigure().drawEntity(context, *owner());
}

void QorvImpSvFigure::drawPlan(DrawContext& context, ViewKind view) const {
    // Dropped before the style is opened, so that an early return does not leave the substitute of
    // an earlier drawing behind.
    substitute_.reset();
    computeGeometrySignature();
    const auto style = QorvDbSvFigureStyle::open(database() ? styleId() : ObjectId());
    if (!style) return;

    // The records are filled before anything is drawn, and so also for pieces that this view turns
    // out to hide.
    notePieceStyles(*style);
    elevations_ = elevationDisplayOf(*style, SvFigureStyleFigureDisplayMode, SvFigureStyleFlattenToElevation,
                                     SvFigureStyleExaggerateElevationsScaleFactor);
    // The real geometry serves only when the elevations are neither flattened nor scaled, which
    // means a factor of exactly 1.
    useFeatureLineGeometry_ = !elevations_.flatten && elevations_.exaggerationFactor == 1;
    drawFigureLine(context, view, *style);
    drawMarkerGroups(context, view, *style);
}

void QorvImpSvFigure::notePieceStyles(const QorvDbSvFigureStyle& style) const {
    recordOf(FigurePiece::Line).objectId = style.objectId();
    recordOf(FigurePiece::VertexMarkers).objectId = style.markerStyleId(SvFigureStyleVertexMarkerStyle);
    recordOf(FigurePiece::MidpointMarkers).objectId = style.markerStyleId(SvFigureStyleMidpointMarkerStyle);
    recordOf(FigurePiece::StartEndMarkers).objectId = style.markerStyleId(SvFigureStyleEndpointMarkerStyle);
    recordOf(FigurePiece::AdditionalMarkers).objectId = style.markerStyleId(SvFigureStyleAdditionalMarkerStyle);
}

void QorvImpSvFigure::drawFigureLine(DrawContext& context, ViewKind view, const QorvDbSvFigureStyle& style) const {
    // Seen from the side, a substitute lies elsewhere than the lot line, which then cannot stand in for it.
    const bool coincidesWithLotLine = lotLineId_.isLive() && (useFeatureLineGeometry_ || view == ViewKind::Plan);
    // The lot line already shows the same course, so the figure's line is left out unless the
    // style wants both.
    if (coincidesWithLotLine && !style.isOn(SvFigureStyleDrawLotLineFiguresInPlan)) return;

    if (useFeatureLineGeometry_) {
        const auto piece = context.withSelectionMarker(markerOf(FigurePiece::Line));
        drawLine(context, view);
    } else if (const DisplayProperties* component = style.visibleComponent(FigureComponent::Line, view)) {
        drawSubstitute(context, *component);
    }
}

// There are two forms. A flat polyline serves for a wireframe plan view, where height cannot be
// seen, and for flattened elevations. Otherwise a polyline in space carries the scaled heights.
void QorvImpSvFigure::drawSubstitute(DrawContext& context, const DisplayProperties& component) const {
    const QorvSvScope_DrawUseOxGiEntityForDgnLineType linetypeScope(context);
    const View& view = context.view();
    const bool seenFlat = view.isPlan() && view.visualStyle == VisualStyle::Wireframe2d;
    if (seenFlat || elevations_.flatten) {
        // The same object is drawn and kept. An elevation that is not set counts as 0.
        substitute_ = std::make_unique<FlatPolyline>(path(), valueOr(elevations_.flattenElevation, 0));
        substitute_->setDisplay(component);
        return context.draw(*substitute_);
    }
    // Elevations are scaled before the curves are sampled, so that the sampled points follow the
    // raised heights.
    const BulgePath raised = exaggerated(path(), elevations_.exaggerationFactor);
    // What is kept has only the vertices of the path. What is drawn is sampled to the curve
    // deviation of the view, and is gone after the call.
    substitute_ = std::make_unique<SpacePolyline>(raised.points(), raised.isClosed());
    SpacePolyline sampled(raised.sample(view.curveDeviation), closed_);
    sampled.setDisplay(component);
    context.draw(sampled);
}

void QorvImpSvFigure::drawMarkerGroups(DrawContext& context, ViewKind view, const QorvDbSvFigureStyle& style) const {
    const double scale = owner()->markerScale(context);
    // An empty result means that the view hides the component, and the marker style is then not
    // even opened. The group points to a component of the style, so it must not be used once the
    // style is closed.
    const auto visibleGroup = [&](FigureComponent::Index index, AttributeId aligned) -> std::optional<MarkerGroup> {
        const DisplayProperties* component = style.visibleComponent(index, view);
        if (!component) return std::nullopt;
        return MarkerGroup{context, scale, style.isOn(aligned), elevations_, component};
    };
    const auto markerStyle = [&](AttributeId id) { return MarkerStyle::open(style.markerStyleId(id)); };

    if (const auto group = visibleGroup(FigureComponent::AdditionalMarkers, SvFigureStyleAlignAdditionalMarkers)) {
        const auto marker = markerStyle(SvFigureStyleAdditionalMarkerStyle);
        if (marker) drawAdditionalMarkers(*group, *marker, spacingOf(style));
        // The additional marker may also stand at the ends, which the spacing leaves out. Without
        // a marker style both pointers are null and nothing is drawn.
        drawStartEndMarkers(*group, style.isOn(SvFigureStylePlaceStartpointMarkers) ? marker.get() : nullptr,
                            style.isOn(SvFigureStylePlaceEndpointMarkers) ? marker.get() : nullptr);
    }
    if (const auto group = visibleGroup(FigureComponent::VertexMarkers, SvFigureStyleAlignVertexMarkers)) {
        if (const auto marker = markerStyle(SvFigureStyleVertexMarkerStyle)) drawVertexMarkers(*group, *marker);
    }
    if (const auto group = visibleGroup(FigureComponent::MidpointMarkers, SvFigureStyleAlignMidpointMarkers)) {
        if (const auto marker = markerStyle(SvFigureStyleMidpointMarkerStyle)) drawMidpointMarkers(*group, *marker);
    }
    if (const auto group = visibleGroup(FigureComponent::StartEndMarkers, SvFigureStyleAlignStartEndMarkers)) {
        // The opened marker styles are temporaries that live until the end of this full
        // expression, so the raw pointers hold for the whole call. Storing the pointers first
        // would leave them dangling.
        drawStartEndMarkers(*group, markerStyle(SvFigureStyleStartpointMarkerStyle).get(),
                            markerStyle(SvFigureStyleEndpointMarkerStyle).get());
    }
}

}  // namespace qorv
