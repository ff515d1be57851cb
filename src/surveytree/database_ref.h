#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "app/status.h"
#include "base/scope.h"
#include "project/status_or.h"

namespace qorv {

class Database;
class QorvSvProject;
class QorvSvSdxDatabaseRefTracker;
class SideDatabase;

enum class SdxTransactionState : std::int32_t {
    /// The edits will be dropped when the last transaction ends.
    Aborted = -1,
    None = 0,
    Open = 1,
};

/// A scoped handle on a project's side database, which it opens when it is closed. It does not keep it open. A handle
/// made without a project, or one that outlives its project, answers `SdxMissing`, false and null.
class QorvSvSdxDatabaseRef {
public:
    explicit QorvSvSdxDatabaseRef(QorvSvProject* project);
    QorvSvSdxDatabaseRef(const QorvSvSdxDatabaseRef& other) { attach(other.tracker_); }
    QorvSvSdxDatabaseRef& operator=(const QorvSvSdxDatabaseRef&) = delete;
    /// Ends the handle's transaction, if it has one.
    virtual ~QorvSvSdxDatabaseRef() { detach(); }

    /// Does nothing for a handle that has a tracker.
    void attach(QorvSvSdxDatabaseRefTracker* tracker);
    void detach();

    QorvSvProject* project() const;
    /// The side database is open.
    bool isUsable() const;
    bool isReadOnly() const;
    virtual QorvSvStatus status() const;
    SdxTransactionState transactionState() const;
    std::size_t transactionCount() const;

    /// Both open the side database when it is closed.
    StatusOr<Database*> getSideDatabase() const;
    Database* sideDatabase() const { return getSideDatabase().value; }

    QorvSvStatus save() const;
    /// Drops all unsaved edits, other callers' too.
    QorvSvStatus reload() const;

protected:
    QorvSvSdxDatabaseRefTracker* tracker() const { return tracker_; }

private:
    friend class QorvSvSdxDatabaseRefTracker;

    /// The side database is about to close: let go of what is open.
    virtual void onSideDatabaseClosing() {}

    QorvSvSdxDatabaseRefTracker* tracker_ = nullptr;
};

/// Edits of the side database that are saved together: it begins when it is made and ends, at the latest, when it goes.
/// Transactions join rather than nest. The last one to end rewrites the whole file, so hold one around a loop; when any
/// of them was aborted the file is read again instead.
class QorvSvSdxTransactionRef : public QorvSvSdxDatabaseRef, Pinned {
public:
    explicit QorvSvSdxTransactionRef(QorvSvProject* project);

    /// Edits made now can be saved.
    bool isValid() const;
    /// That of the last begin, end or abort; `SdxNotWritable` for a read-only side database and without a project.
    QorvSvStatus status() const override { return status_; }

    QorvSvStatus begin();
    /// `SdxUnavailable` when the edits could not be saved.
    QorvSvStatus end();
    QorvSvStatus abort();

private:
    using Step = QorvSvStatus (QorvSvSdxDatabaseRefTracker::*)(QorvSvSdxDatabaseRef&);
    QorvSvStatus take(Step step);

    QorvSvStatus status_ = QorvSvStatus::SdxNotWritable;
};

/// Knows the handles and the transactions on one project's side database.
class QorvSvSdxDatabaseRefTracker : Pinned {
public:
    explicit QorvSvSdxDatabaseRefTracker(SideDatabase& side) : side_(side) {}
    ~QorvSvSdxDatabaseRefTracker() { detachAll(); }

    SideDatabase& side() const { return side_; }
    std::size_t refCount() const { return refs_.size(); }
    SdxTransactionState transactionState() const { return state_; }
    std::size_t transactionCount() const { return transactions_.size(); }

    /// Opens the side database when it is closed. The first handle also refreshes a read-only one whose file has
    /// changed. False only for a handle that is registered already.
    bool registerRef(QorvSvSdxDatabaseRef& ref);
    bool unregisterRef(QorvSvSdxDatabaseRef& ref);
    /// Makes every handle let go of the objects it holds open.
    void resetAll();
    /// Cuts every handle loose, saving nothing.
    void detachAll();

    QorvSvStatus beginTransaction(QorvSvSdxDatabaseRef& ref);
    QorvSvStatus endTransaction(QorvSvSdxDatabaseRef& ref);
    QorvSvStatus abortTransaction(QorvSvSdxDatabaseRef& ref);

    QorvSvStatus save();
    QorvSvStatus reload();

private:
    QorvSvStatus writeStatus() const;

    SideDatabase& side_;
    std::unordered_set<QorvSvSdxDatabaseRef*> refs_;
    std::unordered_set<QorvSvSdxDatabaseRef*> transactions_;
    SdxTransactionState state_ = SdxTransactionState::None;
};

}  // namespace qorv
