/*
 * Counts the references to a table's open transaction and, when the last one ends, saves the table
 * or loads it again. The table and the references share the transaction, whose pointer back to the
 * table is cleared if the table goes first.
 */
#include "catalog/table_source.h"

#include <utility>

namespace qorv {

QorvSvMemoryDbSourceTransaction::QorvSvMemoryDbSourceTransaction(QorvSvMemoryDbTransactedSourceBridge& table,
                                                                 std::unique_ptr<QorvSvMemoryDbSource> source)
    : table_(&table), source_(std::move(source)) {}

void QorvSvMemoryDbSourceTransaction::addRef() {
    ++references_;
    // A nested reference leaves an earlier rollback in force.
    if (action_ == PendingAction::None) action_ = PendingAction::Save;
}

QorvSvStatus QorvSvMemoryDbSourceTransaction::removeRef() {
    if (--references_ > 0 || !table_) return QorvSvStatus::Ok;
    // Detached before finish, so the table no longer counts as being in a transaction while it is
    // written or read.
    table_->transaction_.reset();  // the ending reference keeps this object alive
    table_->lastStatus_ = finish();
    return table_->lastStatus_;
}

QorvSvStatus QorvSvMemoryDbSourceTransaction::finish() {
    if (action_ == PendingAction::Reload)
        return source_->load(*table_) ? QorvSvStatus::Ok : QorvSvStatus::FileReadFailed;
    return source_->save(*table_) ? QorvSvStatus::Ok : QorvSvStatus::FileWriteFailed;
}

QorvSvMemoryDbTransactedSourceBridge::~QorvSvMemoryDbTransactedSourceBridge() {
    // References may outlive the table; with a null table_ their end writes nothing.
    if (transaction_) transaction_->table_ = nullptr;
}

QorvSvMemoryDbSourceTransactionRef::QorvSvMemoryDbSourceTransactionRef(QorvSvMemoryDbTransactedSourceBridge& table) {
    if (!table.transaction_) table.transaction_ = table.createTransaction();
    transaction_ = table.transaction_;
    if (transaction_) transaction_->addRef();
}

QorvSvMemoryDbSourceTransactionRef::~QorvSvMemoryDbSourceTransactionRef() {
    static_cast<void>(release());
}

QorvSvStatus QorvSvMemoryDbSourceTransactionRef::release() {
    // Emptying the member first makes a second release, or the destructor after one, do nothing.
    const auto transaction = std::exchange(transaction_, nullptr);
    return transaction ? transaction->removeRef() : QorvSvStatus::Ok;
}

bool QorvSvMemoryDbSourceTransactionRef::rollback() {
    if (transaction_) transaction_->action_ = PendingAction::Reload;
    return transaction_ != nullptr;
}

}  // namespace qorv
