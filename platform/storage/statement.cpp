#include "storage/statement.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sqlite3.h>

#include "base/files.h"
#include "base/numbers.h"
#include "base/text.h"
#include "storage/disk_reads.h"
#include "storage/domain.h"
#include "storage/error.h"
#include "storage/lock_wait.h"
#include "storage/schema.h"
#include "storage/written_values.h"

namespace qorv {
namespace {

/// The whole of `text` as a number, or nothing.
std::optional<std::int64_t> parseWhole(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}
std::optional<double> parseReal(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}

/// Where a statement computes a column, from stored values or from none: no domain is known for what it gives.
constexpr ValueDomain kComputed{ValueDomain::Kind::Text, 0, 0, "a value that the statement computes"};

std::string realText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "minus infinity" : "infinity";
    return fmt::format("{}", value);
}

}  // namespace

void throwSqlError(sqlite3* database, std::string_view source) {
    const int code = sqlite3_errcode(database);
    const RefusedFileCalls refused = refusedFileCalls(database);
    // The engine takes a read that the disk failed for a damaged file, and would have it restored from a backup.
    if (refused.read && (code == SQLITE_CORRUPT || code == SQLITE_IOERR || code == SQLITE_NOTADB))
        throw QorvMgdSQLiteException(
            std::string(source),
            describeReadFailure({refused.read->file, std::make_error_code(std::errc(refused.read->error))}),
            SqlError::DiskFailed);
    // The engine tells a full disk that a sync meets as a failed one.
    const int extended = sqlite3_extended_errcode(database);
    if (refused.sync && refused.sync->error == ENOSPC &&
        (extended == SQLITE_IOERR_FSYNC || extended == SQLITE_IOERR_DIR_FSYNC))
        throw QorvMgdSQLiteException(std::string(source), sqlite3_errstr(SQLITE_FULL), SqlError::DiskFull);
    throw QorvMgdSQLiteException(std::string(source), sqlite3_errmsg(database), static_cast<SqlError>(code));
}

std::string quoteIdentifier(std::string_view name) {
    // Brackets have no escape, and a double-quoted name that matches nothing is silently taken for a text.
    std::string quoted = "`";
    for (const char c : name) quoted.append(c == '`' ? 2 : 1, c);
    return quoted + '`';
}

SqlStatement::SqlStatement(sqlite3* database, std::string_view sql, WrittenValueCheck* writeCheck,
                           const TableDefinition* boundTable) {
    const int result = sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &handle_, nullptr);
    endLockWait();
    if (result != SQLITE_OK) throwSqlError(database, sql);
    if (!handle_) throw QorvMgdException(std::string(sql), "the statement is empty");
    if (!sqlite3_stmt_readonly(handle_)) writeCheck_ = writeCheck;
    if (!writeCheck_ || !boundTable) return;
    boundTable_ = boundTable;
    boundColumns_.assign(static_cast<std::size_t>(sqlite3_bind_parameter_count(handle_)), nullptr);
    // A parameter that is no column's leaves the statement to the check of the rows as they are written.
    checkedAsBound_ = true;
    for (std::size_t at = 0; at < boundColumns_.size(); ++at) {
        const char* parameter = sqlite3_bind_parameter_name(handle_, static_cast<int>(at) + 1);
        const auto named = std::ranges::find_if(boundTable->columns, [&](const ColumnDefinition& column) {
            return parameter && equalsNoCase(column.name, parameter + 1);
        });
        if (named == boundTable->columns.end()) {
            checkedAsBound_ = false;
            continue;
        }
        if (!named->domain.isNumeric()) continue;
        boundColumns_[at] = &*named;
        if (equalsNoCase(named->name, "Id")) idParameter_ = static_cast<int>(at);
    }
}

SqlStatement::~SqlStatement() {
    sqlite3_finalize(handle_);
}

void SqlStatement::check(int result) const {
    if (result != SQLITE_OK) throwSqlError(sqlite3_db_handle(handle_), sqlite3_sql(handle_));
}

void SqlStatement::refuseWrite(int position, SqlValue value) {
    if (refusedWrite_) return;
    refusedWrite_ = WriteRefusal{.table = std::string(boundTable_->name),
                                 .column = std::string(boundColumns_[static_cast<std::size_t>(position)]->name),
                                 .value = std::move(value),
                                 .domain = &boundColumns_[static_cast<std::size_t>(position)]->domain};
}

void SqlStatement::throwRefusedWrite() {
    WriteRefusal refusal = *std::exchange(refusedWrite_, std::nullopt);
    refusal.row = idParameter_ >= 0 && boundId_ != 0 ? fmt::format("the {} row with Id {}", refusal.table, boundId_)
                                                     : fmt::format("a new row of the {} table", refusal.table);
    const std::string source = refusal.table;
    throw QorvMgdMeasureOverflow(source, std::move(refusal));
}

