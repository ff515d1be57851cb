#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "surveytree/collection_key.h"

namespace qorv {

/// What may change about an extended property after it is defined.
struct PropertyDetails {
    /// Empty when the property's name serves.
    std::string displayName;
    std::string description;
    bool required = false;
    bool displayed = true;
    /// Offered for a text property, never enforced.
    std::vector<std::string> choices;

    bool operator==(const PropertyDetails&) const = default;
};

/// One extended property. As a key it names the collection that holds it.
class QorvDbSvAttributeDefinition : public CollectionKey {
public:
    QorvDbSvAttributeDefinition() = default;
    QorvDbSvAttributeDefinition(CollectionKey key, AttributeId id, PropertyType type, std::string xmlName,
                                PropertyDetails details = {})
        : CollectionKey(std::move(key)),
          attributeId_(id),
          valueType_(type),
          xmlName_(std::move(xmlName)),
          details_(std::move(details)) {}

    const CollectionKey& key() const { return *this; }
    /// 0 until the schema has registered the property.
    AttributeId attributeId() const { return attributeId_; }
    PropertyType valueType() const { return valueType_; }
    /// The name within the collection.
    const std::string& xmlName() const { return xmlName_; }
    /// The xml name with the name of a named collection before it: "Parcel.Center.Note".
    std::string qualifiedName() const { return isNamed() ? name() + '.' + xmlName_ : xmlName_; }

    const PropertyDetails& details() const { return details_; }
    /// The xml name when there is no display name.
    const std::string& getDisplayName() const { return details_.displayName.empty() ? xmlName_ : details_.displayName; }
    const std::string& description() const { return details_.description; }
    bool isRequired() const { return details_.required; }
    bool isDisplayed() const { return details_.displayed; }
    const std::vector<std::string>& choices() const { return details_.choices; }

    void setDetails(PropertyDetails details) { details_ = std::move(details); }
    void setDisplayName(std::string text) { details_.displayName = std::move(text); }
    void setDescription(std::string text) { details_.description = std::move(text); }
    void setRequired(bool required) { details_.required = required; }
    void setDisplayed(bool displayed) { details_.displayed = displayed; }
    void setChoices(std::vector<std::string> choices) { details_.choices = std::move(choices); }
    /// False, and no change, when it has an id already.
    bool setAttributeIdOnce(AttributeId id);

    /// Below `kFirstSdxVersion` nothing is read or written.
    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version);
    void dwgOutFields(FilerWriter& filer, ObjectVersion version) const;

    bool operator==(const QorvDbSvAttributeDefinition&) const = default;
    /// By attribute id alone.
    std::weak_ordering operator<=>(const QorvDbSvAttributeDefinition& other) const {
        return attributeId_ <=> other.attributeId_;
    }

private:
    AttributeId attributeId_ = 0;
    PropertyType valueType_ = PropertyType::None;
    std::string xmlName_;
    PropertyDetails details_;
};

struct QorvSvAttributeDefinitions : std::vector<QorvDbSvAttributeDefinition> {
    /// The first one of exactly that name, or null.
    const QorvDbSvAttributeDefinition* find(std::string_view xmlName) const;
};

}  // namespace qorv
