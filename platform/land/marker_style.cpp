/*
 * Draws point markers and looks after the two attributes behind them, size and shape. Drawing and
 * conversion to entities share `drawMarker`, so both give the same symbol. The audit and the
 * defaults keep the size above 0.
 */
#include "land/marker_style.h"

#include <utility>

#include "drawing/audit.h"
#include "drawing/draw_recorder.h"
#include "engineering/attribute_metadata.h"
#include "engineering/attribute_registry.h"

namespace qorv {
namespace {

const ClassRegistration<MarkerStyle> registration;

}  // namespace

MarkerShape MarkerStyle::shape() const {
    const auto shape = static_cast<MarkerShape>(attribute<std::int32_t>(kMarkerShapeAttribute).value_or(0));
    // A stored number outside the known shapes is drawn as a cross; the attribute itself is left
    // alone.
    return shape >= MarkerShape::Cross && shape <= MarkerShape::Dot ? shape : MarkerShape::Cross;
}

void MarkerStyle::drawMarker(DrawContext& context, Point3d position, double scale, double rotation,
                             std::string label) const {
    context.marker({position, rotation, shape(), size() * scale, std::move(label)});
}

void MarkerStyle::appendEntities(Point3d position, double scale, EntityList& entities) const {
    // The collector stands in for a draw context and records the marker as entities.
    EntityCollector collector;
    drawMarker(collector, position, scale);
    for (auto& entity : collector.takeEntities()) entities.push_back(std::move(entity));
}

DrawingStatus MarkerStyle::auditAttribute(AuditInfo& info, QorvAttribute& attribute) {
    // The id is tested first, since `std::get<double>` throws for a value of another type. Put as
    // "not above 0", the test also catches a size that is not a number.
    if (attribute.id != kMarkerSizeAttribute || std::get<double>(attribute.value) > 0) return DrawingStatus::Ok;
    info.report(*this, "Size", "it is not above 0", "a standard value");
    // In a check without repair the error is reported, but the value stays and the result is `Ok`.
    if (!info.fixErrors()) return DrawingStatus::Ok;
    attribute.value = 1.0;
    ++info.errorsFixed;
    return DrawingStatus::Repaired;
}

void registerMarkerStyleAttributes() {
    registerAttribute({kMarkerSizeAttribute, "MarkerSize", "Size"});
    registerAttribute({kMarkerShapeAttribute, "MarkerShape", "Shape"});
    std::vector<ResourceText> shapes;
    // Counting from 0 makes each name's position in the list equal to the number that the
    // attribute stores.
    for (int shape = 0; shape <= static_cast<int>(MarkerShape::Dot); ++shape)
        shapes.push_back(shapeName(MarkerShape{shape}));
    registerAttributeTypeInfo(kMarkerShapeAttribute, std::make_unique<QorvAttributeTypeInfoEnum>(std::move(shapes)));
}

void MarkerStyle::initAttributeDefaults() {
    setAttribute({kMarkerSizeAttribute, 1.0});
    setAttribute({kMarkerShapeAttribute, static_cast<std::int32_t>(MarkerShape::Cross)});
}

}  // namespace qorv
