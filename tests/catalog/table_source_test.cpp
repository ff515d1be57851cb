/*
 * Checks when a table's transaction reads or writes its source, using a source that only notes its
 * calls in a Journal and answers as told. The table makes one transaction, references share it,
 * and the end of the last reference saves or, after a rollback, loads.
 */
#include "catalog/table_source.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

using TransactionRef = QorvSvMemoryDbSourceTransactionRef;

/// Writes down what is asked of it.
struct Journal {
    std::string calls;
    bool works = true;
};

class JournalSource : public QorvSvMemoryDbSource {
public:
    explicit JournalSource(Journal& journal) : journal_(journal) {}
    bool load(QorvSvMemoryDbTable&) override { return note("load;"); }
    bool save(const QorvSvMemoryDbTable&) override { return note("save;"); }

private:
    bool note(std::string_view call) {
        journal_.calls += call;
        return journal_.works;
    }
    Journal& journal_;
};

class JournalTable : public QorvSvMemoryDbTransactedSourceBridge {
public:
    explicit JournalTable(Journal& journal) : journal_(journal) {}

private:
    std::unique_ptr<QorvSvMemoryDbSourceTransaction> createTransaction() override {
        return std::make_unique<QorvSvMemoryDbSourceTransaction>(*this, std::make_unique<JournalSource>(journal_));
    }
    Journal& journal_;
};

TEST(TableTransaction, NestedReferencesSaveOnceAndARollbackSticks) {
    Journal journal;
    JournalTable table(journal);
    {
        const TransactionRef outer(table);
        // This reference ends while outer still holds the transaction, so it has nothing to write;
        // outer saves as it leaves the block.
        EXPECT_EQ(TransactionRef(table).release(), QorvSvStatus::Ok);
        EXPECT_EQ(journal.calls, "");
    }
    {
        const TransactionRef outer(table);
        // The rollback counts for the whole transaction: later joins it, and the end loads instead
        // of saving.
        TransactionRef(table).rollback();
        const TransactionRef later(table);
    }
    EXPECT_EQ(journal.calls, "save;load;");
    EXPECT_FALSE(table.hasTransaction());
}

TEST(TableTransaction, ReportsAFailedEnd) {
    Journal journal{.calls = "", .works = false};
    JournalTable table(journal);
    EXPECT_EQ(TransactionRef(table).release(), QorvSvStatus::FileWriteFailed);
    TransactionRef(table).rollback();
    // The failed load shows only here, since rollback() is followed by no release() that would
    // return it.
    EXPECT_EQ(table.getLastStatus(), QorvSvStatus::FileReadFailed);
    EXPECT_EQ(journal.calls, "save;load;");
}

TEST(TableTransaction, OutlivesItsTableWithoutWriting) {
    Journal journal;
    auto table = std::make_unique<JournalTable>(journal);
    // The reference stays usable after its table is gone, and has nothing left to save to.
    TransactionRef reference(*table);
    table.reset();
    EXPECT_EQ(reference.release(), QorvSvStatus::Ok);
    EXPECT_EQ(journal.calls, "");
}

}  // namespace
}  // namespace qorv
