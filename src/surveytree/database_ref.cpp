/*
 * Connects handles to a project's side database through a shared tracker, which counts open
 * transactions and decides when edits are saved or dropped. A handle registers on attach, which
 * also tries to open the database, and answers SdxMissing from its queries while it has no
 * tracker. Transactions of several handles form one unit: the file is saved, or reloaded after an
 * abort, when the last of them ends.
 */
#include "surveytree/database_ref.h"

#include <utility>

#include "project/project.h"
#include "project/side_database.h"

namespace qorv {
namespace {

using Tracker = QorvSvSdxDatabaseRefTracker;

}  // namespace

QorvSvSdxDatabaseRef::QorvSvSdxDatabaseRef(QorvSvProject* project) {
    if (project) attach(&project->side().tracker());
}

void QorvSvSdxDatabaseRef::attach(Tracker* tracker) {
    // A handle that already has a tracker keeps it; moving to another needs detach first.
    if (!tracker_ && tracker && tracker->registerRef(*this)) tracker_ = tracker;
}

void QorvSvSdxDatabaseRef::detach() {
    // The pointer is cleared before unregisterRef runs, which may save or reload, so a nested
    // detach finds nothing left to do.
    if (tracker_) std::exchange(tracker_, nullptr)->unregisterRef(*this);
}

QorvSvProject* QorvSvSdxDatabaseRef::project() const {
    return tracker_ ? &tracker_->side().project() : nullptr;
}

bool QorvSvSdxDatabaseRef::isUsable() const {
    return tracker_ && succeeded(tracker_->side().status());
}

bool QorvSvSdxDatabaseRef::isReadOnly() const {
    return tracker_ && tracker_->side().isReadOnly();
}

QorvSvStatus QorvSvSdxDatabaseRef::status() const {
    return tracker_ ? tracker_->side().status() : QorvSvStatus::SdxMissing;
}

SdxTransactionState QorvSvSdxDatabaseRef::transactionState() const {
    return tracker_ ? tracker_->transactionState() : SdxTransactionState::None;
}

std::size_t QorvSvSdxDatabaseRef::transactionCount() const {
    return tracker_ ? tracker_->transactionCount() : 0;
}

StatusOr<Database*> QorvSvSdxDatabaseRef::getSideDatabase() const {
    return tracker_ ? project()->getSdxDatabase() : QorvSvStatus::SdxMissing;
}

QorvSvStatus QorvSvSdxDatabaseRef::save() const {
    return tracker_ ? tracker_->save() : QorvSvStatus::SdxMissing;
}

QorvSvStatus QorvSvSdxDatabaseRef::reload() const {
    return tracker_ ? tracker_->reload() : QorvSvStatus::SdxMissing;
}

QorvSvSdxTransactionRef::QorvSvSdxTransactionRef(QorvSvProject* project) : QorvSvSdxDatabaseRef(project) {
    status_ = begin();
}

bool QorvSvSdxTransactionRef::isValid() const {
    // The state is shared, so an abort by one handle makes the others invalid too, until the last
    // transaction ends.
    return isUsable() && !isReadOnly() && transactionState() != SdxTransactionState::Aborted;
}

QorvSvStatus QorvSvSdxTransactionRef::begin() {
    return take(&Tracker::beginTransaction);
}

QorvSvStatus QorvSvSdxTransactionRef::end() {
    return take(&Tracker::endTransaction);
}

QorvSvStatus QorvSvSdxTransactionRef::abort() {
    return take(&Tracker::abortTransaction);
}

QorvSvStatus QorvSvSdxTransactionRef::take(Step step) {
    // Without a tracker no step is taken, and the status of the last one is returned again.
    if (tracker()) status_ = (tracker()->*step)(*this);
    return status_;
}

// A changed read-only file is closed, to be opened afresh, only while no handle is registered;
// later handles join the database as it is.
bool Tracker::registerRef(QorvSvSdxDatabaseRef& ref) {
    // A failure of either step shows in the handle's status.
    if (refs_.empty() && side_.isReadOnly() && side_.hasFileChanged()) static_cast<void>(side_.close());
    static_cast<void>(side_.open());
    return refs_.insert(&ref).second;
}

bool Tracker::unregisterRef(QorvSvSdxDatabaseRef& ref) {
    // Left in the set, the handle would keep every later transaction from being the last, and so from saving.
    if (transactions_.contains(&ref)) static_cast<void>(endTransaction(ref));
    return refs_.erase(&ref) > 0;
}

void Tracker::resetAll() {
    for (QorvSvSdxDatabaseRef* ref : refs_) ref->onSideDatabaseClosing();
}

void Tracker::detachAll() {
    // The handles are told first, while they can still reach the tracker.
    resetAll();
    // Cleared directly, because detach would erase from refs_ during this loop and end open
    // transactions, which could save.
    for (QorvSvSdxDatabaseRef* ref : refs_) ref->tracker_ = nullptr;
    refs_.clear();
    transactions_.clear();
}

QorvSvStatus Tracker::writeStatus() const {
    return side_.isReadOnly() ? QorvSvStatus::SdxNotWritable : side_.status();
}

QorvSvStatus Tracker::beginTransaction(QorvSvSdxDatabaseRef& ref) {
    if (const QorvSvStatus status = writeStatus(); failed(status)) return status;
    // A handle holds at most one transaction, so a second begin is refused.
    if (!transactions_.insert(&ref).second) return QorvSvStatus::SdxNotWritable;
    // An aborted state is kept, so a transaction that joins after an abort is dropped with the
    // rest.
    if (state_ == SdxTransactionState::None) state_ = SdxTransactionState::Open;
    return QorvSvStatus::Ok;
}

QorvSvStatus Tracker::endTransaction(QorvSvSdxDatabaseRef& ref) {
    // Two handles begin and the first aborts: one transaction remains, so nothing is saved or
    // reloaded yet. When the second ends, the set is empty and the state is Aborted, so reload
    // drops the edits of both.
    const bool wasLast = transactions_.erase(&ref) > 0 && transactions_.empty();
    const bool aborted = wasLast && std::exchange(state_, SdxTransactionState::None) == SdxTransactionState::Aborted;
    // Checked only after the bookkeeping, so a database that can't be written still lets its
    // transactions end.
    if (const QorvSvStatus status = writeStatus(); failed(status) || !wasLast) return status;
    return aborted ? reload() : save();
}

QorvSvStatus Tracker::abortTransaction(QorvSvSdxDatabaseRef& ref) {
    // A handle without a transaction can't abort those of others.
    if (transactions_.contains(&ref)) state_ = SdxTransactionState::Aborted;
    return endTransaction(ref);
}

QorvSvStatus Tracker::save() {
    return failed(side_.status()) ? side_.status() : side_.save();
}

QorvSvStatus Tracker::reload() {
    if (failed(side_.status())) return side_.status();
    // Without its hooks the side database stays open with the edits in it, which must not pass for a reload.
    if (const QorvSvStatus status = side_.close(); failed(status)) return status;
    return side_.open();
}

}  // namespace qorv
