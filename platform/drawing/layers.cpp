#include "drawing/layers.h"

#include <memory>
#include <string>

#include "drawing/database.h"

namespace qorv {
namespace {
const ClassRegistration<Layer> registration;
}

void Layer::setColor(Color color) {
    assertWriteEnabled();
    color_ = color;
}

void Layer::setFrozen(bool frozen) {
    assertWriteEnabled();
    frozen_ = frozen;
}

DrawingStatus Layer::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = NamedObject::dwgOutFieldsVer(filer, version);
    filer.writeInt16(static_cast<std::int16_t>(color_));
    filer.writeBool(frozen_);
    return status;
}

DrawingStatus Layer::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    filer.fail(NamedObject::dwgInFieldsVer(filer, version));
    color_ = static_cast<Color>(filer.readInt16());
    frozen_ = filer.readBool();
    return filer.status();
}

ObjectId findLayer(const Database& database, std::string_view name) {
    return database.findChild(database.layerTableId(), ObjectKey::named(name));
}

ObjectId findOrCreateLayer(Database& database, std::string_view name) {
    if (const ObjectId layer = findLayer(database, name); layer || name.empty()) return layer;
    return database.append(std::make_unique<Layer>(std::string(name)), database.layerTableId(), ObjectKey::named(name))
        .id();
}

}  // namespace qorv
