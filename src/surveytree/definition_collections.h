#pragma once

#include <functional>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "surveytree/attribute_definition.h"

namespace qorv {

using QorvSvAttributeDefinitionIdMap = std::unordered_map<AttributeId, QorvDbSvAttributeDefinition*>;
using QorvSvAttributeDefinitionStringMap = std::map<std::string, QorvDbSvAttributeDefinition*, std::less<>>;

/// The definitions of one key, in the order they were added. They keep their addresses until they are deleted.
class QorvDbSvNamedAttributeCollection {
public:
    using Definition = QorvDbSvAttributeDefinition;

    explicit QorvDbSvNamedAttributeCollection(CollectionKey key = {}) : key_(std::move(key)) {}
    /// Copying follows `copyFrom`.
    QorvDbSvNamedAttributeCollection(const QorvDbSvNamedAttributeCollection& other) { copyFrom(other); }
    QorvDbSvNamedAttributeCollection& operator=(const QorvDbSvNamedAttributeCollection& other);
    QorvDbSvNamedAttributeCollection(QorvDbSvNamedAttributeCollection&&) = default;

    const CollectionKey& key() const { return key_; }
    const std::list<Definition>& definitions() const { return definitions_; }
    /// The key's name when there is no display name.
    const std::string& getDisplayName() const { return displayName_.empty() ? key_.name() : displayName_; }
    void setDisplayName(std::string text) { displayName_ = std::move(text); }

    /// Deletes the definitions.
    void clear();
    /// Takes the key and the definitions, but not the display name.
    void copyFrom(const QorvDbSvNamedAttributeCollection& other);
    /// Deletes the definitions as well.
    void setKey(CollectionKey key);

    const Definition* findAttributeDefinition(AttributeId id) const;
    /// Of several with that name, the first.
    const Definition* findAttributeDefinition(std::string_view xmlName) const;
    /// The stored definition; null when the collection already has its attribute id.
    Definition* addAttributeDefinition(Definition definition);
    bool deleteAttributeDefinition(AttributeId id);

    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version);
    void dwgOutFields(FilerWriter& filer, ObjectVersion version) const;

private:
    friend class QorvDbSvNamedAttributeCollectionMap;

    CollectionKey key_;
    std::string displayName_;
    std::list<Definition> definitions_;
    QorvSvAttributeDefinitionIdMap byId_;
    QorvSvAttributeDefinitionStringMap byName_;
};

/// All collections of a schema in key order, with one index of their definitions. A collection that loses its last
/// definition stays.
class QorvDbSvNamedAttributeCollectionMap {
public:
    using Collection = QorvDbSvNamedAttributeCollection;
    using Definition = QorvDbSvAttributeDefinition;

    QorvDbSvNamedAttributeCollectionMap() = default;
    QorvDbSvNamedAttributeCollectionMap(const QorvDbSvNamedAttributeCollectionMap&) = delete;
    QorvDbSvNamedAttributeCollectionMap& operator=(const QorvDbSvNamedAttributeCollectionMap&) = delete;

    const std::map<CollectionKey, Collection>& collections() const { return collections_; }
    void clear();

    /// Both give null for a key that is not valid.
    const Collection* findCollection(const CollectionKey& key) const;
    Collection* findOrCreateCollection(const CollectionKey& key);
    /// False when the key is taken.
    bool addCollection(Collection collection);
    bool deleteCollection(const CollectionKey& key);

    const Definition* findAttributeDefinition(AttributeId id) const;
    Definition* findAttributeDefinition(AttributeId id);
    const Definition* findAttributeDefinition(const CollectionKey& key, std::string_view xmlName) const;
    /// Adds it to the collection of its own key, made when missing. False when that one already has its id.
    bool addAttributeDefinition(Definition definition);
    bool deleteAttributeDefinition(const Definition& definition);

    /// Of two collections with one key, or two definitions with one id in a collection, the first is kept.
    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version);
    void dwgOutFields(FilerWriter& filer, ObjectVersion version) const;

private:
    void addAttributeDefinitionIds(const Collection& collection);
    void deleteAttributeDefinitionIds(const Collection& collection);

    std::map<CollectionKey, Collection> collections_;
    QorvSvAttributeDefinitionIdMap byId_;
};

}  // namespace qorv
