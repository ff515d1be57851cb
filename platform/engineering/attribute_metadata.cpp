/*
 * Keeps a process-wide table that owns the type info registered for an attribute id.
 */
#include "engineering/attribute_metadata.h"

#include <unordered_map>
#include <utility>

namespace qorv {
namespace {

std::unordered_map<AttributeId, std::unique_ptr<QorvAttributeTypeInfo>> typeInfos;

}  // namespace

void QorvAttributeTypeInfoEnum::setDependentAttributes(QorULongList controlled, std::vector<QorULongList> idleByValue) {
    controlled_ = std::move(controlled);
    idleByValue_ = std::move(idleByValue);
}

// Replacing an entry destroys the earlier info, so a pointer from `findAttributeTypeInfo` is good
// until its id is registered again.
void registerAttributeTypeInfo(AttributeId id, std::unique_ptr<QorvAttributeTypeInfo> info) {
    typeInfos[id] = std::move(info);
}

void registerAttributeMetadata(AttributeId id, const AttributeMetadata& metadata) {
    registerAttributeTypeInfo(id, std::make_unique<QorvAttributeTypeInfo>(metadata));
}

// Null for an unregistered id; the table keeps ownership.
const QorvAttributeTypeInfo* findAttributeTypeInfo(AttributeId id) {
    const auto entry = typeInfos.find(id);
    return entry == typeInfos.end() ? nullptr : entry->second.get();
}

}  // namespace qorv
