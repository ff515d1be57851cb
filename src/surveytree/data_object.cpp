/*
 * Keeps the extended-property values of one survey record in collections, and finds, creates,
 * opens and erases the tree nodes that hold such objects. Callers with a key go straight to the
 * record methods, which share findRecord and its checks. Callers with only an attribute id go
 * through getAttribute and setAttribute, which ask the schema for the property's key and then use
 * those same record methods. Nodes lie under a data folder, then a folder for the kind, keyed by
 * record id.
 */
#include "surveytree/data_object.h"

#include <memory>
#include <utility>

#include "project/project.h"
#include "surveytree/schema.h"
#include "surveytree/survey_tree.h"

namespace qorv {
namespace {

using Data = QorvDbSvSdxData;
using Kind = QorvSvSdxObjectKind;

// Serves both as the lookup from kind to folder and as the list of folders that
// openAllSdxDataNodes walks. A kind left out here would be refused with SdxKeyInvalid and its
// objects would not be opened.
constexpr std::pair<Kind, SurveyTypeId> kKindFolders[] = {
    {Kind::Database, SurveyTypeId::SdxProject},
    {Kind::Network, SurveyTypeId::SdxNetwork},
    {Kind::Figure, SurveyTypeId::SdxFigure},
    {Kind::Point, SurveyTypeId::SdxPoint},
    {Kind::NetworkGroup, SurveyTypeId::SdxNetworkGroup},
    {Kind::FigureGroup, SurveyTypeId::SdxFigureGroup},
    {Kind::PointGroup, SurveyTypeId::SdxPointGroup},
};

Opened<QorvDbSvSdxSchema> openSchemaOf(Database* database) {
    ObjectId id;
    // Looking up an attribute must not create a schema as a side effect, hence IfMissing::Fail.
    // Callers get an empty result and have to test it.
    if (failed(findOrCreateSdxSchemaNode(id, database, IfMissing::Fail))) return {};
    return QorvDbSvSdxSchema::open(id);
}

/// The record of the key's collection that an access means; 0, which no record has, when it names none.
std::uint32_t recordMeantBy(const AttributeAccess& access, const CollectionKey& key) {
    // A single-record collection ignores the access's item.
    if (key.isSingleRecord()) return kFirstSdxRecord;
    // The range check keeps a number that doesn't fit from naming another record: 4294967297 gives
    // 0, where a bare cast would give 1.
    return access.item && std::in_range<std::uint32_t>(*access.item) ? static_cast<std::uint32_t>(*access.item) : 0;
}

}  // namespace

QorvSvNamedAttributeCollectionKeys Data::getCollectionKeys(const CollectionFilter& filter) const {
    assertReadEnabled();
    QorvSvNamedAttributeCollectionKeys keys;
    for (const auto& collection : collections_.collections()) {
        if (filter.matches(collection->key())) keys.push_back(collection->key());
    }
    return keys;
}

QorULongList Data::getRecordIds(const CollectionKey& key) const {
    assertReadEnabled();
    const QorvDbSvCollectionData* collection = collections_.findCollection(key);
    return collection ? collection->getRecordIds() : QorULongList();
}

// The status tells which step failed: the key, the collection or the record. The record comes back
// mutable even from this const method, so getRecord narrows it to const and getRecordForWrite
// asserts write access.
RecordResult<Data::Record> Data::findRecord(const CollectionKey& key, std::uint32_t id) const {
    assertReadEnabled();
    if (!accepts(key)) return {QorvSvStatus::SdxKeyInvalid};
    const QorvDbSvCollectionData* collection = collections_.findCollection(key);
    if (!collection) return {QorvSvStatus::SdxCollectionNotFound};
    Record* record = collection->findRecord(id);
    return {record ? QorvSvStatus::Ok : QorvSvStatus::SdxRecordNotFound, record};
}

RecordResult<const Data::Record> Data::getRecord(const CollectionKey& key, std::uint32_t id) const {
    const auto found = findRecord(key, id);
    return {found.status, found.record};
}

RecordResult<Data::Record> Data::getRecordForWrite(const CollectionKey& key, std::uint32_t id) {
    const auto found = findRecord(key, id);
    // Asserted only for a record that exists, so a failed lookup needs no write access.
    if (found) assertWriteEnabled();
    return found;
}

RecordResult<Data::Record> Data::addRecord(const CollectionKey& key) {
    if (!accepts(key)) return {QorvSvStatus::SdxKeyInvalid};
    assertWriteEnabled();
    Record* record = collections_.getCollection(key).addRecord();
    return {record ? QorvSvStatus::Ok : QorvSvStatus::SdxRecordNotAdded, record};
}

QorvSvStatus Data::removeRecord(const CollectionKey& key, std::uint32_t id) {
    const auto found = getRecordForWrite(key, id);
    // The collection can't be null here, as the record was just found in it.
    if (found) collections_.findCollection(key)->removeRecord(id);
    return found.status;
}

std::optional<AttributeValue> Data::getAttribute(AttributeId id, const AttributeAccess& access) const {
    const auto schema = openSchemaOf(database());
    if (!schema) return std::nullopt;
    const QorvDbSvAttributeDefinition* definition = schema->getAttributeDefinition(id);
    // Ids that the schema doesn't define are left to the base class. Without a schema, the method
    // has returned before this and the base class isn't asked.
    if (!definition) return QorvDbTreeNode::getAttribute(id, access);
    const auto record = getRecord(definition->key(), recordMeantBy(access, definition->key()));
    return record ? record->getAttribute(id) : std::nullopt;
}

bool Data::setAttribute(const QorvAttribute& attribute, const AttributeAccess& access) {
    const auto schema = openSchemaOf(database());
    // The type is checked before any record is added, so an ill-typed value leaves no empty record
    // behind.
    if (!schema || !attribute.isWellTyped()) return false;
    const QorvDbSvAttributeDefinition* definition = schema->getAttributeDefinition(attribute.id);
    if (!definition) return QorvDbTreeNode::setAttribute(attribute, access);
    const CollectionKey& key = definition->key();
    auto record = getRecordForWrite(key, recordMeantBy(access, key));
    // Only a single-record collection gets its record on demand; for a list, a missing or unknown
    // item makes the call return false. A key that findRecord refused is refused again by
    // addRecord, which makes the same check.
    if (!record && key.isSingleRecord()) record = addRecord(key);
    return record && record->setAttribute(attribute);
}

QorULongList Data::getAttributeIds(const AttributeAccess& access) const {
    // The base class's ids come first, and they are the whole answer when there is no schema.
    QorULongList ids = QorvDbTreeNode::getAttributeIds(access);
    const auto schema = openSchemaOf(database());
    if (!schema) return ids;
    for (const CollectionKey& key : schema->getCollectionKeys({.kind = kind_})) {
        for (const auto& definition : schema->getAttributeDefinitions(key)) ids.push_back(definition.attributeId());
    }
    return ids;
}

DrawingStatus Data::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = QorvDbTreeNode::dwgOutFieldsVer(filer, version);
    // An older version ends after the base fields. dwgInFieldsVer stops at the same point and
    // reads the fields in the same order, so the two must change together.
    if (status != DrawingStatus::Ok || version < kFirstSdxVersion) return status;
    filer.writeInt32(toUnderlying(kind_));
    filer.writeUInt32(recordId_);
    collections_.dwgOutFields(filer, version);
    return status;
}

