/*
 * Holds, edits and files the values of a survey record. A map owns collections sorted by key, a
 * collection owns records in the order they were added, and both refer back to their owner, so a
 * record reaches its key and database through the chain. Reading a collection or a map empties it
 * first, then rebuilds it through the same `append` or `insert` that edits use, which keeps index
 * and order right either way. For versions before `kFirstSdxVersion` nothing is read from or
 * written to the filer.
 */
#include "surveytree/value_collections.h"

#include <algorithm>

#include "surveytree/schema.h"

namespace qorv {
namespace {

using Record = QorvDbSvCollectionDataRecord;
using Collection = QorvDbSvCollectionData;
using CollectionMap = QorvDbSvCollectionDataMap;

}  // namespace

// Counts in the database that the map has now, which may be null; `setDatabase` passes a later one
// on.
Record::QorvDbSvCollectionDataRecord(const Collection& owner, std::uint32_t id) : owner_(owner), id_(id) {
    countIn(owner.database());
}

const CollectionKey& Record::key() const {
    return owner_.key();
}

// The refusal is tested first, so a refused value never reaches the bucket.
bool Record::setAttribute(const QorvAttribute& attribute, const AttributeAccess& access) {
    return refusalOf(attribute).empty() && QorvAttributeBucket::setAttribute(attribute, access);
}

std::string Record::refusalOf(const QorvAttribute& attribute) const {
    return sdxValueRefusal(owner_.database(), attribute);
}

QorULongList Record::getExtendedAttributeIds() const {
    QorULongList ids = getAttributeIds();
    std::erase_if(ids, [](AttributeId id) { return !isUserAttribute(id); });
    return ids;
}

// Values come before the id, as `dwgOutFields` writes them. The id given at construction is
// replaced.
DrawingStatus Record::dwgInFields(FilerReader& filer, ObjectVersion version) {
    if (version < kFirstSdxVersion) return DrawingStatus::Ok;
    read(filer);
    id_ = filer.readUInt32();
    return filer.status();
}

void Record::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    if (version < kFirstSdxVersion) return;
    write(filer);
    filer.writeUInt32(id_);
}

Database* Collection::database() const {
    return owner_.database();
}

QorULongList Collection::getRecordIds() const {
    QorULongList ids;
    for (const auto& record : records_) ids.push_back(record->id());
    return ids;
}

Record* Collection::findRecord(std::uint32_t id) const {
    // Without an index there is at most one record of a single-record collection, or an empty
    // list, so the scan below is short.
    if (index_) {
        const auto entry = index_->find(id);
        return entry == index_->end() ? nullptr : entry->second;
    }
    const auto found = std::ranges::find(records_, id, &Record::id);
    return found == records_.end() ? nullptr : found->get();
}

Record* Collection::addRecord() {
    // A new list gives out 1, 2, 3; after 2 is removed the next is still 4. In a list that was
    // read, `nextId_` comes from the file and may name a record that exists.
    if (key_.isSingleRecord() ? !records_.empty() : findRecord(nextId_) != nullptr) return nullptr;
    return append(std::make_unique<Record>(*this, key_.isSingleRecord() ? nextId_ : nextId_++));
}

Record* Collection::append(std::unique_ptr<Record> record) {
    if (!key_.isSingleRecord()) {
        if (!index_) index_ = std::make_unique<std::unordered_map<std::uint32_t, Record*>>();
        // Must come before the move below empties `record`. The plain pointer stays good while the
        // vector grows, since only the owning pointers move.
        index_->emplace(record->id(), record.get());
    }
    return records_.emplace_back(std::move(record)).get();
}

bool Collection::removeRecord(std::uint32_t id) {
    // The index entry goes first, so that it never points to a destroyed record.
    if (index_) index_->erase(id);
    const auto found = std::ranges::find(records_, id, &Record::id);
    if (found == records_.end()) return false;
    records_.erase(found);
    return true;
}

void Collection::clear() {
    index_.reset();
    nextId_ = kFirstSdxRecord;
    records_.clear();
}

DrawingStatus Collection::dwgInFields(FilerReader& filer, ObjectVersion version) {
    clear();
    if (version < kFirstSdxVersion) return DrawingStatus::Ok;
    // The key must be known before any record is read, because `append` asks it whether to index.
    filer.fail(key_.dwgInFields(filer, version));
    nextId_ = filer.readUInt32();
    filer.readEach([&] {
        auto record = std::make_unique<Record>(*this, 0);
        // Appended only once read: the index needs the real id, not the 0 it was made with.
        if (record->dwgInFields(filer, version) == DrawingStatus::Ok) append(std::move(record));
    });
    return filer.status();
}

void Collection::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    if (version < kFirstSdxVersion) return;
    key_.dwgOutFields(filer, version);
    filer.writeUInt32(nextId_);
    filer.writeEach(records_, [&](const auto& record) { record->dwgOutFields(filer, version); });
}

// Recounts the records that exist; those made later take the database in their constructor.
void CollectionMap::setDatabase(Database* database) {
    database_ = database;
    for (const auto& collection : collections_) {
        for (const auto& record : collection->records()) record->countIn(database);
    }
}

Collection* CollectionMap::findCollection(const CollectionKey& key) const {
    const auto found = std::ranges::find(collections_, key, &Collection::key);
    return found == collections_.end() ? nullptr : found->get();
}

Collection& CollectionMap::getCollection(const CollectionKey& key) {
    Collection* existing = findCollection(key);
    // `addCollection` returns null only for a taken key, which the search has just ruled out.
    return existing ? *existing : *addCollection(key);
}

Collection* CollectionMap::addCollection(const CollectionKey& key) {
    return insert(std::make_unique<Collection>(*this, key));
}

Collection* CollectionMap::insert(std::unique_ptr<Collection> collection) {
    // The first place whose key is not less: with keys 1 and 3, a 2 goes before the 3. A duplicate
    // would stand exactly there, and the collection passed in is then dropped.
    const auto place = std::ranges::lower_bound(collections_, collection->key(), {}, &Collection::key);
    if (place != collections_.end() && (*place)->key() == collection->key()) return nullptr;
    return collections_.insert(place, std::move(collection))->get();
}

bool CollectionMap::deleteCollection(const CollectionKey& key) {
    const Collection* doomed = findCollection(key);
    // Compares addresses, so `key` may be the doomed collection's own, which dies during the
    // erase. A missing key gives null, which matches nothing.
    return std::erase_if(collections_, [&](const auto& collection) { return collection.get() == doomed; }) > 0;
}

DrawingStatus CollectionMap::dwgInFields(FilerReader& filer, ObjectVersion version) {
    clear();
    if (version < kFirstSdxVersion) return DrawingStatus::Ok;
    filer.readEach([&] {
        auto collection = std::make_unique<Collection>(*this);
        if (collection->dwgInFields(filer, version) == DrawingStatus::Ok) insert(std::move(collection));
    });
    return filer.status();
}

void CollectionMap::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    if (version < kFirstSdxVersion) return;
    filer.writeEach(collections_, [&](const auto& collection) { collection->dwgOutFields(filer, version); });
}

}  // namespace qorv
