#include "drawing/named_object.h"

namespace qorv {
namespace {
const ClassRegistration<NamedObject> registration;
}

DrawingStatus NamedObject::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = DbObject::dwgOutFieldsVer(filer, version);
    filer.writeString(name_);
    return status;
}

DrawingStatus NamedObject::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    filer.fail(DbObject::dwgInFieldsVer(filer, version));
    name_ = filer.readString();
    return filer.status();
}

}  // namespace qorv
