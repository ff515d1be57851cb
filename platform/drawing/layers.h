#pragma once

#include <string_view>

#include "drawing/display_properties.h"
#include "drawing/named_object.h"

namespace qorv {

class Layer : public DrawingClass<Layer, NamedObject> {
public:
    static constexpr ClassInfo kClassInfo{.name = "Layer"};

    using DrawingClass::DrawingClass;

    /// The colour of whatever is shown `Color::ByLayer` on it.
    Color color() const { return color_; }
    void setColor(Color color);
    /// The views on a frozen layer show nothing.
    bool isFrozen() const { return frozen_; }
    void setFrozen(bool frozen);

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

private:
    Color color_ = Color::Foreground;
    bool frozen_ = false;
};

/// Layer names ignore letter case. Null when the drawing has no such layer.
ObjectId findLayer(const Database& database, std::string_view name);
/// Null for an empty name, and for a new layer of a read-only drawing.
ObjectId findOrCreateLayer(Database& database, std::string_view name);

}  // namespace qorv
