#include "surveytree/schema.h"

#include <algorithm>
#include <utility>

#include "engineering/attribute_registry.h"
#include "surveytree/definitions_text.h"
#include "surveytree/key_registry.h"
#include "surveytree/survey_tree.h"

namespace qorv {
namespace {

using Schema = QorvDbSvSdxSchema;

Guid guidOf(const Schema::Definition& definition) {
    return makePackedIdGuid(definition.kind(), definition.subKind(), definition.valueType());
}

}  // namespace

bool Schema::isAttributeInUse(AttributeId id) const {
    assertReadEnabled();
    // The first use is this object's own empty value.
    return database() && attributeUseCount(*database(), id) > 1;
}

QorvSvStatus Schema::addAttributeDefinition(AttributeId& id, const CollectionKey& key, PropertyType type,
                                            std::string_view xmlName, PropertyDetails details) {
    id = 0;
    if (!key.isValid() || !isValid(type) || xmlName.empty()) return QorvSvStatus::DefinitionInvalid;
    if (const QorvSvStatus status = checkCarriedAsText(xmlName, details); failed(status)) return status;
    if (getAttributeDefinition(key, xmlName)) return QorvSvStatus::DefinitionDuplicate;

    Definition definition(key, 0, type, std::string(xmlName), std::move(details));
    const AttributeId newId = addUserAttribute(guidOf(definition), definition.qualifiedName(),
                                               {.type = type, .description = definition.description()});
    if (newId == 0) return QorvSvStatus::NotStored;
    definition.setAttributeIdOnce(newId);
    if (!collections_.addAttributeDefinition(std::move(definition))) {
        removeUserAttribute(newId);
        return QorvSvStatus::NotStored;
    }
    id = newId;
    return QorvSvStatus::Ok;
}

QorvSvStatus Schema::deleteAttributeDefinition(AttributeId id) {
    const Definition* definition = getAttributeDefinition(id);
    if (!definition) return QorvSvStatus::DefinitionNotFound;
    if (isAttributeInUse(id)) return QorvSvStatus::DefinitionInUse;
    assertWriteEnabled();
    removeUserAttribute(id);
    return collections_.deleteAttributeDefinition(*definition) ? QorvSvStatus::Ok : QorvSvStatus::NotStored;
}

QorvSvStatus Schema::modifyAttributeDefinition(AttributeId id, const PropertyChanges& changes) {
    const Definition* stored = getAttributeDefinition(id);
    if (!stored) return QorvSvStatus::DefinitionNotFound;
    const PropertyDetails& old = stored->details();
    PropertyDetails details{.displayName = changes.displayName.value_or(old.displayName),
                            .description = changes.description.value_or(old.description),
                            .required = changes.required.value_or(old.required),
                            .displayed = changes.displayed.value_or(old.displayed),
                            .choices = changes.choices.value_or(old.choices)};
    // A flag may still change on a definition that another program stored with such a text.
    const bool changesText = changes.displayName || changes.description || changes.choices;
    if (const QorvSvStatus status = checkCarriedAsText(stored->xmlName(), details); changesText && failed(status))
        return status;
    storeDetails(id, std::move(details));
    return QorvSvStatus::Ok;
}

QorvSvStatus Schema::updateAttributeDefinition(const Definition& definition) {
    const Definition* stored = getAttributeDefinition(definition.attributeId());
    if (!stored) return QorvSvStatus::DefinitionNotFound;
    if (*stored == definition) return QorvSvStatus::Ok;
    if (stored->valueType() != definition.valueType()) return QorvSvStatus::DefinitionTypeDiffers;
    if (const QorvSvStatus status = checkCarriedAsText(stored->xmlName(), definition.details()); failed(status))
        return status;
    PropertyDetails details = definition.details();
    details.displayName = definition.getDisplayName();
    storeDetails(definition.attributeId(), std::move(details));
    return QorvSvStatus::Ok;
}

void Schema::storeDetails(AttributeId id, PropertyDetails details) {
    Definition& stored = *collections_.findAttributeDefinition(id);
    if (stored.details() == details) return;
    assertWriteEnabled();
    stored.setDetails(std::move(details));
    updateUserAttribute(id, {stored.valueType(), stored.getDisplayName(), stored.description()});
}

QorvSvNamedAttributeCollectionKeys Schema::getCollectionKeys(const CollectionFilter& filter) const {
    assertReadEnabled();
    QorvSvNamedAttributeCollectionKeys keys;
    for (const auto& entry : collections_.collections()) {
        if (filter.matches(entry.first)) keys.push_back(entry.first);
    }
    return keys;
}

QorvSvAttributeDefinitions Schema::getAttributeDefinitions(const CollectionKey& key,
                                                           std::optional<std::string_view> xmlName) const {
    QorvSvAttributeDefinitions definitions;
    const Collection* collection = findCollection(key);
    if (!collection) return definitions;
    if (!xmlName) {
        definitions.assign(collection->definitions().begin(), collection->definitions().end());
    } else if (const Definition* definition = collection->findAttributeDefinition(*xmlName)) {
        definitions.push_back(*definition);
    }
    return definitions;
}

const Schema::Definition* Schema::getAttributeDefinition(AttributeId id) const {
    assertReadEnabled();
    return collections_.findAttributeDefinition(id);
}

const Schema::Definition* Schema::getAttributeDefinition(const CollectionKey& key, std::string_view xmlName) const {
    assertReadEnabled();
    return collections_.findAttributeDefinition(key, xmlName);
}

const Schema::Collection* Schema::findCollection(const CollectionKey& key) const {
    assertReadEnabled();
    return collections_.findCollection(key);
}

const Schema::Collection* Schema::collectionOfAttribute(AttributeId id) const {
    const Definition* definition = getAttributeDefinition(id);
    return definition ? findCollection(definition->key()) : nullptr;
}

std::optional<std::string> Schema::getCollectionDisplayName(const CollectionKey& key) const {
    const Collection* collection = findCollection(key);
    return collection ? std::optional(collection->getDisplayName()) : std::nullopt;
}

bool Schema::setCollectionDisplayName(const CollectionKey& key, std::string text) {
    if (!key.isValid()) return false;
    if (getCollectionDisplayName(key) == text) return true;
    assertWriteEnabled();
    collections_.findOrCreateCollection(key)->setDisplayName(std::move(text));
    return true;
}

DrawingStatus Schema::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = QorvDbClassNode::dwgOutFieldsVer(filer, version);
    collections_.dwgOutFields(filer, version);
    return status;
}

