#include "land/marker_style.h"

#include <utility>

#include "drawing/draw_recorder.h"

namespace qorv {
namespace {

const ClassRegistration<MarkerStyle> registration;

}  // namespace

MarkerShape MarkerStyle::shape() const {
    const auto shape = static_cast<MarkerShape>(attribute<std::int32_t>(kMarkerShapeAttribute).value_or(0));
    return shape >= MarkerShape::Cross && shape <= MarkerShape::Dot ? shape : MarkerShape::Cross;
}

void MarkerStyle::drawMarker(DrawContext& context, Point3d position, double scale, double rotation,
                             std::string label) const {
    context.marker({position, rotation, shape(), size() * scale, std::move(label)});
}

void MarkerStyle::appendEntities(Point3d position, double scale, EntityList& entities) const {
    EntityCollector collector;
    drawMarker(collector, position, scale);
    for (auto& entity : collector.takeEntities()) entities.push_back(std::move(entity));
}

void MarkerStyle::initAttributeDefaults() {
    setAttribute({kMarkerSizeAttribute, 1.0});
    setAttribute({kMarkerShapeAttribute, static_cast<std::int32_t>(MarkerShape::Cross)});
}

}  // namespace qorv
