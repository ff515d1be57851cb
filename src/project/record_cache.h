#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>

#include "base/ref.h"
#include "base/scope.h"
#include "project/data_object.h"
#include "project/id_list.h"

namespace qorv {

/// What all record caches share; see `QorvSvDataObjectCacheT`.
class QorvSvObjectCache_Base : Pinned {
public:
    virtual ~QorvSvObjectCache_Base();

    const TableDefinition& table() const { return table_; }
    QorvSvProject* getOwner() const { return owner_; }
    std::size_t size() const { return entries_.size(); }
    bool isLocked() const { return lockCount_ > 0; }

    /// Makes `record` the object of `id`. False when the id is 0 or taken, or the record belongs to a cache.
    bool addObject(RecordId id, Ref<QorvSvDataObject> record);
    /// Drops the entry of the record's id, unless the cache is locked.
    void remove(const QorvSvDataObject* record);
    /// Drops an entry even while the cache is locked. False when there is none.
    bool removeId(RecordId id) { return static_cast<bool>(take(id)); }
    /// Drops all entries even while the cache is locked.
    void clear();
    /// Drops the clean records that nobody else holds, unless the cache is locked.
    void trimUnused() { trimTo(0); }

    /// The most recently used comes first.
    QorvSvIdList getCachedIds() const;
    /// Has every cached record read its row again, through `select` when one is given.
    void reloadAll(const SqlCommand* select = nullptr);

    /// Has every cached record fire `event`.
    void fireOnAll(RefreshEvent event);

    /// Without a connection of its own the cache uses its owner's.
    void setConnection(std::shared_ptr<SqlConnection> connection) { connection_ = std::move(connection); }
    const std::shared_ptr<SqlConnection>& getConnection() const { return connection_; }
    SqlCommand getInsertCommand() const { return commands().insert; }
    SqlCommand getSelectCommand() const { return commands().select; }
    SqlCommand getUpdateCommand() const { return commands().update; }
    SqlCommand getDeleteCommand() const { return commands().remove; }

protected:
    /// With a `capacity`, unused records leave an unlocked cache that has grown well beyond it. With 0 they stay until
    /// it is trimmed, as they must where a recomputation visits exactly the cached records.
    QorvSvObjectCache_Base(QorvSvProject* owner, const TableDefinition& table, std::size_t capacity);

    virtual Ref<QorvSvDataObject> createObject() = 0;

    QorvSvDataObject* find(RecordId id);
    Ref<QorvSvDataObject> findOrLoad(RecordId id);
    Ref<QorvSvDataObject> take(RecordId id);

private:
    friend class QorvSvObjectCacheLock;

    struct Entry {
        RecordId id;
        Ref<QorvSvDataObject> record;
    };

    SqlConnection* connectionInUse() const;
    const TableCommands& commands() const;
    void trimTo(std::size_t count);

    QorvSvProject* owner_;
    const TableDefinition& table_;
    std::size_t capacity_;
    std::size_t sizeAfterTrim_ = 0;
    std::list<Entry> entries_;  ///< The most recently used first.
    std::unordered_map<RecordId, std::list<Entry>::iterator> entryOfId_;
    std::shared_ptr<SqlConnection> connection_;
    unsigned lockCount_ = 0;
};

/// Hands out the one object in memory of each record of a table. A `Record` that needs more than its project to be
/// made has a subclass that overrides `createObject`.
template <class Record, const TableDefinition& Table>
class QorvSvDataObjectCacheT : public QorvSvObjectCache_Base {
public:
    using Reference = Ref<Record>;
    static constexpr const TableDefinition& kTable = Table;

    explicit QorvSvDataObjectCacheT(QorvSvProject* owner, std::size_t capacity = 0)
        : QorvSvObjectCache_Base(owner, Table, capacity) {}

    /// The cached record, else the one read from its row; null when there is no such row.
    Reference getObject(RecordId id) { return typed(findOrLoad(id).get()); }
    /// Never reads the database.
    Reference findCached(RecordId id) { return typed(find(id)); }
    /// `removeId` that hands the record back.
    Reference takeObject(RecordId id) { return typed(take(id).get()); }

protected:
    Ref<QorvSvDataObject> createObject() override {
        if constexpr (std::is_constructible_v<Record, QorvSvProject*>) return makeRef<Record>(getOwner());
        return nullptr;
    }

private:
    static Reference typed(QorvSvDataObject* record) { return Reference(static_cast<Record*>(record)); }
};

/// Keeps everything that a cache fetches until the outermost lock ends. That lock trims the cache at both ends, which
/// visits every entry: lock round a loop, not inside it.
class [[nodiscard]] QorvSvObjectCacheLock : Pinned {
public:
    /// Does nothing for a null cache. The outermost lock lends the cache `connection`, when one is given.
    explicit QorvSvObjectCacheLock(QorvSvObjectCache_Base* cache, std::shared_ptr<SqlConnection> connection = nullptr);
    ~QorvSvObjectCacheLock();

private:
    QorvSvObjectCache_Base* cache_;
    std::shared_ptr<SqlConnection> savedConnection_;
};

}  // namespace qorv
