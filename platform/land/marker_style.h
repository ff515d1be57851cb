#pragma once

#include <string>

#include "drawing/draw_context.h"
#include "drawing/entity.h"
#include "engineering/style.h"
#include "texts/entities.h"

namespace qorv {

inline constexpr AttributeId kMarkerSizeAttribute = 0x02001070;
/// A `MarkerShape`.
inline constexpr AttributeId kMarkerShapeAttribute = 0x0D001071;

/// The symbol that marks a point. `getDefaultStyleId` gives the drawing's standard one: a cross of size 1.
class MarkerStyle : public StyleClass<MarkerStyle> {
public:
    static constexpr ClassInfo kClassInfo{.name = "MarkerStyle", .displayName = &Text::MarkerStyleClass};
    static constexpr std::string_view kCollectionName = "Marker Styles";

    /// In drawing units, at marker scale 1.
    double size() const { return attribute<double>(kMarkerSizeAttribute).value_or(1.0); }
    MarkerShape shape() const;

    /// `rotation` is counter-clockwise from east, in radians.
    void drawMarker(DrawContext& context, Point3d position, double scale, double rotation = 0,
                    std::string label = {}) const;
    /// Appends the marker as plain entities.
    void appendEntities(Point3d position, double scale, EntityList& entities) const;

    DrawingStatus auditAttribute(AuditInfo& info, QorvAttribute& attribute) override;

protected:
    void initAttributeDefaults() override;
};

void registerMarkerStyleAttributes();

/// The drawing's standard marker style, made when it is missing.
inline ObjectId standardMarkerStyleId(Database& database) {
    return MarkerStyle::getDefaultStyleId(database, IfMissing::Create);
}

}  // namespace qorv
