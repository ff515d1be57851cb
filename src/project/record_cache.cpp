#include "project/record_cache.h"

#include <algorithm>

#include "project/project.h"
#include "project/storage_guard.h"
#include "storage/record_reading.h"

// A record's destructor may call back into its cache, so no record dies while the entries are being changed.

namespace qorv {

QorvSvObjectCache_Base::QorvSvObjectCache_Base(QorvSvProject* owner, const TableDefinition& table, std::size_t capacity)
    : owner_(owner), table_(table), capacity_(capacity) {}

QorvSvObjectCache_Base::~QorvSvObjectCache_Base() {
    clear();
}

QorvSvDataObject* QorvSvObjectCache_Base::find(RecordId id) {
    const auto found = entryOfId_.find(id);
    if (found == entryOfId_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->record.get();
}

Ref<QorvSvDataObject> QorvSvObjectCache_Base::findOrLoad(RecordId id) {
    if (QorvSvDataObject* cached = find(id)) {
        // A record read as stored, to be deleted, is read again for work that computes on it, and leaves the cache
        // when it no longer can be.
        if (!cached->isReadToDelete() || recordReading() == RecordReading::Deleting)
            return Ref<QorvSvDataObject>(cached);
        Ref<QorvSvDataObject> record(cached);
        if (succeeded(guardStorage([&] { return record->reload(); })) && !record->isReadToDelete()) return record;
        removeId(id);
        return nullptr;
    }
    if (id == 0 || !connectionInUse()) return nullptr;

    // The record enters before it loads, so that whatever its loading fetches finds it instead of loading it again.
    Ref<QorvSvDataObject> record = createObject();
    if (!addObject(id, record)) return nullptr;
    bool loaded = false;
    if (succeeded(guardStorage([&] { loaded = record->loadById(id, getSelectCommand()); })) && loaded) return record;
    removeId(id);
    return nullptr;
}

bool QorvSvObjectCache_Base::addObject(RecordId id, Ref<QorvSvDataObject> record) {
    if (id == 0 || !record || find(id) || record->getOwningCache()) return false;
    // Waiting until the size has doubled keeps the cost per record constant, however many are held elsewhere.
    if (capacity_ > 0 && size() >= 2 * std::max(capacity_, sizeAfterTrim_)) trimTo(capacity_);
    record->membership_.cache = this;
    entries_.push_front({id, std::move(record)});
    entryOfId_.emplace(id, entries_.begin());
    return true;
}

Ref<QorvSvDataObject> QorvSvObjectCache_Base::take(RecordId id) {
    const auto found = entryOfId_.find(id);
    if (found == entryOfId_.end()) return nullptr;
    Ref<QorvSvDataObject> record = std::move(found->second->record);
    record->membership_.cache = nullptr;
    entries_.erase(found->second);
    entryOfId_.erase(found);
    return record;
}

void QorvSvObjectCache_Base::remove(const QorvSvDataObject* record) {
    if (record && !isLocked()) removeId(record->getId());
}

void QorvSvObjectCache_Base::clear() {
    const std::list<Entry> dropped = std::exchange(entries_, {});
    entryOfId_.clear();
    sizeAfterTrim_ = 0;
    for (const Entry& entry : dropped) entry.record->membership_.cache = nullptr;
}

void QorvSvObjectCache_Base::trimTo(std::size_t count) {
    if (isLocked()) return;
    std::vector<Ref<QorvSvDataObject>> dropped;
    for (auto next = entries_.end(); next != entries_.begin() && size() > count;) {
        const Entry& entry = *std::prev(next);
        if (entry.record->refCount() == 1 && !entry.record->isDirty())
            dropped.push_back(take(entry.id));
        else
            --next;
    }
    sizeAfterTrim_ = size();
}

QorvSvIdList QorvSvObjectCache_Base::getCachedIds() const {
    QorvSvIdList ids;
    for (const Entry& entry : entries_) ids.add(entry.id);
    return ids;
}

void QorvSvObjectCache_Base::reloadAll(const SqlCommand* select) {
    // Loading one record may fetch or drop others.
    const std::vector<Entry> entries(entries_.begin(), entries_.end());
    for (const Entry& entry : entries)
        (void)guardStorage([&] { return entry.record->loadFromCommand(select ? *select : getSelectCommand()); });
}

void QorvSvObjectCache_Base::fireOnAll(RefreshEvent event) {
    // A listener may fetch or drop records.
    const std::vector<Entry> entries(entries_.begin(), entries_.end());
    for (const Entry& entry : entries) entry.record->fire(event);
}

SqlConnection* QorvSvObjectCache_Base::connectionInUse() const {
    return connection_ || !owner_ ? connection_.get() : owner_->getConnection().get();
}

const TableCommands& QorvSvObjectCache_Base::commands() const {
    SqlConnection* connection = connectionInUse();
    if (!connection) throw QorvMgdException(std::string(table_.name), "the database is closed");
    return connection->commands(table_);
}

QorvSvObjectCacheLock::QorvSvObjectCacheLock(QorvSvObjectCache_Base* cache, std::shared_ptr<SqlConnection> connection)
    : cache_(cache) {
    if (!cache_) return;
    savedConnection_ = cache_->getConnection();
    if (!cache_->isLocked() && connection) cache_->setConnection(std::move(connection));
    cache_->trimUnused();
    ++cache_->lockCount_;
}

QorvSvObjectCacheLock::~QorvSvObjectCacheLock() {
    if (!cache_ || --cache_->lockCount_ > 0) return;
    cache_->trimUnused();
    cache_->setConnection(std::move(savedConnection_));
}

}  // namespace qorv
