/*
 * Saves, loads and looks up extended property definitions. The reader and the writer handle the
 * same fields in the same order under the same version test, so a change to one must be matched in
 * the other.
 */
#include "surveytree/attribute_definition.h"

#include <algorithm>

#include "base/flags.h"

namespace qorv {

// Passing 0 returns true but leaves the id unset, so a later call can still set it.
bool QorvDbSvAttributeDefinition::setAttributeIdOnce(AttributeId id) {
    if (attributeId_ != 0) return false;
    attributeId_ = id;
    return true;
}

DrawingStatus QorvDbSvAttributeDefinition::dwgInFields(FilerReader& filer, ObjectVersion version) {
    if (version < kFirstSdxVersion) return DrawingStatus::Ok;
    filer.fail(CollectionKey::dwgInFields(filer, version));
    attributeId_ = readAttributeId(filer);
    valueType_ = PropertyType{filer.readInt32()};
    xmlName_ = filer.readString();
    // Braced initializers run in written order, which keeps these four reads in step with the
    // writes. The assignment also empties the choices before they are appended below.
    details_ = {.displayName = filer.readString(),
                .description = filer.readString(),
                .required = filer.readBool(),
                .displayed = filer.readBool()};
    filer.readEach([&] { details_.choices.push_back(filer.readString()); });
    return filer.status();
}

void QorvDbSvAttributeDefinition::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    if (version < kFirstSdxVersion) return;
    CollectionKey::dwgOutFields(filer, version);
    writeAttributeId(filer, attributeId_);
    filer.writeInt32(toUnderlying(valueType_));
    filer.writeString(xmlName_);
    filer.writeString(details_.displayName);
    filer.writeString(details_.description);
    filer.writeBool(details_.required);
    filer.writeBool(details_.displayed);
    filer.writeEach(details_.choices, [&](const std::string& choice) { filer.writeString(choice); });
}

const QorvDbSvAttributeDefinition* QorvSvAttributeDefinitions::find(std::string_view xmlName) const {
    const auto found = std::ranges::find(*this, xmlName, &QorvDbSvAttributeDefinition::xmlName);
    // An empty name gives null even if a definition has an empty xml name.
    return xmlName.empty() || found == end() ? nullptr : &*found;
}

}  // namespace qorv
