#include "surveytree/extended_property_definition.h"

#include <algorithm>

#include "engineering/attribute_registry.h"
#include "surveytree/bucket_writer.h"

namespace qorv {
namespace {

struct Decoded {
    CollectionKeyId collection = 0;
    PropertyType type = PropertyType::None;
};

Decoded decode(AttributeId id) {
    const UserAttribute* attribute = findUserAttribute(id);
    const auto packed = attribute ? decodePackedIdGuid(attribute->guid) : std::nullopt;
    if (!packed) return {};
    const CollectionKeyId collection = collectionKeyIdOf({packed->kind, packed->subKind});
    return collection != 0 && isValid(packed->type) ? Decoded{collection, packed->type} : Decoded();
}

}  // namespace

QorvSvExtendedPropertyDefinition::QorvSvExtendedPropertyDefinition(const QorvDbSvAttributeDefinition& definition)
    : attributeId_(definition.attributeId()),
      name_(definition.xmlName()),
      description_(definition.description()),
      required_(definition.isRequired()),
      displayed_(definition.isDisplayed()),
      choices_(definition.choices()) {}

void QorvSvExtendedPropertyDefinition::loadFromWriter(AttributeId id, const QorvSvProjectBucketWriter& writer) {
    *this = {};
    const UserAttribute* attribute = findUserAttribute(id);
    if (!attribute || failed(writer.status())) return;
    // An attribute that this project does not define keeps the defaults.
    static_cast<void>(writer.getDefinition(id, *this));
    attributeId_ = id;
    name_ = attribute->name;
    if (typeOfAttribute(id) != AttributeType::Text) choices_.clear();
}

std::optional<std::vector<std::string>> QorvSvExtendedPropertyDefinition::copyChoices() const {
    return valueType() == PropertyType::Text ? std::optional(choices_) : std::nullopt;
}

CollectionKeyId QorvSvExtendedPropertyDefinition::collectionKeyId() const {
    return decode(attributeId_).collection;
}

PropertyType QorvSvExtendedPropertyDefinition::valueType() const {
    return decode(attributeId_).type;
}

const QorvSvExtendedPropertyDefinition* QorvSvExtendedPropertyDefinitionArray::find(AttributeId id) const {
    const auto found = std::ranges::find(*this, id, &QorvSvExtendedPropertyDefinition::attributeId);
    return found == end() ? nullptr : &*found;
}

}  // namespace qorv
