#pragma once

#include <optional>
#include <string>
#include <vector>

#include "surveytree/key_registry.h"

namespace qorv {

class QorvDbSvAttributeDefinition;
class QorvSvProjectBucketWriter;

/// A flat copy of a property's definition, for the user interface.
class QorvSvExtendedPropertyDefinition {
public:
    QorvSvExtendedPropertyDefinition() = default;
    explicit QorvSvExtendedPropertyDefinition(const QorvDbSvAttributeDefinition& definition);
    QorvSvExtendedPropertyDefinition(AttributeId id, const QorvSvProjectBucketWriter& writer) {
        loadFromWriter(id, writer);
    }

    /// The name is then the attribute's, with the name of a named collection before it. An unknown id, or a writer that
    /// has failed, leaves an empty record.
    void loadFromWriter(AttributeId id, const QorvSvProjectBucketWriter& writer);

    AttributeId attributeId() const { return attributeId_; }
    const std::string& name() const { return name_; }
    const std::string& description() const { return description_; }
    bool getRequired() const { return required_; }
    bool getDisplayed() const { return displayed_; }
    const std::vector<std::string>& choices() const { return choices_; }
    /// Nothing unless `valueType` is text.
    std::optional<std::vector<std::string>> copyChoices() const;

    /// Both are decoded from the attribute's GUID, which tells only for an unnamed collection; else 0 and `None`.
    CollectionKeyId collectionKeyId() const;
    PropertyType valueType() const;

private:
    AttributeId attributeId_ = 0;
    std::string name_;
    std::string description_;
    bool required_ = false;
    bool displayed_ = true;
    std::vector<std::string> choices_;
};

struct QorvSvExtendedPropertyDefinitionArray : std::vector<QorvSvExtendedPropertyDefinition> {
    /// The first one with that id, or null.
    const QorvSvExtendedPropertyDefinition* find(AttributeId id) const;
};

}  // namespace qorv
