#include "drawing/entity.h"

#include <utility>

#include "drawing/layers.h"

namespace qorv {
namespace {
const ClassRegistration<Entity> registration;
}

void Entity::setDisplay(DisplayProperties display) {
    if (display.layer.empty()) display.layer = kLayerZero;
    if (display == display_) return;
    assertWriteEnabled();
    display_ = std::move(display);
    if (database()) findOrCreateLayer(*database(), layer());
}

ObjectId Entity::layerId() const {
    return database() ? findLayer(*database(), layer()) : ObjectId();
}

void Entity::setLayer(std::string_view name) {
    DisplayProperties display = display_;
    display.layer = name;
    setDisplay(std::move(display));
}

void Entity::setColor(Color color) {
    assertWriteEnabled();
    display_.color = color;
}

void Entity::setVisible(bool visible) {
    assertWriteEnabled();
    display_.visible = visible;
}

void Entity::subAppended() {
    findOrCreateLayer(*database(), layer());
}

DrawingStatus Entity::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = DbObject::dwgOutFieldsVer(filer, version);
    display_.write(filer);
    if (filer.type() == FilerType::WblockClone) filer.writeHardPointer(layerId());
    return status;
}

DrawingStatus Entity::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    filer.fail(DbObject::dwgInFieldsVer(filer, version));
    display_.read(filer);
    // The pointer is only there to take the layer along.
    if (filer.type() == FilerType::WblockClone) filer.readPointer();
    return filer.status();
}

}  // namespace qorv