DrawingStatus Data::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    const DrawingStatus status = QorvDbTreeNode::dwgInFieldsVer(filer, version);
    if (status != DrawingStatus::Ok || version < kFirstSdxVersion) return status;
    kind_ = Kind{filer.readInt32()};
    recordId_ = filer.readUInt32();
    return collections_.dwgInFields(filer, version);
}

void Data::onResidenceChanged(Database* database) {
    QorvDbTreeNode::onResidenceChanged(database);
    // The base class knows nothing of the collections, so they are told of the new database here.
    collections_.setDatabase(database);
}

std::optional<SurveyTypeId> kindFolderNodeId(Kind kind) {
    for (const auto& [folderKind, folder] : kKindFolders) {
        if (folderKind == kind) return folder;
    }
    return std::nullopt;
}

QorvSvStatus findOrCreateSdxDataNode(ObjectId& id, Kind kind, std::uint32_t recordId, Database* sideDatabase,
                                     IfMissing ifMissing) {
    id = {};
    if (!sideDatabase) return QorvSvStatus::SdxUnavailable;
    const auto kindFolder = kindFolderNodeId(kind);
    if (!kindFolder) return QorvSvStatus::SdxKeyInvalid;
    // Only the project uses record id 0. Refusing it here, before any folder is looked up, keeps a
    // node from being made for it under another kind.
    if (recordId == 0 && kind != Kind::Database) return QorvSvStatus::SdxDataNotFound;
    const ObjectId root = treeRootId(*sideDatabase);
    // Ok with a null id is possible here, so callers must test the id and not just the status.
    if (!root) return QorvSvStatus::Ok;

    const ObjectId dataFolder = surveyFolderId(root, SurveyTypeId::SdxDataNode, ifMissing);
    // ifMissing is passed down for both folders, so a creating call also makes the folders on the
    // way.
    const ObjectId folder = treeChildId(dataFolder, treeKey(*kindFolder), ifMissing);
    const ObjectKey key(recordId);
    id = treeChildId(folder, key);
    if (id) return QorvSvStatus::Ok;
    if (ifMissing == IfMissing::Fail) return QorvSvStatus::SdxDataNotFound;
    // The new object is given its kind and record id here, and the same id is its key in the
    // folder, which is how the next lookup finds it.
    id = sideDatabase->append(std::make_unique<Data>(kind, recordId), folder, key).id();
    return id ? QorvSvStatus::Ok : QorvSvStatus::SdxNotWritable;
}

QorvSvStatus eraseSdxDataNode(Kind kind, std::uint32_t recordId, Database* sideDatabase) {
    ObjectId id;
    const QorvSvStatus status = findOrCreateSdxDataNode(id, kind, recordId, sideDatabase, IfMissing::Fail);
    // Tests the id rather than the status, since a database without a tree gives Ok and nothing to
    // erase.
    if (!id) return status;
    return eraseObject(id) == DrawingStatus::Ok ? QorvSvStatus::Ok : QorvSvStatus::SdxNotWritable;
}

QorvSvStatus eraseSdxDataOfRecord(Kind kind, std::uint32_t recordId, QorvSvProject* project) {
    return project ? eraseSdxDataNode(kind, recordId, project->getSdxDatabase().value) : QorvSvStatus::SdxMissing;
}

QorvSvStatus openAllSdxDataNodes(Database* sideDatabase) {
    if (!sideDatabase) return QorvSvStatus::SdxUnavailable;
    const ObjectId dataFolder = surveyFolderId(treeRootId(*sideDatabase), SurveyTypeId::SdxDataNode, IfMissing::Fail);
    for (const auto& kindFolder : kKindFolders) {
        const ObjectId folder = treeChildId(dataFolder, treeKey(kindFolder.second));
        // The opened object is let go at once. Whether each one opened has no effect on the
        // returned status.
        for (const ObjectId child : sideDatabase->childrenOf(folder)) Data::open(child);
    }
    return QorvSvStatus::Ok;
}

}  // namespace qorv
