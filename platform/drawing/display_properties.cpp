#include "drawing/display_properties.h"

#include "drawing/filer.h"

namespace qorv {

void DisplayProperties::write(FilerWriter& filer) const {
    filer.writeBool(visible);
    filer.writeString(layer);
    filer.writeInt16(static_cast<std::int16_t>(color));
    filer.writeString(linetype);
    filer.writeInt16(static_cast<std::int16_t>(lineweight));
    filer.writeDouble(linetypeScale);
}

void DisplayProperties::read(FilerReader& filer) {
    visible = filer.readBool();
    layer = filer.readString();
    color = static_cast<Color>(filer.readInt16());
    linetype = filer.readString();
    lineweight = static_cast<Lineweight>(filer.readInt16());
    linetypeScale = filer.readDouble();
}

}  // namespace qorv
