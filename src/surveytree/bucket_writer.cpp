/*
 * Answers questions about one collection's property definitions from a schema handle held open for
 * reading, and makes each schema edit through a second handle opened for writing just for that
 * call. Values take another path: getValues and setValues open the data object for the key's kind
 * and the record id, and work on one record in it. Reads and value writes check readStatus first,
 * while schema edits go by the status of their own write handle. Lists and looked-up ids are reset
 * before any check, but getDefinition, getRequired and getDisplayed leave their output untouched
 * on failure.
 */
#include "surveytree/bucket_writer.h"

#include <algorithm>
#include <utility>

#include "surveytree/schema.h"

namespace qorv {
namespace {

using Writer = QorvSvProjectBucketWriter;
using Definition = QorvDbSvAttributeDefinition;

}  // namespace

// status_ is taken from schema_, so schema_ must stay declared before it in the class: members are
// built in declaration order.
Writer::QorvSvProjectBucketWriter(QorvSvProject* project, CollectionKeyId collectionKeyId)
    : collectionKeyId_(collectionKeyId),
      key_(collectionKeyForId(collectionKeyId)),
      schema_(project, OpenMode::Read),
      status_(schema_.status()) {}

// status_ is a snapshot from construction, while schema_ can turn null later. A failed opening
// keeps its own reason; SdxUnavailable is for a schema that is gone although its opening did not
// fail.
QorvSvStatus Writer::readStatus() const {
    return failed(status_) || schema_ ? status_ : QorvSvStatus::SdxUnavailable;
}

// The callback runs only once the definition is found. It gets a reference into the schema, so it
// must copy out what it needs.
template <typename Read>
QorvSvStatus Writer::readDefinition(AttributeId id, Read read) const {
    if (failed(readStatus())) return readStatus();
    const Definition* definition = schema_->getAttributeDefinition(id);
    if (!definition) return QorvSvStatus::SdxPropertyNotFound;
    read(*definition);
    return QorvSvStatus::Ok;
}

template <typename Edit>
QorvSvStatus Writer::editSchema(Edit edit) {
    const QorvDbSvSdxSchemaPointer schema(schema_.project(), OpenMode::Write);
    return schema ? edit(*schema.object()) : schema.status();
}

QorvSvStatus Writer::getAttributeId(std::string_view xmlName, AttributeId& id) const {
    id = 0;
    if (failed(readStatus())) return readStatus();
    // An unknown name is no error: the answer is Ok, and the id stays 0.
    if (const Definition* definition = schema_->getAttributeDefinition(key_, xmlName)) id = definition->attributeId();
    return QorvSvStatus::Ok;
}

QorvSvStatus Writer::getAttributeIds(QorULongList& ids) const {
    ids.clear();
    if (failed(readStatus())) return readStatus();
    for (const Definition& definition : schema_->getAttributeDefinitions(key_)) ids.push_back(definition.attributeId());
    return QorvSvStatus::Ok;
}

QorvSvStatus Writer::getDefinition(AttributeId id, QorvSvExtendedPropertyDefinition& definition) const {
    return readDefinition(id, [&](const Definition& stored) { definition = QorvSvExtendedPropertyDefinition(stored); });
}

QorvSvStatus Writer::getDefinitions(std::span<const AttributeId> ids,
                                    QorvSvExtendedPropertyDefinitionArray& definitions) const {
    definitions.clear();
    if (failed(readStatus())) return readStatus();
    for (const AttributeId id : ids) {
        // Skipped ids leave no gap, so positions need not line up with the input: three ids, one
        // of them undefined, give two definitions.
        if (const Definition* stored = schema_->getAttributeDefinition(id)) definitions.emplace_back(*stored);
    }
    return QorvSvStatus::Ok;
}

QorvSvStatus Writer::getRequired(AttributeId id, bool& required) const {
    return readDefinition(id, [&](const Definition& stored) { required = stored.isRequired(); });
}

QorvSvStatus Writer::getDisplayed(AttributeId id, bool& displayed) const {
    return readDefinition(id, [&](const Definition& stored) { displayed = stored.isDisplayed(); });
}

QorvSvStatus Writer::getStringChoices(AttributeId id, std::vector<std::string>& choices) const {
    choices.clear();
    return readDefinition(id, [&](const Definition& stored) { choices = stored.choices(); });
}

QorvSvStatus Writer::isAttributeInUse(AttributeId id, bool& inUse) const {
    // False also stands for a schema that can't be read, so the status has to be checked with it.
    inUse = succeeded(readStatus()) && schema_->isAttributeInUse(id);
    return readStatus();
}

std::optional<TypedAttribute> Writer::getTypedAttribute(AttributeId id) const {
    const TypedAttribute* typed = succeeded(readStatus()) ? schema_->typedAttribute(id) : nullptr;
    return typed ? std::optional(*typed) : std::nullopt;
}

QorvSvStatus Writer::defineAttribute(std::string_view xmlName, std::string description, PropertyType type,
                                     AttributeId& id) {
    id = 0;
    return editSchema([&](QorvDbSvSdxSchema& schema) {
        // The lambda runs at most once, which is why it may move the description out of the
        // captured parameter.
        return schema.addAttributeDefinition(id, key_, type, xmlName, {.description = std::move(description)});
    });
}

QorvSvStatus Writer::deleteAttribute(AttributeId id) {
    return editSchema([&](QorvDbSvSdxSchema& schema) { return schema.deleteAttributeDefinition(id); });
}

QorvSvStatus Writer::modify(AttributeId id, const PropertyChanges& changes) {
    return editSchema([&](QorvDbSvSdxSchema& schema) { return schema.modifyAttributeDefinition(id, changes); });
}

QorvSvStatus Writer::setRequired(AttributeId id, bool required) {
    return modify(id, {.required = required});
}

QorvSvStatus Writer::setDisplayed(AttributeId id, bool displayed) {
    return modify(id, {.displayed = displayed});
}

QorvSvStatus Writer::setStringChoices(AttributeId id, std::vector<std::string> choices) {
    return modify(id, {.choices = std::move(choices)});
}

QorvSvStatus Writer::getValue(std::uint32_t recordId, AttributeId id, std::optional<AttributeValue>& value) const {
    std::vector<QorvAttribute> values;
    // The single id is passed as a span of one. On failure getValues leaves the list empty, so the
    // value becomes nullopt.
    const QorvSvStatus status = getValues(recordId, {&id, 1}, values);
    value = values.empty() ? std::nullopt : std::optional(std::move(values.front().value));
    return status;
}

QorvSvStatus Writer::getValues(std::uint32_t recordId, std::span<const AttributeId> ids,
                               std::vector<QorvAttribute>& values) const {
    values.clear();
    if (failed(readStatus())) return readStatus();
    const QorvDbSvSdxDataPointer data(schema_.project(), key_.kind(), recordId, OpenMode::Read);
    if (!data) return QorvSvStatus::SdxPropertyNotFound;
    if (const auto record = data->getRecord(key_)) values = record->getAttributes(ids);
    return QorvSvStatus::Ok;
}

QorvSvStatus Writer::setValue(std::uint32_t recordId, const QorvAttribute& value) {
    return setValues(recordId, {&value, 1});
}

QorvSvStatus Writer::setValues(std::uint32_t recordId, std::span<const QorvAttribute> values) {
    if (failed(readStatus())) return readStatus();
    if (schema_.isReadOnly()) return QorvSvStatus::SdxNotWritable;
    // Needs no data object, so an ill-typed value is turned away before anything is opened for
    // writing.
    if (!std::ranges::all_of(values, &QorvAttribute::isWellTyped)) return QorvSvStatus::NotStored;
    const QorvDbSvSdxDataPointer data(schema_.project(), key_.kind(), recordId, OpenMode::Write);
    if (!data) return QorvSvStatus::SdxPropertyNotFound;
    // All or none: the record refuses what is out of its property's range, so that is asked before anything is set.
    const auto outOfRange = [&](const QorvAttribute& value) {
        return !sdxValueRefusal(data->database(), value).empty();
    };
    if (std::ranges::any_of(values, outOfRange)) return QorvSvStatus::PropertyValueOutOfRange;

    const auto stored = data->getRecord(key_);
    // A property without a value yields nullopt, which never equals a given value, so it counts as
    // not stored.
    const auto isStored = [&](const QorvAttribute& value) { return stored->getAttribute(value.id) == value.value; };
    // Values that are all stored already end here, before any record is asked for writing. The
    // test of stored must come first, as isStored dereferences it.
    if (stored && std::ranges::all_of(values, isStored)) return QorvSvStatus::Ok;

    const auto record = stored ? data->getRecordForWrite(key_) : data->addRecord(key_);
    if (!record) return QorvSvStatus::SdxNotWritable;
    record->setAttributes(values);
    return QorvSvStatus::Ok;
}

}  // namespace qorv
