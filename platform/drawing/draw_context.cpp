#include "drawing/draw_context.h"

#include <array>
#include <utility>

#include "drawing/shapes.h"
#include "geometry/clip.h"
#include "texts/entities.h"

namespace qorv {

ResourceText shapeName(MarkerShape shape) {
    static constexpr std::array kNames{Text::ShapeCross,  Text::ShapePlus,     Text::ShapeCircle,
                                       Text::ShapeSquare, Text::ShapeTriangle, Text::ShapeDot};
    return kNames.at(static_cast<std::size_t>(shape));
}

ViewClass View::classify() const {
    if (direction.normalized().plan().length() > kTolerance) return ViewClass::Oblique;
    return direction.z < 0 ? ViewClass::Bottom : ViewClass::Top;
}

DrawContext::ObjectScope::ObjectScope(DrawContext& context, const Entity& entity)
    : object_(context.drawnObject_, &entity), traits_(context.traits_, entity.display()) {}

Database* DrawContext::database() const {
    return drawnObject_ ? drawnObject_->database() : nullptr;
}

ScopedValue<DisplayProperties> DrawContext::withComponent(const DisplayProperties& component) {
    DisplayProperties traits = component;
    if (traits.layer.empty() || traits.layer == kLayerZero) traits.layer = traits_.layer;
    if (traits.linetype.empty() || traits.linetype == kByBlockLinetype) traits.linetype = traits_.linetype;
    if (traits.color == Color::ByBlock) traits.color = traits_.color;
    if (traits.lineweight == Lineweight::ByBlock) traits.lineweight = traits_.lineweight;
    return {traits_, std::move(traits)};
}

void DrawContext::draw(const Entity& temporary) {
    if (!temporary.display().visible) return;
    const auto traits = withComponent(temporary.display());
    const auto* line = clipBox_ ? LineEntity::cast(&temporary) : nullptr;
    if (!line || line->path().segmentCount() == 0) return drawTemporary(temporary);
    const PathSegment whole = line->path().segment(0);
    if (const auto shown = clipToBox({whole.start, whole.end}, *clipBox_))
        drawTemporary(LineEntity(shown->start, shown->end));
}

void DrawContext::drawTemporary(const Entity& temporary) {
    temporary.subDraw(*this);
}

void DrawContext::polyline(std::span<const Point3d> points) {
    BulgePath straight;
    for (const Point3d point : points) straight.append(point);
    path(straight);
}

}  // namespace qorv