bool SqlStatement::step() {
    if (refusedWrite_) throwRefusedWrite();
    // Values checked as they were bound are not looked at again as they are written.
    if (writeCheck_) writeCheck_->beforeStep(checkedAsBound_);
    const int result = sqlite3_step(handle_);
    endLockWait();
    if (result != SQLITE_ROW && result != SQLITE_DONE) check(result);
    if (writeCheck_) writeCheck_->throwIfRefused();
    return result == SQLITE_ROW;
}

int SqlStatement::run() {
    while (step()) {
    }
    return sqlite3_changes(sqlite3_db_handle(handle_));
}

void SqlStatement::reset() noexcept {
    sqlite3_reset(handle_);
    domainsChecked_ = false;
    refusedWrite_.reset();
    boundId_ = 0;
}

int SqlStatement::columnCount() const {
    return sqlite3_column_count(handle_);
}

std::string_view SqlStatement::columnName(int position) const {
    const char* name = sqlite3_column_name(handle_, position);
    return name ? name : "";
}

int SqlStatement::findColumn(std::string_view name) const {
    for (int position = 0, count = columnCount(); position < count; ++position)
        if (equalsNoCase(columnName(position), name)) return position;
    return -1;
}

int SqlStatement::findParameter(std::string_view name) const {
    return sqlite3_bind_parameter_index(handle_, (":" + std::string(name)).c_str()) - 1;
}

void SqlStatement::bindInteger(int position, std::int64_t value) {
    requireWritable(position, value);
    check(sqlite3_bind_int64(handle_, position + 1, value));
}

void SqlStatement::bindDouble(int position, double value) {
    requireWritable(position, value);
    check(sqlite3_bind_double(handle_, position + 1, value));
}