DrawingStatus Schema::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    filer.fail(QorvDbClassNode::dwgInFieldsVer(filer, version));
    filer.fail(collections_.dwgInFields(filer, version));
    return filer.status();
}

QorvSvStatus findOrCreateSdxSchemaNode(ObjectId& id, Database* sideDatabase, IfMissing ifMissing) {
    id = {};
    const ObjectId root = sideDatabase ? treeRootId(*sideDatabase, ifMissing) : ObjectId();
    if (!root) return QorvSvStatus::Ok;
    const ObjectId folder = surveyFolderId(root, SurveyTypeId::SdxClassNode, ifMissing);
    id = treeChildId<Schema>(folder, treeKey(SurveyTypeId::SdxSchema), ifMissing);
    if (id) return QorvSvStatus::Ok;
    return ifMissing == IfMissing::Create ? QorvSvStatus::SdxNotWritable : QorvSvStatus::SchemaWriteFailed;
}

QorvSvStatus openAllSdxSchemaNodes(Database* sideDatabase) {
    if (!sideDatabase) return QorvSvStatus::SdxUnavailable;
    ObjectId schema;
    if (failed(findOrCreateSdxSchemaNode(schema, sideDatabase, IfMissing::Fail))) return QorvSvStatus::Ok;
    for (const ObjectId child : sideDatabase->childrenOf(schema)) QorvDbTreeNode::open(child);
    return QorvSvStatus::Ok;
}

std::string sdxValueRefusal(Database* sideDatabase, const QorvAttribute& attribute) {
    ObjectId id;
    if (!isUserAttribute(attribute.id) || failed(findOrCreateSdxSchemaNode(id, sideDatabase, IfMissing::Fail)))
        return {};
    const auto schema = Schema::open(id);
    const Schema::Definition* definition = schema ? schema->getAttributeDefinition(attribute.id) : nullptr;
    return definition ? refusalOf(definition->valueType(), attribute.value) : std::string();
}

std::optional<DrawingAttributeName> resolveDrawingAttribute(const QorvDbSvAttributeDefinition& definition,
                                                            std::span<const AttributeId> drawingIds) {
    if (!definition.isValid() || !definition.isSingleRecord()) return std::nullopt;
    DrawingAttributeName attribute{.guid = guidOf(definition),
                                   .qualifiedName = collectionKeyDisplayName(definition.kind(), KindName::Fixed) + '.' +
                                                    definition.qualifiedName(),
                                   .displayName = definition.getDisplayName()};
    const AttributeId id = findUserAttributeId(attribute.guid, attribute.qualifiedName);
    if (std::ranges::find(drawingIds, id) != drawingIds.end()) attribute.id = id;
    return attribute;
}

}  // namespace qorv
