#include "drawing/draw_recorder.h"

#include <algorithm>
#include <numbers>
#include <utility>

#include "drawing/shapes.h"

namespace qorv {

void EntityCollector::path(const BulgePath& path) {
    const bool straight = std::ranges::all_of(path.vertices(), [](const PathVertex& at) { return at.bulge == 0; });
    if (straight) return keep(std::make_unique<SpacePolyline>(path));
    keep(std::make_unique<FlatPolyline>(path));
}

void EntityCollector::ellipse(const Ellipse3d& ellipse) {
    keep(std::make_unique<EllipseEntity>(ellipse));
}

void EntityCollector::marker(const MarkerGlyph& marker) {
    for (const double turn : {std::numbers::pi / 4, -std::numbers::pi / 4}) {
        const Vector2d arm = Vector2d{marker.size / 2, 0}.rotated(marker.rotation + turn);
        const Vector3d reach{arm.x, arm.y, 0};
        keep(std::make_unique<LineEntity>(marker.position - reach, marker.position + reach));
    }
}

void EntityCollector::text(const TextGlyph& text) {
    keep(std::make_unique<TextEntity>(text));
}

void EntityCollector::drawTemporary(const Entity& temporary) {
    const auto* shape = PathEntity::cast(&temporary);
    if (!shape) return DrawContext::drawTemporary(temporary);
    keep(shape->copyShape());
}

void EntityCollector::keep(std::unique_ptr<Entity> entity) {
    entity->setDisplay(traits());
    entities_.push_back(std::move(entity));
}

}  // namespace qorv
