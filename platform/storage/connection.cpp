#include "storage/connection.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include "base/files.h"
#include "base/open_folder.h"
#include "base/text.h"
#include "storage/disk_reads.h"
#include "storage/error.h"
#include "storage/lock_wait.h"
#include "storage/statement_pool.h"
#include "storage/written_values.h"

namespace qorv {
namespace {

/// How long a statement waits for another program to finish with the file.
constexpr int kBusyTimeoutMs = 5000;
/// A commit waits longer for the readers to leave, since giving up loses the work.
constexpr int kCommitTimeoutMs = 60'000;
/// A reader is kept out only while a writer commits, and that writer may be waiting for another program's reader
/// itself: it outwaits the commit, so that it never gives up on a writer that would succeed.
constexpr int kReaderTimeoutMs = kCommitTimeoutMs + kBusyTimeoutMs;
/// Beyond this many SQL texts, those that nobody holds a command for are dropped.
constexpr std::size_t kMaxPreparedTexts = 1024;

/// Why `file` could not be opened for writing: the disk's failure is told as that of a read.
QorvMgdSQLiteException refusedWriteOpen(const std::filesystem::path& file, int error) {
    const std::error_code cause(error, std::generic_category());
    if (cause == std::errc::io_error)
        return QorvMgdSQLiteException(file.string(), describeReadFailure({file, cause}), SqlError::DiskFailed);
    return QorvMgdSQLiteException(
        file.string(), fmt::format("cannot open {} for writing: {}", file.string(), toLower(cause.message())),
        SqlError::CannotOpen);
}

}  // namespace

TableCommands SqlConnection::prepareTableCommands(const TableDefinition& table) {
    SqlConnection& connection = *this;
    std::vector<std::string> parameters;
    std::vector<std::string> assignments;
    for (const std::string& column : connection.columnNames(table.name)) {
        parameters.push_back(":" + column);
        if (column != "Id") assignments.push_back(fmt::format("{}=:{}", quoteIdentifier(column), column));
    }
    if (parameters.empty())
        throw QorvMgdException(std::string(table.name), fmt::format("no such table: {}", table.name));
    return {connection.prepareWrite(fmt::format("INSERT INTO [{}] VALUES ({})", table.name, fmt::join(parameters, ",")),
                                    &table),
            connection.prepare(fmt::format("SELECT * FROM [{}] WHERE [Id]=?", table.name)),
            connection.prepareWrite(
                fmt::format("UPDATE [{}] SET {} WHERE [Id]=:Id", table.name, fmt::join(assignments, ",")), &table),
            connection.prepare(fmt::format("DELETE FROM [{}] WHERE [Id]=?", table.name))};
}

bool startDataAccess() {
    // Counting its memory costs the engine a lock for every allocation. Once it runs, this is refused and harmless.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return sqlite3_initialize() == SQLITE_OK;
}

SqlConnection::SqlConnection(const std::filesystem::path& file, Access access) {
    // A mere reader still asks for write access where it can: recovering from a writer's crash needs it.
    const bool fileIsWritable = !isReadOnly(file);
    file_ = file;
    const int flags = (fileIsWritable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    try {
        const OpeningDatabase opening(std::make_shared<RefusedFileCalls>());
        // With a folder in front, no name is mistaken for a URI or for a database in memory.
        const TemporaryFiles temporaries =
            access == Access::ReadWrite && fileIsWritable ? TemporaryFiles::InMemory : TemporaryFiles::OnDisk;
        if (sqlite3_open_v2(("." / file).c_str(), &handle_, flags, watchedFileLayer(temporaries)) != SQLITE_OK)
            throwSqlError(handle_, file.string());
        writable_ = access == Access::ReadWrite && sqlite3_db_readonly(handle_, "main") == 0;
        // Refused write access to a file that its mode lets be written, the engine opens it read-only; a writer would
        // then meet every change refused for a reason that it never hears.
        if (const std::optional<RefusedFileCall> refused = refusedFileCalls(handle_).writeOpen;
            refused && access == Access::ReadWrite && fileIsWritable)
            throw refusedWriteOpen(file, refused->error);
        if (writable_) writeCheck_ = std::make_unique<WrittenValueCheck>(handle_);
        waitMs_ = busyTimeoutMs();
        sqlite3_busy_handler(handle_, waitForLock, &waitMs_);
        // The commit point of the rollback journal is its unlink; only a sync of the folder after it keeps a commit
        // that was reported through a power cut, where the journal, synced when it was made, would roll it back.
        // A writer keeps its temporary files in memory. The savepoint of each command holds the pages that earlier
        // commands of the run changed and this one changes again: on disk, each line of a long script would write a
        // score of them. A command that saves many records, each in a savepoint nested in its own, copies some pages
        // more than once, so that memory can pass the size of the database; the next command writes over it, and it
        // is let go when the run ends. The file layer holds them, not the engine, whose own journal in memory is
        // walked from its start each time that a nested savepoint ends: a command that saves each of many records in
        // a savepoint of its own would take time that grows with its records times all that the earlier commands of
        // the run changed.
        executeScript(
            fmt::format("PRAGMA query_only={:d}; PRAGMA trusted_schema=0; PRAGMA secure_delete=0;"
                        "PRAGMA synchronous=EXTRA; PRAGMA cache_size=-65536; PRAGMA temp_store=FILE; SELECT 1 FROM "
                        "sqlite_schema LIMIT 1;",
                        !writable_));
    } catch (...) {
        close();
        throw;
    }
}

SqlConnection::~SqlConnection() {
    close();
}

void SqlConnection::close() {
    if (!handle_) return;
    // A reader that is still open keeps the handle alive, and would keep the transaction with it.
    if (!sqlite3_get_autocommit(handle_)) sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    endLockWait();
    if (!transactions_.empty() && transactionWatcher_) transactionWatcher_->rolledBack(0);
    transactionWatcher_ = nullptr;
    settle(false);
    tableCommands_.clear();
    for (const auto& [sql, pool] : pools_) pool->disconnect();
    pools_.clear();
    writeCheck_.reset();
    sqlite3_close_v2(std::exchange(handle_, nullptr));
    writable_ = false;
}

int SqlConnection::busyTimeoutMs() const {
    return writable_ ? kBusyTimeoutMs : kReaderTimeoutMs;
}

sqlite3* SqlConnection::handle() const {
    if (!handle_) throw QorvMgdException("connection", "the database is closed");
    // On a full disk the engine abandons the whole transaction; later statements would each commit on their own.
    if (!transactions_.empty() && sqlite3_get_autocommit(handle_))
        throw QorvMgdException("connection", "the transaction was rolled back after an earlier failure");
    return handle_;
}

SqlCommand SqlConnection::prepare(std::string_view sql) {
    return prepareWrite(sql, nullptr);
}

SqlCommand SqlConnection::prepareWrite(std::string_view sql, const TableDefinition* boundTable) {
    if (const auto known = pools_.find(sql); known != pools_.end()) return SqlCommand(known->second);
    handle();
    if (pools_.size() >= kMaxPreparedTexts)
        std::erase_if(pools_, [](const auto& entry) { return entry.second.use_count() == 1; });
    auto pool = std::make_shared<StatementPool>(*this, std::string(sql), boundTable);
    pools_.emplace(pool->sql(), pool);
    return SqlCommand(pool);
}

const TableCommands& SqlConnection::commands(const TableDefinition& table) {
    auto known = tableCommands_.find(&table);
    if (known == tableCommands_.end()) known = tableCommands_.emplace(&table, prepareTableCommands(table)).first;
    return known->second;
}

void SqlConnection::executeScript(const std::string& sql) {
    tableCommands_.clear();
    for (const auto& [text, pool] : pools_) pool->forgetStatements();
    int result = SQLITE_OK;
    {
        const WrittenValueCheck::Pause unchecked(writeCheck_.get());
        result = sqlite3_exec(handle(), sql.c_str(), nullptr, nullptr, nullptr);
    }
    endLockWait();
    if (result != SQLITE_OK) throwSqlError(handle_, sql);
    learnLayout();
    if (writeCheck_) writeCheck_->throwIfFailed();
}

bool SqlConnection::tableExists(std::string_view table) {
    return prepare("SELECT 1 FROM sqlite_schema WHERE type='table' AND name=? COLLATE NOCASE").query(table).next();
}

std::vector<std::string> SqlConnection::columnNames(std::string_view table) {
    return prepare("SELECT name FROM pragma_table_info(?) ORDER BY cid").queryColumn<std::string>(table);
}

void SqlConnection::watchWrites(const TableDefinition& table, std::function<void(RecordId)> watcher) {
    // What the open transactions did so far went unseen.
    ++watchedChanges_;
    watchedTable_ = table.name;
    watcher_ = std::move(watcher);
    // Called inside a step of the engine, through which nothing may unwind: a failure of the watcher is thrown once the
    // step is over.
    const auto hook = +[](void* self, int operation, const char*, const char* changedTable, sqlite3_int64 id) noexcept {
        auto& connection = *static_cast<SqlConnection*>(self);
        if (connection.watchedTable_ != changedTable) return;
        ++connection.watchedChanges_;
        if (operation == SQLITE_DELETE) return;
        try {
            connection.watcher_(static_cast<RecordId>(id));
        } catch (...) {
            if (connection.writeCheck_) connection.writeCheck_->keepFailure(std::current_exception());
        }
    };
    if (handle_) sqlite3_update_hook(handle_, watcher_ ? hook : nullptr, this);
}

std::uint64_t SqlConnection::rowsCheckedAsWritten() const {
    return writeCheck_ ? writeCheck_->rowsLookedAt() : 0;
}

void SqlConnection::learnLayout() {
    if (writeCheck_) writeCheck_->learnLayout();
}

void SqlConnection::begin() {
    if (transactionWatcher_) transactionWatcher_->beginning(*this, transactions_.size());
    // A writer takes its lock at once, so that it fails before its work and not in the middle of it.
    prepare(!transactions_.empty() ? "SAVEPOINT nested" : writable_ ? "BEGIN IMMEDIATE" : "BEGIN").execute();
    transactions_.push_back(watchedChanges_);
    if (!writeCheck_) return;
    writeCheck_->entered();
    // Another program may have changed the layout of the tables while no transaction kept it out. A transaction that
    // cannot learn it does not begin, since no guard would end it.
    try {
        if (transactions_.size() == 1) writeCheck_->learnLayout();
    } catch (...) {
        rollBack();
        throw;
    }
}

void SqlConnection::commit() {
    if (writeCheck_) writeCheck_->throwIfRefused();
    if (transactions_.size() > 1) {
        prepare("RELEASE nested").execute();
    } else {
        if (transactionWatcher_) transactionWatcher_->committing(*this);
        handle();
        waitMs_ = kCommitTimeoutMs;
        const ScopeExit restore([&] { waitMs_ = busyTimeoutMs(); });
        try {
            prepare("COMMIT").execute();
        } catch (const QorvMgdSQLiteException&) {
            if (sqlite3_extended_errcode(handle_) != SQLITE_IOERR_DIR_FSYNC || !sqlite3_get_autocommit(handle_)) throw;
            // The journal is gone, so the work is committed: only the sync of the folder that keeps its unlink through
            // a power cut failed. A second sync that holds makes the commit as lasting as any other; one that fails
            // too is told as the unsynced replacement of a file is, since the change is kept.
            const FileHandle folder = openFolder(file_.has_parent_path() ? file_.parent_path() : Path("."));
            if (!folder || !syncFolder(folder))
                noteUnsyncedFile(file_, std::error_code(errno, std::generic_category()));
        }
    }
    transactions_.pop_back();
    if (writeCheck_) writeCheck_->left(true);
    if (transactions_.empty()) settle(true);
}

void SqlConnection::rollBack() noexcept {
    if (transactions_.back() != watchedChanges_) ++rollbackCount_;
    transactions_.pop_back();
    const char* sql = transactions_.empty() ? "ROLLBACK" : "ROLLBACK TO nested; RELEASE nested";
    if (handle_ && !sqlite3_get_autocommit(handle_)) sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr);
    endLockWait();
    if (writeCheck_) writeCheck_->left(false);
    if (transactionWatcher_) transactionWatcher_->rolledBack(transactions_.size());
    if (transactions_.empty()) settle(false);
}

void SqlConnection::whenSettled(std::function<void(SqlConnection&, bool)> settle) {
    if (transactions_.empty()) return settle(*this, true);
    settlers_.push_back(std::move(settle));
}

void SqlConnection::settle(bool committed) noexcept {
    for (const auto& settle : std::exchange(settlers_, {})) settle(*this, committed);
}

SqlTransaction::SqlTransaction(std::shared_ptr<SqlConnection> connection) : connection_(std::move(connection)) {
    if (!connection_) throw QorvMgdException("transaction", "the database is closed");
    connection_->begin();
}

SqlTransaction::~SqlTransaction() {
    if (connection_) connection_->rollBack();
}

void SqlTransaction::commit() {
    if (!connection_) return;
    connection_->commit();
    connection_.reset();
}

}  // namespace qorv
