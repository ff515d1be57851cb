#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "surveytree/extended_property_definition.h"
#include "surveytree/object_pointers.h"

namespace qorv {

/// The user interface's way to the definitions and values of one collection of a project. It begins no transaction, so
/// its edits are saved with the caller's. After the side database has closed or reloaded, make a new one: this one then
/// answers `SdxUnavailable`.
///
/// Values belong to the survey record with that Id, 0 for the project, and lie in the collection's first record.
class QorvSvProjectBucketWriter {
public:
    QorvSvProjectBucketWriter(QorvSvProject* project, CollectionKeyId collectionKeyId);

    /// Whether the schema could be opened. All that reads answers this first.
    QorvSvStatus status() const { return status_; }
    CollectionKeyId collectionKeyId() const { return collectionKeyId_; }

    /// `id` is 0 when the collection has no such property.
    QorvSvStatus getAttributeId(std::string_view xmlName, AttributeId& id) const;
    /// In the order they were defined.
    QorvSvStatus getAttributeIds(QorULongList& ids) const;
    /// This and the getters of single details find a property of any collection, else `SdxPropertyNotFound`.
    QorvSvStatus getDefinition(AttributeId id, QorvSvExtendedPropertyDefinition& definition) const;
    /// Ids without a definition are skipped.
    QorvSvStatus getDefinitions(std::span<const AttributeId> ids,
                                QorvSvExtendedPropertyDefinitionArray& definitions) const;
    QorvSvStatus getRequired(AttributeId id, bool& required) const;
    QorvSvStatus getDisplayed(AttributeId id, bool& displayed) const;
    QorvSvStatus getStringChoices(AttributeId id, std::vector<std::string>& choices) const;
    QorvSvStatus isAttributeInUse(AttributeId id, bool& inUse) const;
    std::optional<TypedAttribute> getTypedAttribute(AttributeId id) const;

    QorvSvStatus defineAttribute(std::string_view xmlName, std::string description, PropertyType type, AttributeId& id);
    QorvSvStatus deleteAttribute(AttributeId id);
    QorvSvStatus setRequired(AttributeId id, bool required);
    QorvSvStatus setDisplayed(AttributeId id, bool displayed);
    QorvSvStatus setStringChoices(AttributeId id, std::vector<std::string> choices);

    /// A record that has no values at all gives `SdxPropertyNotFound`; one that lacks only these gives `Ok` and
    /// nothing.
    QorvSvStatus getValue(std::uint32_t recordId, AttributeId id, std::optional<AttributeValue>& value) const;
    QorvSvStatus getValues(std::uint32_t recordId, std::span<const AttributeId> ids,
                           std::vector<QorvAttribute>& values) const;
    /// When a value is not of its property's type, the answer is `NotStored`, and when it lies outside what the type
    /// holds (`domainOf`), `PropertyValueOutOfRange`; either way none is stored.
    QorvSvStatus setValue(std::uint32_t recordId, const QorvAttribute& value);
    QorvSvStatus setValues(std::uint32_t recordId, std::span<const QorvAttribute> values);

private:
    QorvSvStatus readStatus() const;
    template <typename Read>
    QorvSvStatus readDefinition(AttributeId id, Read read) const;
    template <typename Edit>
    QorvSvStatus editSchema(Edit edit);
    QorvSvStatus modify(AttributeId id, const PropertyChanges& changes);

    CollectionKeyId collectionKeyId_;
    CollectionKey key_;
    QorvDbSvSdxSchemaPointer schema_;
    QorvSvStatus status_;
};

}  // namespace qorv
