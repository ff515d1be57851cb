#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/resource_text.h"
#include "base/scope.h"
#include "drawing/display_properties.h"
#include "drawing/selection.h"
#include "geometry/ellipse.h"
#include "geometry/extents.h"
#include "geometry/matrix.h"

namespace qorv {

class Entity;

enum class VisualStyle { Shaded = 0, Wireframe2d = 4 };
enum class ViewClass { Top = 0, Bottom = 1, Oblique = 2 };
/// Why the host asks for a draw. In the last two it keeps what earlier draws left in the per-draw data.
enum class DrawKind { Regenerate = 0, Highlight = 9, Drag = 10 };

/// From where and how finely a drawing is looked at.
struct View {
    /// Points at the viewer.
    Vector3d direction{0, 0, 1};
    VisualStyle visualStyle = VisualStyle::Wireframe2d;
    DrawKind drawKind = DrawKind::Regenerate;
    /// How far a chord may lie from the curve it stands for, in drawing units.
    double curveDeviation = 0.01;
    double markerScale = 1.0;
    Matrix3d transform = {};
    /// The endless line along which a section is being drawn, if one is.
    std::optional<Segment2d> sectionLine = {};
    /// The one profile or section view that is looked at; null for all.
    ObjectId graphView = {};

    ViewClass classify() const;
    bool isPlan() const { return classify() != ViewClass::Oblique; }
};

enum class MarkerShape : std::int32_t { Cross, Plus, Circle, Square, Triangle, Dot };
ResourceText shapeName(MarkerShape shape);

/// A symbol at a point. Like text it has no extent on the ground: a plot shows size 1 as just readable.
struct MarkerGlyph {
    Point3d position;
    /// Counter-clockwise from east, in radians.
    double rotation = 0;
    MarkerShape shape = MarkerShape::Cross;
    double size = 1;
    /// Shown beside it, such as a point number.
    std::string label = {};

    bool operator==(const MarkerGlyph&) const = default;
};

enum class TextAnchor { Left, Centre, Right };

struct TextGlyph {
    /// On the base line of the first line of text.
    Point3d position;
    std::string text;
    /// Counter-clockwise from east, in radians.
    double rotation = 0;
    double size = 1;
    TextAnchor anchor = TextAnchor::Centre;
    /// Raises the text off its position by so many text heights.
    double lift = 0;

    bool operator==(const TextGlyph&) const = default;
};

/// What entities draw into. Each primitive is shown with the current traits and under the current selection marker,
/// which the `with...` operations change until the guard that they return goes:
///
///     const auto traits = context.withComponent(component);
///     const auto piece = context.withSelectionMarker(marker);
///     context.polyline(points);
class DrawContext : Pinned {
public:
    explicit DrawContext(const View& view = {}) : view_(view) {}
    virtual ~DrawContext() = default;

    const View& view() const { return view_; }
    const DisplayProperties& traits() const { return traits_; }
    GsMarker selectionMarker() const { return selectionMarker_; }
    std::uint32_t drawFlags() const { return drawFlags_; }
    /// The entity being drawn and its drawing; null outside a draw.
    const Entity* drawnObject() const { return drawnObject_; }
    Database* database() const;

    /// Layer "0" and whatever is "by block" keep the current value.
    ScopedValue<DisplayProperties> withComponent(const DisplayProperties& component);
    /// 0 keeps the current marker.
    ScopedValue<GsMarker> withSelectionMarker(GsMarker marker) {
        return {selectionMarker_, marker != 0 ? marker : selectionMarker_};
    }
    ScopedValue<std::uint32_t> withDrawFlags(std::uint32_t flags) { return {drawFlags_, flags}; }
    /// The section that is being drawn, as `View::sectionLine`.
    ScopedValue<std::optional<Segment2d>> withSectionLine(const Segment2d& line) { return {view_.sectionLine, line}; }
    /// Temporary lines are cut off at the box, in plan.
    ScopedValue<std::optional<Extents>> withClipBox(const Extents& box) { return {clipBox_, box}; }

    /// Makes an entity the drawn object, and its display properties the traits.
    class [[nodiscard]] ObjectScope {
    public:
        ObjectScope(DrawContext& context, const Entity& entity);

    private:
        ScopedValue<const Entity*> object_;
        ScopedValue<DisplayProperties> traits_;
    };

    /// Draws a temporary as a part of the drawn object, unless it is invisible.
    void draw(const Entity& temporary);

    virtual void polyline(std::span<const Point3d> points);
    virtual void path(const BulgePath& path) = 0;
    virtual void ellipse(const Ellipse3d& ellipse) = 0;
    virtual void marker(const MarkerGlyph& marker) = 0;
    virtual void text(const TextGlyph& text) = 0;

protected:
    virtual void drawTemporary(const Entity& temporary);

private:
    View view_;
    DisplayProperties traits_;
    GsMarker selectionMarker_ = 0;
    std::uint32_t drawFlags_ = 0;
    std::optional<Extents> clipBox_;
    const Entity* drawnObject_ = nullptr;
};

}  // namespace qorv
