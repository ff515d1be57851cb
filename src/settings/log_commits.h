#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/files.h"
#include "base/scope.h"
#include "settings/logger.h"
#include "storage/connection.h"

namespace qorv {

class QorvSvDataSource;

/// Keeps the change log in step with the survey database, so that the log tells only of work that was kept.
///
/// The log is written as the work runs, beside the database's transactions. So each commit records in the database
/// how long the log then is, and events logged outside a transaction are recorded before the next one begins and when
/// the project closes. A transaction that is rolled back takes back what was logged since it began. What a stopped
/// program logged beyond the recorded length is cut away by the next writable open, before anything is logged: a log
/// that is shorter than the record (removed or cut by hand) is kept as it is, and so is a log without a record, of a
/// project that no version recorded one for yet.
class ChangeLogCommits final : TransactionWatcher, Pinned {
public:
    /// For the writable open of `database`, whose change log is `log`, before its logger is made.
    ChangeLogCommits(QorvSvDataSource& database, Path log);
    ~ChangeLogCommits() override;

    /// The project is closing. Closing abandons the transaction that is open, and what was logged in it with it: true
    /// when there is one, and then nothing logged from now on can be kept. Else `recordOutsideWork()` follows the
    /// last event.
    bool takeBackOpenWork();
    /// Records what was logged outside a transaction. Should that fail, it is taken as undone at the next open.
    void recordOutsideWork();

    /// The length of the log that the committed state of `database` records; nothing when it holds no record or
    /// cannot be read.
    static std::optional<std::uint64_t> committedLength(const QorvSvDataSource& database);

private:
    void beginning(SqlConnection& connection, std::size_t depth) override;
    void committing(SqlConnection& connection) override;
    void rolledBack(std::size_t depth) noexcept override;
    /// Writes the log's present length to the database, unless it is recorded already.
    void record(SqlConnection& connection);

    std::weak_ptr<SqlConnection> connection_;
    Path log_;
    /// Where the log stood when each open transaction began, outermost first.
    std::vector<std::optional<LogMark>> marks_;
    /// What the database holds, as far as this run knows.
    std::optional<std::uint64_t> recorded_;
};

}  // namespace qorv
