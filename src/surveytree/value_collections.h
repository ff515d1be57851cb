#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/scope.h"
#include "engineering/attribute_bin.h"
#include "surveytree/collection_key.h"

// The values of one survey record. A project may hold a million of these, so they are kept small.

namespace qorv {

class QorvDbSvCollectionData;
class QorvDbSvCollectionDataMap;

/// The id of the one record of a single-record collection, and of the first of a list.
inline constexpr std::uint32_t kFirstSdxRecord = 1;

/// One row of values in a collection.
class QorvDbSvCollectionDataRecord : public QorvAttributeBucket {
public:
    QorvDbSvCollectionDataRecord(const QorvDbSvCollectionData& owner, std::uint32_t id);

    const CollectionKey& key() const;
    std::uint32_t id() const { return id_; }
    /// Refuses a value that the type of its property does not hold, as every writer of a value does: a latitude
    /// beyond a pole, a length beyond the coordinate domain. `refusalOf` says why.
    bool setAttribute(const QorvAttribute& attribute, const AttributeAccess& access = {}) override;
    /// Why `attribute` may not be stored here; empty when it may.
    std::string refusalOf(const QorvAttribute& attribute) const;

    /// The ids of the extended properties that have a value here.
    QorULongList getExtendedAttributeIds() const;

    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version);
    void dwgOutFields(FilerWriter& filer, ObjectVersion version) const;

private:
    const QorvDbSvCollectionData& owner_;
    std::uint32_t id_;
};

/// The records of one collection, in the order they were added. A list never gives an id out twice.
class QorvDbSvCollectionData : Pinned {
public:
    using Record = QorvDbSvCollectionDataRecord;

    explicit QorvDbSvCollectionData(const QorvDbSvCollectionDataMap& owner, CollectionKey key = {})
        : owner_(owner), key_(std::move(key)) {}

    const CollectionKey& key() const { return key_; }
    Database* database() const;
    std::span<const std::unique_ptr<Record>> records() const { return records_; }
    QorULongList getRecordIds() const;
    Record* findRecord(std::uint32_t id) const;

    /// Null when a single-record collection has its record, or the next id is taken.
    Record* addRecord();
    bool removeRecord(std::uint32_t id);
    void clear();

    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version);
    void dwgOutFields(FilerWriter& filer, ObjectVersion version) const;

private:
    Record* append(std::unique_ptr<Record> record);

    const QorvDbSvCollectionDataMap& owner_;
    CollectionKey key_;
    std::uint32_t nextId_ = kFirstSdxRecord;
    std::vector<std::unique_ptr<Record>> records_;
    /// Only lists have one.
    std::unique_ptr<std::unordered_map<std::uint32_t, Record*>> index_;
};

/// The collections of one survey record, in key order.
class QorvDbSvCollectionDataMap : Pinned {
public:
    using Collection = QorvDbSvCollectionData;

    /// The drawing in whose attribute use counts the values count, or null.
    Database* database() const { return database_; }
    void setDatabase(Database* database);

    std::span<const std::unique_ptr<Collection>> collections() const { return collections_; }
    Collection* findCollection(const CollectionKey& key) const;
    /// Makes the collection when it is missing.
    Collection& getCollection(const CollectionKey& key);
    /// Null when the key is taken.
    Collection* addCollection(const CollectionKey& key);
    bool deleteCollection(const CollectionKey& key);
    void clear() { collections_.clear(); }

    /// Of two collections with one key, the first is kept.
    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version);
    void dwgOutFields(FilerWriter& filer, ObjectVersion version) const;

private:
    Collection* insert(std::unique_ptr<Collection> collection);

    Database* database_ = nullptr;
    std::vector<std::unique_ptr<Collection>> collections_;
};

}  // namespace qorv
