#pragma once

#include <memory>
#include <vector>

#include "drawing/draw_context.h"
#include "drawing/entity.h"
#include "geometry/bulge_path.h"

namespace qorv {

/// Measures what is drawn. Markers and text count with their positions only.
class ExtentsCollector : public DrawContext {
public:
    using DrawContext::DrawContext;

    const Extents& extents() const { return extents_; }

    void polyline(std::span<const Point3d> points) override {
        for (const Point3d point : points) extents_.add(point);
    }
    void path(const BulgePath& path) override { extents_.add(path.extents()); }
    void ellipse(const Ellipse3d& ellipse) override { extents_.add(ellipse.extents()); }
    void marker(const MarkerGlyph& marker) override { extents_.add(marker.position); }
    void text(const TextGlyph& text) override { extents_.add(text.position); }

private:
    Extents extents_;
};

/// Turns what is drawn into plain entities outside any drawing, which is how an entity is exploded.
class EntityCollector : public DrawContext {
public:
    using DrawContext::DrawContext;

    EntityList takeEntities() { return std::move(entities_); }

    void path(const BulgePath& path) override;
    void ellipse(const Ellipse3d& ellipse) override;
    /// As two crossed lines, whatever its shape.
    void marker(const MarkerGlyph& marker) override;
    void text(const TextGlyph& text) override;

private:
    void drawTemporary(const Entity& temporary) override;
    void keep(std::unique_ptr<Entity> entity);

    EntityList entities_;
};

}  // namespace qorv
