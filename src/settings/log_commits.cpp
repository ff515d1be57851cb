#include "settings/log_commits.h"

#include "storage/data_source.h"
#include "storage/error.h"
#include "storage/schema.h"

namespace qorv {
namespace {

constexpr std::string_view kLengthName = "ChangeLogLength";

std::optional<std::uint64_t> recordedIn(SqlConnection& connection) {
    if (!connection.tableExists(SvDb::NamedValue.name)) return std::nullopt;
    const auto length =
        connection.prepare("SELECT [Value] FROM [NamedValue] WHERE [Name]=?").queryValue<std::int64_t>(kLengthName);
    if (!length || *length < 0) return std::nullopt;
    return static_cast<std::uint64_t>(*length);
}

}  // namespace

ChangeLogCommits::ChangeLogCommits(QorvSvDataSource& database, Path log)
    : connection_(database.getConnection()), log_(std::move(log)) {
    const auto connection = connection_.lock();
    if (!connection) return;
    recorded_ = committedLength(database);
    // The logger writes whole lines, and repairs the end of what it finds.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(log_, error);
    if (recorded_ && !error && fileKind(log_) == FileKind::Regular && size > *recorded_)
        std::filesystem::resize_file(log_, *recorded_, error);
    connection->watchTransactions(this);
}

ChangeLogCommits::~ChangeLogCommits() {
    if (const auto connection = connection_.lock()) connection->watchTransactions(nullptr);
}

std::optional<std::uint64_t> ChangeLogCommits::committedLength(const QorvSvDataSource& database) {
    const auto& connection = database.getConnection();
    if (!connection) return std::nullopt;
    try {
        return recordedIn(*connection);
    } catch (const QorvMgdException&) {
        return std::nullopt;
    }
}

bool ChangeLogCommits::takeBackOpenWork() {
    const auto connection = connection_.lock();
    if (!connection || !connection->inTransaction()) return false;
    if (!marks_.empty() && marks_.front()) QorvSvLogger::cutLogBack(*marks_.front());
    marks_.clear();
    return true;
}

void ChangeLogCommits::recordOutsideWork() {
    const auto connection = connection_.lock();
    if (!connection || connection->inTransaction() || !connection->isWritable()) return;
    try {
        record(*connection);
    } catch (const QorvMgdException&) {
        recorded_.reset();
    }
}

void ChangeLogCommits::beginning(SqlConnection& connection, std::size_t depth) {
    if (depth == 0 && connection.isWritable()) {
        // The events before it, of opening the project say, are kept whatever becomes of the transaction.
        try {
            record(connection);
        } catch (const QorvMgdException&) {
            recorded_.reset();
        }
    }
    marks_.resize(depth);
    marks_.push_back(QorvSvLogger::markLog());
}

void ChangeLogCommits::committing(SqlConnection& connection) {
    record(connection);
}

void ChangeLogCommits::rolledBack(std::size_t depth) noexcept {
    if (depth < marks_.size() && marks_[depth]) QorvSvLogger::cutLogBack(*marks_[depth]);
    marks_.resize(std::min(depth, marks_.size()));
    // A commit that failed may have recorded a length that it did not keep.
    if (depth == 0) recorded_.reset();
}

void ChangeLogCommits::record(SqlConnection& connection) {
    const std::optional<LogMark> now = QorvSvLogger::markLog();
    if (!now || recorded_ == now->length) return;
    if (!connection.tableExists(SvDb::NamedValue.name)) return;
    connection.prepare("INSERT OR REPLACE INTO [NamedValue] VALUES (?,?)")
        .execute(kLengthName, static_cast<std::int64_t>(now->length));
    recorded_ = now->length;
}

}  // namespace qorv