// An empty view may have a null pointer, which the engine would store as NULL.
void SqlStatement::bindText(int position, std::string_view value) {
    if (isBoundToNumbers(position)) refuseWrite(position, std::string(value));
    check(value.empty()
              ? sqlite3_bind_text(handle_, position + 1, "", 0, SQLITE_STATIC)
              : sqlite3_bind_text64(handle_, position + 1, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqlStatement::bindGuid(int position, const Guid& value) {
    bindText(position, value.toString());
}

void SqlStatement::bindBlob(int position, const Blob& value) {
    if (isBoundToNumbers(position)) refuseWrite(position, value);
    check(value.empty() ? sqlite3_bind_zeroblob(handle_, position + 1, 0)
                        : sqlite3_bind_blob64(handle_, position + 1, value.data(), value.size(), SQLITE_TRANSIENT));
}

// Bound to a column, each id is its value in a row of its own.
void SqlStatement::bindIds(int position, std::span<const RecordId> ids) {
    for (const RecordId id : isBoundToNumbers(position) ? ids : std::span<const RecordId>())
        requireWritable(position, static_cast<std::int64_t>(id));
    // A list of a batch of ids is made for each statement; the general formatting would cost more than its insert.
    std::string list(ids.size() * 11 + 2, '\0');
    char* end = list.data();
    *end++ = '[';
    for (const RecordId id : ids) {
        if (end[-1] != '[') *end++ = ',';
        end = std::to_chars(end, end + 10, id).ptr;
    }
    *end++ = ']';
    list.resize(static_cast<std::size_t>(end - list.data()));
    check(sqlite3_bind_text64(handle_, position + 1, list.data(), list.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

std::int64_t SqlStatement::getInteger(int position) const {
    // One call of the engine's interface in place of two: each takes the connection's lock.
    sqlite3_value* value = sqlite3_column_value(handle_, position);
    if (sqlite3_value_type(value) == SQLITE_INTEGER) return sqlite3_value_int64(value);
    return convertedInteger(position);
}

// Another writer, or a column without affinity, may hold a whole number as a real or a text; SQLite itself stores '4'
// and 4.0 so in an INTEGER column. Only a value that is exactly a whole number is read as one.
std::int64_t SqlStatement::convertedInteger(int position) const {
    constexpr double kBeyond = 9223372036854775808.0;  // 2^63: the first real that no 64-bit integer holds
    double real = 0;
    switch (sqlite3_column_type(handle_, position)) {
    case SQLITE_NULL:
        if (!isStoredColumn(position)) return 0;  // an aggregate of no rows
        refuseKind(position, "holds no value, where a whole number is needed");
    case SQLITE_FLOAT: real = sqlite3_column_double(handle_, position); break;
    case SQLITE_TEXT: {
        const std::string_view text = getText(position);
        if (const auto whole = parseWhole(text)) return *whole;
        const auto number = parseReal(text);
        if (!number) refuseKind(position, fmt::format("holds \"{}\", which is not a number", quoteForMessage(text)));
        real = *number;
        break;
    }
    default: refuseKind(position, "holds binary data, which is not a number");
    }
    if (!std::isfinite(real) || real != std::trunc(real))
        refuseKind(position, fmt::format("holds {}, which is not a whole number", realText(real)));
    if (real < -kBeyond || real >= kBeyond)
        refuseKind(position, fmt::format("holds {}, which is too large a number", realText(real)));
    return static_cast<std::int64_t>(real);
}

// Taken for anything but 0, a stray value of another writer would mean "on" where it is read and "off" where SQL
// compares it with 1. The data-access library of other writers stores a true boolean as -1.
bool SqlStatement::getFlag(int position) const {
    const std::int64_t value = getInteger(position);
    if (value != 0 && value != 1 && value != -1 && isStoredColumn(position))
        refuseKind(position, fmt::format("holds {}, which is no flag: 0 is off, 1 or -1 on", value));
    return value != 0;
}

std::int64_t SqlStatement::getIntegerIn(int position, std::int64_t low, std::uint64_t high) const {
    const std::int64_t value = getInteger(position);
    const bool fits = value >= low && (value < 0 || static_cast<std::uint64_t>(value) <= high);
    // A value outside its column's domain is told by the domain, whatever type reads it, so that a column has one
    // range in every message.
    requireInDomain(position, static_cast<double>(value));
    if (fits) return value;
    const ValueDomain* domain = domainAt(position);
    // The engine reads a real as the nearest integer, and an infinity as the largest: name what is stored.
    if (sqlite3_column_type(handle_, position) == SQLITE_FLOAT) {
        const double real = sqlite3_column_double(handle_, position);
        constexpr double kInfinity = std::numeric_limits<double>::infinity();
        const std::string stored = real == kInfinity    ? "infinity"
                                   : real == -kInfinity ? "minus infinity"
                                                        : fmt::format("the real {}", real);
        throw QorvMgdStoredValueRefused(sqlite3_sql(handle_),
                                        fmt::format("{} holds {}, where a whole number from {} to {} belongs",
                                                    describeValue(position), stored, low, high));
    }
    // Its column's domain says the range, as everywhere else. Read only to be deleted, a value outside the domain that
    // its member cannot hold is refused all the same: no other value stands in for it.
    if (domain && !domain->holds(static_cast<double>(value)))
        throw QorvMgdStoredValueRefused(
            sqlite3_sql(handle_),
            fmt::format("{} holds {}, which is {}", describeValue(position), value, domain->outsideText()));
    throw QorvMgdStoredValueRefused(sqlite3_sql(handle_), fmt::format("{} holds {}, which is out of the range {} to {}",
                                                                      describeValue(position), value, low, high));
}

// A row is known by its Id, and by its number and its name when it has them; in a table of named values, by its name;
// in a list, by the record that owns it.
// Each only when the statement reads it from the same table.
std::string SqlStatement::describeValue(int position) const {
    const char* table = sqlite3_column_table_name(handle_, position);
    const char* column = sqlite3_column_origin_name(handle_, position);
    if (!table || !column) return fmt::format("the column {}", columnName(position));

    std::vector<std::string> keys;
    // A row of a list is known by its owner.
    for (const std::string_view key : {"Id", "Number", "Name", "ListOwnerId"}) {
        for (int other = 0, count = columnCount(); other < count; ++other) {
            const char* otherTable = sqlite3_column_table_name(handle_, other);
            const char* otherColumn = sqlite3_column_origin_name(handle_, other);
            if (other == position || !otherTable || !otherColumn || std::string_view(otherTable) != table ||
                !equalsNoCase(otherColumn, key))
                continue;
            // An empty name, or the number 0, identifies nothing; an Id does, whatever it is.
            const std::string_view value = getText(other);
            const bool identifies = key == "Id" || (!value.empty() && value != "0");
            if (identifies) keys.push_back(fmt::format("{} {}", otherColumn, quoteForMessage(value)));
            break;
        }
    }
    std::string described = fmt::format("the column {} of the {} row", column, table);
    if (keys.empty()) return described;
    const std::string last = keys.back();
    keys.pop_back();
    return keys.empty() ? fmt::format("{} with {}", described, last)
                        : fmt::format("{} with {} and {}", described, fmt::join(keys, ", "), last);
}

bool isKeptMeasure(double value) {
    return std::abs(value) <= kLargestMeasure || value == kUnsetReal;
}

std::string measureRangeText() {
    return fmt::format("out of the range -1e{0} to 1e{0}", std::lround(std::log10(kLargestMeasure)));
}

double SqlStatement::getDouble(int position) const {
    if (domainAt(position) == &kComputed) refuseComputedReal(position);
    if (sqlite3_value* stored = sqlite3_column_value(handle_, position); sqlite3_value_type(stored) == SQLITE_FLOAT) {
        const double value = sqlite3_value_double(stored);
        if (keepsRead(position, value)) {
            requireInDomain(position, value);
            return value;
        }
    }
    return convertedDouble(position);
}

// No measurement or coordinate is infinite, and an infinity reduced into coordinates would spread silently. A stored
// value beyond the measures that the program keeps would overflow what is computed from it.
double SqlStatement::convertedDouble(int position) const {
    const auto withinMeasures = [&](double value) {
        if (!keepsRead(position, value) && std::isfinite(value))
            refuseKind(position, fmt::format("holds {}, which is {}", realText(value), measureRangeText()));
        requireInDomain(position, value);
        return value;
    };
    switch (sqlite3_column_type(handle_, position)) {
    case SQLITE_INTEGER: return withinMeasures(static_cast<double>(sqlite3_column_int64(handle_, position)));
    case SQLITE_NULL: refuseKind(position, "holds no value, where a number is needed");
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(handle_, position);
        if (std::isfinite(value)) return withinMeasures(value);
        refuseKind(position, fmt::format("holds {}, which is not a finite number", realText(value)));
    }
    case SQLITE_TEXT: {
        const std::string_view text = getText(position);
        const auto number = parseReal(text);
        if (!number) refuseKind(position, fmt::format("holds \"{}\", which is not a number", quoteForMessage(text)));
        if (!std::isfinite(*number))
            refuseKind(position, fmt::format("holds {}, which is not a finite number", realText(*number)));
        return withinMeasures(*number);
    }
    default: refuseKind(position, "holds binary data, which is not a number");
    }
}

void SqlStatement::refuseChoice(int position) const {
    refuseKind(position, fmt::format("holds {}, which is none of its choices", getInteger(position)));
}

void SqlStatement::checkDomains() const {
    domainsChecked_ = true;
    const int count = columnCount();
    if (domains_.size() == static_cast<std::size_t>(count)) return;
    domains_.assign(count, nullptr);
    for (int column = 0; column < count; ++column) {
        const char* table = sqlite3_column_table_name(handle_, column);
        const char* name = sqlite3_column_origin_name(handle_, column);
        domains_[column] = table && name ? SvDb::findDomain(table, name) : &kComputed;
    }
}

// A real is a measure, and every measure that the program keeps has the domain of its column. SQL that computes one
// from stored values (IFNULL, COALESCE, MIN, MAX, SUM, AVG, arithmetic, CASE, CAST) would hand it over unchecked; the
// engine gives a sub-select alone the column that it reads.
void SqlStatement::refuseComputedReal(int position) const {
    throw QorvMgdException(sqlite3_sql(handle_),
                           fmt::format("the column {} is computed by the statement, so no domain checks the number "
                                       "that it gives; a number is read from the stored column itself",
                                       columnName(position)));
}

void SqlStatement::refuseOutside(int position, double value, const ValueDomain& domain) const {
    refuseKind(position, fmt::format("holds {}, which is {}", realText(value), domain.outsideText()));
}

bool SqlStatement::isStoredColumn(int position) const {
    return sqlite3_column_table_name(handle_, position) != nullptr;
}

void SqlStatement::refuseKind(int position, std::string_view what) const {
    throw QorvMgdStoredValueRefused(sqlite3_sql(handle_), fmt::format("{} {}", describeValue(position), what));
}

std::string_view SqlStatement::getText(int position) const {
    sqlite3_value* value = sqlite3_column_value(handle_, position);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return {text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

// A GUID names staged files and ties drawings to their project: one that is not read as stored would be shared by
// every project so spoiled.
Guid SqlStatement::getGuid(int position) const {
    if (const auto guid = Guid::parse(getText(position))) return *guid;
    if (!isStoredColumn(position)) return Guid();
    switch (sqlite3_column_type(handle_, position)) {
    case SQLITE_NULL: refuseKind(position, "holds no value, where a GUID is needed");
    case SQLITE_BLOB: refuseKind(position, "holds binary data, which is not a GUID");
    default: refuseKind(position, fmt::format("holds \"{}\", which is not a GUID", quoteForMessage(getText(position))));
    }
}

Blob SqlStatement::getBlob(int position) const {
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(handle_, position));
    return bytes ? Blob(bytes, bytes + sqlite3_column_bytes(handle_, position)) : Blob();
}

SqlValue SqlStatement::getValue(int position) const {
    switch (sqlite3_column_type(handle_, position)) {
    case SQLITE_INTEGER: return getInteger(position);
    case SQLITE_FLOAT: return sqlite3_column_double(handle_, position);
    case SQLITE_TEXT: return std::string(getText(position));
    case SQLITE_BLOB: return getBlob(position);
    default: return {};
    }
}

}  // namespace qorv
