#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/scope.h"
#include "storage/command.h"
#include "storage/schema.h"

namespace qorv {

/// Starts the database engine; false when it cannot run. It is never stopped, since other libraries use it too.
bool startDataAccess();

/// The four commands on the rows of one table. `insert` and `update` take a mapped row through `SqlCommand::write`;
/// `select` and `remove` take the record id.
struct TableCommands {
    SqlCommand insert;
    SqlCommand select;
    SqlCommand update;
    SqlCommand remove;
};

class SqlConnection;
class WrittenValueCheck;

/// Told how the transactions of a connection begin and end, for a file that keeps step with the database although it
/// cannot share its transactions. `depth` is the number of transactions that are open besides the one concerned.
class TransactionWatcher {
public:
    /// Before a transaction begins. Outside any transaction (`depth` 0) it may write to the connection, which commits
    /// at once; it may throw, and then no transaction begins.
    virtual void beginning(SqlConnection& connection, std::size_t depth) = 0;
    /// Before the outermost transaction commits: what it writes to the connection is part of that commit. It may throw,
    /// and then the transaction stays open, for its guard to roll back.
    virtual void committing(SqlConnection& connection) = 0;
    /// After a transaction was rolled back, also by closing the connection.
    virtual void rolledBack(std::size_t depth) noexcept = 0;

protected:
    virtual ~TransactionWatcher() = default;
};

/// An open database file and the commands prepared on it. All failures throw `QorvMgdException`.
class SqlConnection : Pinned {
public:
    enum class Access { ReadOnly, ReadWrite };

    /// Opens an existing file. A file whose mode bits allow no writing is opened read-only whatever `access` says.
    SqlConnection(const std::filesystem::path& file, Access access);
    ~SqlConnection();

    /// Rolls back what is not committed. Commands that outlive this throw when run.
    void close();
    bool isWritable() const { return writable_; }

    /// The command for one statement. It is compiled on the first run and kept for the next request of the same text,
    /// so values belong in `?` parameters, not in the text.
    SqlCommand prepare(std::string_view sql);
    /// `prepare` for a statement that writes to `table` only values that it binds by the names of their columns, each
    /// id of a list (`std::span<const RecordId>`) the value of a row of its own: each is held to its column's domain
    /// as it is bound, and the rows are not looked at again as they are written. A value that SQL computes from a bound
    /// one, such as a place counted on from a bound first place, is the caller's to keep within the domain.
    SqlCommand prepareBound(std::string_view sql, const TableDefinition& table) { return prepareWrite(sql, &table); }
    /// The commands of a table, over the columns that it really has.
    const TableCommands& commands(const TableDefinition& table);
    /// Runs any number of statements without parameters; the way to change the layout of tables. What it writes to the
    /// rows is not held to their domains, as another program's writes are not.
    void executeScript(const std::string& sql);

    bool tableExists(std::string_view table);
    std::vector<std::string> columnNames(std::string_view table);

    /// Has `watcher` told the id of each row that this connection inserts into `table` or updates there. It must not
    /// use the connection. There is one watcher at most; an empty one ends the watch.
    void watchWrites(const TableDefinition& table, std::function<void(RecordId)> watcher);
    /// Grows with every rollback that may have undone a change to the watched table.
    unsigned rollbackCount() const { return rollbackCount_; }

    bool inTransaction() const { return !transactions_.empty(); }
    /// How many written rows the check of values has looked at as they were written: the rows of a statement whose
    /// values were checked as they were bound are not among them. 0 for a connection that only reads.
    std::uint64_t rowsCheckedAsWritten() const;
    /// Has `settle` told, once, how the work that is open now ends: with true after the outermost transaction was
    /// committed, with false after it was rolled back or the connection closed first. Without an open transaction
    /// that is at once, with true. It may query the connection, and must not throw.
    void whenSettled(std::function<void(SqlConnection&, bool committed)> settle);
    /// Has `watcher`, which must outlive the watch, told of every transaction. There is one at most; null ends it.
    void watchTransactions(TransactionWatcher* watcher) { transactionWatcher_ = watcher; }

private:
    friend class SqlBatchUpdate;
    friend class SqlTransaction;
    friend class StatementPool;

    /// The engine's handle, provided that statements may run.
    sqlite3* handle() const;
    /// How long a statement waits for another program to finish with the file.
    int busyTimeoutMs() const;
    void begin();
    void commit();
    void rollBack() noexcept;
    void settle(bool committed) noexcept;
    /// After the layout of the tables may have changed.
    void learnLayout();
    /// `prepare` for a statement that writes to `boundTable`, when not null, only values that it binds by the names of
    /// their columns.
    SqlCommand prepareWrite(std::string_view sql, const TableDefinition* boundTable);
    TableCommands prepareTableCommands(const TableDefinition& table);

    sqlite3* handle_ = nullptr;
    /// The database file, whose folder's sync makes a commit lasting.
    std::filesystem::path file_;
    bool writable_ = false;
    /// How long the statement that runs now may wait for another program; the engine's busy handler reads it.
    int waitMs_ = 0;
    /// For each open transaction, `watchedChanges_` at its start.
    std::vector<std::uint64_t> transactions_;
    std::uint64_t watchedChanges_ = 0;
    unsigned rollbackCount_ = 0;
    std::unordered_map<std::string_view, std::shared_ptr<StatementPool>> pools_;
    std::unordered_map<const TableDefinition*, TableCommands> tableCommands_;
    std::string_view watchedTable_;
    std::function<void(RecordId)> watcher_;
    std::vector<std::function<void(SqlConnection&, bool)>> settlers_;
    TransactionWatcher* transactionWatcher_ = nullptr;
    /// Refuses a row written with a value outside its column's domain.
    std::unique_ptr<WrittenValueCheck> writeCheck_;
};

/// All or nothing: whatever is not committed when the guard ends is rolled back. Guards nest; an inner one is a
/// savepoint, whose rollback leaves the outer work intact. They must end in the reverse order of their making.
class [[nodiscard]] SqlTransaction : Pinned {
public:
    explicit SqlTransaction(std::shared_ptr<SqlConnection> connection);
    ~SqlTransaction();

    void commit();

private:
    std::shared_ptr<SqlConnection> connection_;
};

}  // namespace qorv
