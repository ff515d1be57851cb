#pragma once

#include <string>
#include <string_view>

#include "drawing/display_properties.h"
#include "drawing/opened.h"

namespace qorv {

/// An object that is shown. One outside any drawing serves as a temporary.
class Entity : public DrawingClass<Entity, DbObject> {
public:
    static constexpr ClassInfo kClassInfo{.name = "Entity"};

    const DisplayProperties& display() const { return display_; }
    /// The entity's drawing gains the layer when it lacks it, now or when the entity is appended. An empty name is
    /// layer "0".
    void setDisplay(DisplayProperties display);
    void setPropertiesFrom(const Entity& other) { setDisplay(other.display()); }

    const std::string& layer() const { return display_.layer; }
    /// Null outside a drawing.
    ObjectId layerId() const;
    void setLayer(std::string_view name);
    void setColor(Color color);
    void setVisible(bool visible);

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

protected:
    void subAppended() override;

private:
    DisplayProperties display_;
};

}  // namespace qorv
