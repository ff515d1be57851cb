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
/// program logged beyond the recorded length is cut away by the next writable open, before anything is logged. Every
/// run logs its opening and its closing of the database, so what lies beyond is a stopped run's only when it tells of
/// one of these at most. More is the history of runs that the database no longer records, as after it was put back
/// from a copy or an older version wrote the log: that is kept, with a warning. So is a log that is shorter than the
/// record (removed or cut by hand), and a log without a record. A log that is a link, or no regular file, is never
/// cut; one whose cut fails is kept as it is, with a warning.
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

    /// The length of `log` that holds what the committed state of `database` keeps, for a reader; nothing when the
    /// whole log stands: the database holds no record or cannot be read, or the log is not longer than the record,
    /// or what lies beyond is more than one run's.
    static std::optional<std::uint64_t> keptLength(const QorvSvDataSource& database, const Path& log);

private:
    /// Cuts away what a stopped run logged beyond the record, or warns of the history that lies there.
    void cutStoppedRun();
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
