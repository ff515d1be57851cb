#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "app/status.h"
#include "base/files.h"
#include "catalog/memory_table.h"

namespace qorv {

/// The storage of a table.
class QorvSvMemoryDbSource {
public:
    virtual ~QorvSvMemoryDbSource() = default;

    /// Replaces the table's content. A failure leaves the table without columns and records.
    [[nodiscard]] virtual bool load(QorvSvMemoryDbTable& table) = 0;
    [[nodiscard]] virtual bool save(const QorvSvMemoryDbTable& table) = 0;
};

/// A source that keeps the table in one file.
class QorvSvMemoryDbFileSource : public QorvSvMemoryDbSource {
public:
    explicit QorvSvMemoryDbFileSource(Path path) : path_(std::move(path)) {}

protected:
    Path path_;
};

class QorvSvMemoryDbSourceTransactionRef;
class QorvSvMemoryDbTransactedSourceBridge;

/// What a transaction does when its last reference ends.
enum class PendingAction { Reload = -1, None = 0, Save = 1 };

/// The edits of a table between two writes of its source. Edits happen in place and no copy is taken: the end of the
/// transaction writes the whole table or, after a rollback, reads it again.
class QorvSvMemoryDbSourceTransaction {
public:
    QorvSvMemoryDbSourceTransaction(QorvSvMemoryDbTransactedSourceBridge& table,
                                    std::unique_ptr<QorvSvMemoryDbSource> source);

private:
    friend class QorvSvMemoryDbSourceTransactionRef;
    friend class QorvSvMemoryDbTransactedSourceBridge;

    void addRef();
    QorvSvStatus removeRef();
    QorvSvStatus finish();

    QorvSvMemoryDbTransactedSourceBridge* table_;  ///< Null once the table is gone.
    std::unique_ptr<QorvSvMemoryDbSource> source_;
    std::size_t references_ = 0;
    PendingAction action_ = PendingAction::None;
};

/// A table that is written back to its source at the end of every transaction.
class QorvSvMemoryDbTransactedSourceBridge : public QorvSvMemoryDbTable {
public:
    QorvSvMemoryDbTransactedSourceBridge() = default;
    QorvSvMemoryDbTransactedSourceBridge(const QorvSvMemoryDbTransactedSourceBridge&) = delete;
    QorvSvMemoryDbTransactedSourceBridge& operator=(const QorvSvMemoryDbTransactedSourceBridge&) = delete;
    /// An open transaction then ends without writing.
    ~QorvSvMemoryDbTransactedSourceBridge() override;

    bool hasTransaction() const { return transaction_ != nullptr; }
    std::size_t refCount() const { return transaction_ ? transaction_->references_ : 0; }
    PendingAction state() const { return transaction_ ? transaction_->action_ : PendingAction::None; }
    /// How the last transaction ended.
    QorvSvStatus getLastStatus() const { return lastStatus_; }

protected:
    /// Called for the first reference. Null when the source cannot be written.
    virtual std::unique_ptr<QorvSvMemoryDbSourceTransaction> createTransaction() = 0;

private:
    friend class QorvSvMemoryDbSourceTransaction;
    friend class QorvSvMemoryDbSourceTransactionRef;

    std::shared_ptr<QorvSvMemoryDbSourceTransaction> transaction_;
    QorvSvStatus lastStatus_ = QorvSvStatus::Ok;
};

/// Scope of one edit. The first reference on a table opens its transaction, nested ones join it, and the last one to
/// end writes the table, changed or not. Hold one round a batch of edits to have the file written once.
class QorvSvMemoryDbSourceTransactionRef {
public:
    explicit QorvSvMemoryDbSourceTransactionRef(QorvSvMemoryDbTransactedSourceBridge& table);
    QorvSvMemoryDbSourceTransactionRef(const QorvSvMemoryDbSourceTransactionRef&) = delete;
    QorvSvMemoryDbSourceTransactionRef& operator=(const QorvSvMemoryDbSourceTransactionRef&) = delete;
    /// Releases; the outcome is left in the table's `getLastStatus`.
    ~QorvSvMemoryDbSourceTransactionRef();

    /// False when the table refused a transaction, so that nothing would be saved.
    explicit operator bool() const { return transaction_ != nullptr; }

    /// Ends the reference now, with the outcome of the write or reload if it was the last one.
    QorvSvStatus release();
    /// Has the whole transaction end by reading the table again. False without a transaction.
    bool rollback();

    std::size_t refCount() const { return transaction_ ? transaction_->references_ : 0; }
    PendingAction state() const { return transaction_ ? transaction_->action_ : PendingAction::None; }

private:
    std::shared_ptr<QorvSvMemoryDbSourceTransaction> transaction_;
};

}  // namespace qorv
