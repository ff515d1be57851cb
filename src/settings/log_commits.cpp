#include "settings/log_commits.h"

#include <fstream>
#include <functional>
#include <optional>

#include "base/growing_file.h"
#include "base/messages.h"
#include "base/resource_text.h"
#include "base/text.h"
#include "settings/log_markup.h"
#include "storage/data_source.h"
#include "storage/error.h"
#include "storage/schema.h"
#include "texts/change_log.h"

namespace qorv {
namespace {

constexpr std::string_view kLengthName = "ChangeLogLength";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
/// How the start tag of an event of the survey database ends. Texts are escaped, so nothing else holds it.
constexpr std::string_view kDatabaseEvent = "source=\"sdb\">";

/// Reads into `into` up to `count` bytes of the log from `offset`; false when that fails.
using ReadLog = std::function<bool(std::uint64_t offset, std::size_t count, std::string& into)>;

/// Whether the bytes of the log from `from` to `size` can be what one run logged beyond its last record: they begin a
/// line, each of their lines can be one that the logger wrote (`couldBeLogLine`), and they tell of opening or closing
/// the survey database once at most.
bool holdsOneRunAtMost(const ReadLog& read, std::uint64_t from, std::uint64_t size) {
    std::string chunk;
    if (from > 0) {
        const bool atLineStart = read(from - 1, 1, chunk) && chunk == "\n";
        const bool afterMark = from == kByteOrderMark.size() && read(0, from, chunk) && chunk == kByteOrderMark;
        if (!atLineStart && !afterMark) return false;
    }
    constexpr std::size_t kChunk = 1 << 16;
    int databaseEvents = 0;
    std::string carried;                   // The end of the chunk before, which may hold the start of a tag.
    std::optional<std::string> head = "";  // Of the line that the bytes have reached, until its first tag.
    for (std::uint64_t at = from; at < size; at += chunk.size()) {
        if (!read(at, static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - at)), chunk) || chunk.empty())
            return false;
        for (const char c : chunk) {
            if (c == '\n') {
                head = "";
            } else if (head) {
                *head += c;
                if (!couldBeLogLine(*head)) return false;
                if (c == '<') head.reset();
            }
        }
        const std::string text = carried + chunk;
        for (auto found = text.find(kDatabaseEvent); found != std::string::npos;
             found = text.find(kDatabaseEvent, found + 1))
            if (++databaseEvents > 1) return false;
        carried = text.substr(text.size() - std::min(text.size(), kDatabaseEvent.size() - 1));
    }
    return true;
}

std::optional<std::uint64_t> recordedIn(SqlConnection& connection) {
    const auto length = readNamedValue<std::int64_t>(connection, kLengthName);
    if (!length || *length < 0) return std::nullopt;
    return static_cast<std::uint64_t>(*length);
}

}  // namespace

ChangeLogCommits::ChangeLogCommits(QorvSvDataSource& database, Path log)
    : connection_(database.getConnection()), log_(std::move(log)) {
    const auto connection = connection_.lock();
    if (!connection) return;
    try {
        recorded_ = recordedIn(*connection);
    } catch (const QorvMgdException&) {
        recorded_.reset();
    }
    if (recorded_) cutStoppedRun();
    connection->watchTransactions(this);
}

void ChangeLogCommits::cutStoppedRun() {
    // Opened where it lies, so that a link in its place leads the cut to no other file.
    std::error_code error;
    std::optional<GrowingFile> file = GrowingFile::open(log_, GrowingFile::Missing::Fail, error);
    if (!file) return;
    const std::optional<std::uint64_t> size = file->size();
    if (!size || *size <= *recorded_) return;
    const ReadLog read = [&](std::uint64_t offset, std::size_t count, std::string& into) {
        return !file->read(offset, count, into);
    };
    // The logger writes whole lines, and repairs the end of what it finds.
    if (holdsOneRunAtMost(read, *recorded_, *size)) {
        // What cannot be cut stays, as the log of a stopped run.
        if (const std::error_code error = file->cutTo(*recorded_))
            reportMessage(
                MessageLevel::Warning, loadText(Text::LogAheadCaption),
                format(Text::LogNotCutBack, quoteForMessage(log_.filename().string()), logFailureReason(error)));
        return;
    }
    reportMessage(MessageLevel::Warning, loadText(Text::LogAheadCaption),
                  format(Text::LogAheadOfDatabase, quoteForMessage(log_.filename().string())));
}

ChangeLogCommits::~ChangeLogCommits() {
    if (const auto connection = connection_.lock()) connection->watchTransactions(nullptr);
}

std::optional<std::uint64_t> ChangeLogCommits::keptLength(const QorvSvDataSource& database, const Path& log) {
    const auto& connection = database.getConnection();
    if (!connection) return std::nullopt;
    std::optional<std::uint64_t> recorded;
    try {
        recorded = recordedIn(*connection);
    } catch (const QorvMgdException&) {
        return std::nullopt;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(log, error);
    if (!recorded || error || fileKind(log) != FileKind::Regular || size <= *recorded) return std::nullopt;
    std::ifstream file(log, std::ios::binary);
    const ReadLog read = [&](std::uint64_t offset, std::size_t count, std::string& into) {
        into.resize(count);
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(into.data(), static_cast<std::streamsize>(count));
        into.resize(static_cast<std::size_t>(file.gcount()));
        return !file.bad() && file.gcount() > 0;
    };
    return file && holdsOneRunAtMost(read, *recorded, size) ? recorded : std::nullopt;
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
