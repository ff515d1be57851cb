/*
 * Turns drawing calls into a list that a test can inspect. Each override hands its primitive to
 * one private method, which stores a copy with the display properties and selection marker in
 * force at that moment, so later changes leave earlier records as they were.
 */
#pragma once

#include <variant>
#include <vector>

#include "drawing/draw_context.h"
#include "geometry/bulge_path.h"

namespace qorv::test {

struct DrawRecord {
    std::variant<BulgePath, Ellipse3d, MarkerGlyph, TextGlyph> primitive;
    DisplayProperties traits;
    GsMarker marker = 0;

    /// Null when the primitive is of another kind.
    template <class Primitive>
    const Primitive* as() const {
        return std::get_if<Primitive>(&primitive);
    }

    bool operator==(const DrawRecord&) const = default;
};

/// Keeps what is drawn, in order.
class DrawRecorder : public DrawContext {
public:
    using DrawContext::DrawContext;

    // Refers to the live list: drawing more may reallocate it, which invalidates references to its
    // records and pointers from `as`.
    const std::vector<DrawRecord>& records() const { return records_; }

    void path(const BulgePath& path) override { record(path); }
    void ellipse(const Ellipse3d& ellipse) override { record(ellipse); }
    void marker(const MarkerGlyph& marker) override { record(marker); }
    void text(const TextGlyph& text) override { record(text); }

private:
    void record(const auto& primitive) { records_.push_back({primitive, traits(), selectionMarker()}); }

    std::vector<DrawRecord> records_;
};

}  // namespace qorv::test
