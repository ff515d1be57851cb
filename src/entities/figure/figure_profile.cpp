/*
 * Shows a figure in profile views, either by drawing it or by making separate entities of it.
 * `FigureProfile` opens the view and the style, places the vertices in the view and decides which
 * segments and markers appear; both routes then walk its vertices by index. Its other members rely
 * on what the constructor opened, so `isComplete` has to be asked first.
 */
#include <algorithm>

#include "entities/figure/figure_implementation.h"
#include "geometry/clip.h"
#include "land/graph_view.h"
#include "land/marker_style.h"

namespace qorv {
namespace {

/// How a style marks the first vertex, the inner ones or the last.
struct VertexRole {
    // Points into the figure style, which has to stay open as long as the role is used.
    const DisplayProperties* component = nullptr;
    Opened<MarkerStyle> marker;
};

/// A figure in one profile view, with all that is needed to show it held open.
class FigureProfile {
public:
    FigureProfile(const Projection& projection, const std::vector<Point3d>& vertices)
        : view_(ProfileView::open(projection.view)), style_(QorvDbSvFigureStyle::open(projection.style)) {
        // Leaving here keeps `line_` null, by which `isComplete` tells that the view or the style
        // is missing.
        if (!view_ || !style_) return;
        line_ = style_->component(FigureComponent::Line, ViewKind::Profile);
        roles_ = {openRole(FigureComponent::BeginningVertexMarker, SvFigureStyleBeginningVertexMarkerStyle),
                  openRole(FigureComponent::InternalVertexMarkers, SvFigureStyleInternalVertexMarkerStyle),
                  openRole(FigureComponent::EndingVertexMarker, SvFigureStyleEndingVertexMarkerStyle)};
        // A vertex that cannot be placed still takes an empty entry, so that indexes match those
        // of the vertices.
        for (const Point3d vertex : vertices) points_.push_back(view_->place(vertex));
    }

    /// The view is there, and the style has all four of its components.
    bool isComplete() const { return line_ && std::ranges::all_of(roles_, &VertexRole::component); }
    // Only the making of entities requires this. Drawing passes over a role without a marker
    // style, through `markerAt`.
    bool hasAllMarkerStyles() const {
        return std::ranges::all_of(roles_, [](const VertexRole& role) { return role.marker.get(); });
    }

    const ProfileView& view() const { return *view_; }
    const DisplayProperties& line() const { return *line_; }
    std::size_t size() const { return points_.size(); }
    // Valid only for a placed vertex, which a result from `segmentFrom` or `markerAt` confirms.
    Point3d position(std::size_t i) const { return points_[i]->position; }

    /// The segment that leaves a vertex, when it is visible and has an end within the view.
    std::optional<Segment3d> segmentFrom(std::size_t i) const {
        if (!line_->visible || i + 1 >= size() || !points_[i] || !points_[i + 1]) return std::nullopt;
        // One end may still lie outside, so the callers have to clip the segment to the frame.
        if (!points_[i]->inside && !points_[i + 1]->inside) return std::nullopt;
        return Segment3d{position(i), position(i + 1)};
    }

    /// Null when the vertex gets no marker.
    const VertexRole* markerAt(std::size_t i) const {
        // The first test wins, so a lone vertex counts as the beginning. Of four vertices, 0 is
        // the beginning, 1 and 2 are internal and 3 is the ending.
        const VertexRole& role = i == 0 ? roles_.front() : i + 1 == size() ? roles_.back() : roles_[1];
        return points_[i] && points_[i]->inside && role.marker && role.component->visible ? &role : nullptr;
    }

private:
    VertexRole openRole(int component, AttributeId markerStyle) const {
        return {style_->component(component, ViewKind::Profile), MarkerStyle::open(style_->markerStyleId(markerStyle))};
    }

    Opened<ProfileView> view_;
    // `line_` and the components in `roles_` point into this style. Being declared before them, it
    // is closed after them.
    Opened<QorvDbSvFigureStyle> style_;
    const DisplayProperties* line_ = nullptr;
    std::array<VertexRole, 3> roles_;
    std::vector<std::optional<GraphPoint>> points_;
};

void draw(DrawContext& context, const FigureProfile& profile, double markerScale) {
    const auto piece = context.withSelectionMarker(projectionMarker(profile.view().objectId()));
    // Cuts off the part of a segment that runs out of the frame.
    const auto clip = context.withClipBox(profile.view().frame());
    for (std::size_t i = 0; i < profile.size(); ++i) {
        if (const auto segment = profile.segmentFrom(i)) {
            LineEntity line(segment->start, segment->end);
            line.setDisplay(profile.line());
            context.draw(line);
        }
        // The marker follows both segments that meet at its vertex: the one from the round before
        // and the one just drawn.
        if (const VertexRole* role = profile.markerAt(i)) {
            const auto traits = context.withComponent(*role->component);
            role->marker->drawMarker(context, profile.position(i), markerScale);
        }
    }
}

}  // namespace

void QorvImpSvFigure::drawProfile(DrawContext& context) const {
    for (const Projection& projection : projections().shownBy(context, ProjectionKind::Profile)) {
        const FigureProfile profile(projection, getVertices());
        // `isComplete` must stand first, as `view()` dereferences the opened view.
        if (profile.isComplete() && profile.view().isDrawable()) draw(context, profile, owner()->markerScale(context));
    }
}

void QorvImpSvFigure::getProfileViewEntities(ObjectId view, double markerScale, EntityList& entities) const {
    const auto projection = projections().find(view);
    if (!projection) return;
    const FigureProfile profile(*projection, getVertices());
    // Stricter than drawing: if one of the three marker styles is missing, no entities are made at
    // all.
    if (!profile.isComplete() || !profile.hasAllMarkerStyles()) return;

    for (std::size_t i = 0; i < profile.size(); ++i) {
        if (const VertexRole* role = profile.markerAt(i))
            role->marker->appendEntities(profile.position(i), markerScale, entities);
        const auto segment = profile.segmentFrom(i);
        // Entities have no clip box to rely on, so the segment itself is cut at the frame, and is
        // left out when nothing of it remains.
        if (const auto shown = segment ? clipToBox(*segment, profile.view().frame()) : std::nullopt)
            entities.push_back(std::make_unique<FlatPolyline>(BulgePath({{shown->start}, {shown->end}})));
    }
}

}  // namespace qorv
