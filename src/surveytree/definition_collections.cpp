/*
 * Stores attribute definitions by collection, finds them by id or name, and reads and writes them
 * through the filer. A collection owns its definitions in a list, and its two indexes hold bare
 * pointers into that list; the map owns the collections and keeps one more id index into the same
 * lists. Whatever adds or removes a definition has to keep lists and indexes in step. Reading uses
 * the same add methods as other callers, so duplicates are dropped there too.
 */
#include "surveytree/definition_collections.h"

namespace qorv {
namespace {

using Collection = QorvDbSvNamedAttributeCollection;
using CollectionMap = QorvDbSvNamedAttributeCollectionMap;
using Definition = QorvDbSvAttributeDefinition;

// A default key, such as id 0, counts as not found even when the index holds an entry for it.
template <typename Index, typename Key>
Definition* lookUp(const Index& index, const Key& key) {
    const auto entry = index.find(key);
    return key == Key() || entry == index.end() ? nullptr : entry->second;
}

}  // namespace

Collection& Collection::operator=(const Collection& other) {
    copyFrom(other);
    return *this;
}

void Collection::clear() {
    byId_.clear();
    byName_.clear();
    definitions_.clear();
}

// The definitions are added one by one, because the other collection's indexes point into its own
// list. The self check matters: `setKey` empties this collection before the loop reads `other`.
void Collection::copyFrom(const Collection& other) {
    if (this == &other) return;
    setKey(other.key_);
    for (const Definition& definition : other.definitions_) addAttributeDefinition(definition);
}

void Collection::setKey(CollectionKey key) {
    clear();
    key_ = std::move(key);
}

const Definition* Collection::findAttributeDefinition(AttributeId id) const {
    return lookUp(byId_, id);
}

const Definition* Collection::findAttributeDefinition(std::string_view xmlName) const {
    return lookUp(byName_, xmlName);
}

// A list does not move its elements, so pointers to them stay good while others come and go. With
// ids 5 and 6 added in that order under one name, both are found by id, and the name leads to 5.
Definition* Collection::addAttributeDefinition(Definition definition) {
    if (byId_.contains(definition.attributeId())) return nullptr;
    Definition& stored = definitions_.emplace_back(std::move(definition));
    byId_.emplace(stored.attributeId(), &stored);
    byName_.emplace(stored.xmlName(), &stored);
    return &stored;
}

bool Collection::deleteAttributeDefinition(AttributeId id) {
    const auto indexed = byId_.extract(id);
    if (!indexed) return false;
    // The name is read through the pointer in the extracted entry, so the definition may leave the
    // list only after this.
    byName_.erase(indexed.mapped()->xmlName());
    definitions_.remove_if([&](const Definition& definition) { return &definition == indexed.mapped(); });
    return true;
}

DrawingStatus Collection::dwgInFields(FilerReader& filer, ObjectVersion version) {
    clear();
    // `dwgOutFields` writes nothing for such a version. From `kFirstSdxVersion` on, both must keep
    // one order: key, display name, definitions.
    if (version < kFirstSdxVersion) return DrawingStatus::Ok;
    filer.fail(key_.dwgInFields(filer, version));
    displayName_ = filer.readString();
    filer.readEach([&] {
        Definition definition;
        if (definition.dwgInFields(filer, version) == DrawingStatus::Ok) addAttributeDefinition(std::move(definition));
    });
    return filer.status();
}

void Collection::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    if (version < kFirstSdxVersion) return;
    key_.dwgOutFields(filer, version);
    filer.writeString(displayName_);
    filer.writeEach(definitions_, [&](const Definition& definition) { definition.dwgOutFields(filer, version); });
}

void CollectionMap::clear() {
    byId_.clear();
    collections_.clear();
}

const Collection* CollectionMap::findCollection(const CollectionKey& key) const {
    const auto entry = collections_.find(key);
    return key.isValid() && entry != collections_.end() ? &entry->second : nullptr;
}

Collection* CollectionMap::findOrCreateCollection(const CollectionKey& key) {
    // An existing collection is returned untouched. Definitions added straight to it do not enter
    // the map's own `byId_`; `CollectionMap::addAttributeDefinition` fills both.
    return key.isValid() ? &collections_.try_emplace(key, key).first->second : nullptr;
}

bool CollectionMap::addCollection(Collection collection) {
    // A copy, since the collection that holds the key is moved from next. Moving its list leaves
    // the elements in place, so the pointers in its index can go into the map's.
    const CollectionKey key = collection.key();
    const auto [entry, added] = collections_.try_emplace(key, std::move(collection));
    if (added) addAttributeDefinitionIds(entry->second);
    return added;
}

bool CollectionMap::deleteCollection(const CollectionKey& key) {
    // The extracted node keeps the collection alive until the method returns, so its ids can still
    // be walked.
    const auto removed = collections_.extract(key);
    if (removed) deleteAttributeDefinitionIds(removed.mapped());
    return !removed.empty();
}

const Definition* CollectionMap::findAttributeDefinition(AttributeId id) const {
    return lookUp(byId_, id);
}

Definition* CollectionMap::findAttributeDefinition(AttributeId id) {
    return lookUp(byId_, id);
}

const Definition* CollectionMap::findAttributeDefinition(const CollectionKey& key, std::string_view xmlName) const {
    const Collection* collection = findCollection(key);
    return collection ? collection->findAttributeDefinition(xmlName) : nullptr;
}

bool CollectionMap::addAttributeDefinition(Definition definition) {
    Collection& collection = collections_.try_emplace(definition.key(), definition.key()).first->second;
    Definition* stored = collection.addAttributeDefinition(std::move(definition));
    if (stored) byId_.emplace(stored->attributeId(), stored);
    return stored != nullptr;
}

bool CollectionMap::deleteAttributeDefinition(const Definition& definition) {
    const auto entry = collections_.find(definition.key());
    if (entry == collections_.end()) return false;
    byId_.erase(definition.attributeId());
    return entry->second.deleteAttributeDefinition(definition.attributeId());
}

void CollectionMap::addAttributeDefinitionIds(const Collection& collection) {
    byId_.insert(collection.byId_.begin(), collection.byId_.end());
}

void CollectionMap::deleteAttributeDefinitionIds(const Collection& collection) {
    for (const auto& entry : collection.byId_) byId_.erase(entry.first);
}

DrawingStatus CollectionMap::dwgInFields(FilerReader& filer, ObjectVersion version) {
    clear();
    if (version < kFirstSdxVersion) return DrawingStatus::Ok;
    filer.readEach([&] {
        // Filled on its own first, a collection enters the map, with its ids, only when its read
        // gave `Ok`.
        Collection collection;
        if (collection.dwgInFields(filer, version) == DrawingStatus::Ok) addCollection(std::move(collection));
    });
    return filer.status();
}

void CollectionMap::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    if (version < kFirstSdxVersion) return;
    filer.writeEach(collections_, [&](const auto& entry) { entry.second.dwgOutFields(filer, version); });
}

}  // namespace qorv
