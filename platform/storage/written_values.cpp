#include "storage/written_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include <fmt/format.h>
// The engine of the platform is built with the hook that sees each row before it is written; its header declares the
// hook only when asked.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include "base/text.h"
#include "storage/error.h"
#include "storage/schema.h"
#include "storage/statement.h"

namespace qorv {
namespace {

const TableDefinition* findTable(std::string_view name) {
    for (const TableDefinition* table : SvDb::allTables())
        if (equalsNoCase(table->name, name)) return table;
    return nullptr;
}

const ValueDomain* findColumnDomain(const TableDefinition& table, std::string_view name) {
    for (const ColumnDefinition& column : table.columns)
        if (equalsNoCase(column.name, name)) return column.domain.isNumeric() ? &column.domain : nullptr;
    return nullptr;
}

/// The value that the engine hands the hook, as it is stored.
SqlValue valueOf(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return sqlite3_value_int64(value);
    case SQLITE_FLOAT: return sqlite3_value_double(value);
    case SQLITE_TEXT: return std::string(reinterpret_cast<const char*>(sqlite3_value_text(value)));
    case SQLITE_BLOB: return Blob{};
    default: return {};
    }
}

/// Whether the row that is being updated keeps the value of `column` as it is stored: a check of the write would
/// refuse a value that the write does not change.
bool keepsStoredValue(sqlite3* database, int column) {
    sqlite3_value* before = nullptr;
    sqlite3_value* after = nullptr;
    if (sqlite3_preupdate_old(database, column, &before) != SQLITE_OK ||
        sqlite3_preupdate_new(database, column, &after) != SQLITE_OK || !before || !after)
        return false;
    const int type = sqlite3_value_type(before);
    if (type != sqlite3_value_type(after)) return false;
    switch (type) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: return sqlite3_value_int64(before) == sqlite3_value_int64(after);
    case SQLITE_FLOAT:
        return std::bit_cast<std::uint64_t>(sqlite3_value_double(before)) ==
               std::bit_cast<std::uint64_t>(sqlite3_value_double(after));
    default: {
        const int size = sqlite3_value_bytes(before);
        return size == sqlite3_value_bytes(after) &&
               std::memcmp(sqlite3_value_blob(before), sqlite3_value_blob(after), static_cast<std::size_t>(size)) == 0;
    }
    }
}

std::string realText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "minus infinity" : "infinity";
    return fmt::format("{}", value);
}

std::string valueText(const SqlValue& value, const ValueDomain* domain, LengthUnitText unit) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return fmt::format("{}", *whole);
    if (const auto* real = std::get_if<double>(&value))
        return realText(domain && domain->isLength() && std::isfinite(*real) ? *real / unit.metresPerUnit : *real);
    if (const auto* text = std::get_if<std::string>(&value)) return fmt::format("\"{}\"", quoteForMessage(*text));
    if (std::holds_alternative<Blob>(value)) return "binary data";
    return "no value";
}

}  // namespace

std::string describeWriteRefusal(const WriteRefusal& refusal, LengthUnitText unit) {
    std::string reason = refusal.domain ? refusal.domain->refusalOf(refusal.value) : std::string();
    // Beyond its domain a length is told with the domain's ends in the same unit as the value.
    if (refusal.domain && reason == refusal.domain->outsideText())
        reason = refusal.domain->outsideText(unit.metresPerUnit, unit.name);
    return fmt::format("the {} computed for {}{} is {}, which is {}; {}", refusal.column, refusal.row, refusal.origin,
                       valueText(refusal.value, refusal.domain, unit), reason.empty() ? "refused" : reason,
                       refusal.kept ? "the row was written all the same, since no transaction was open to undo it"
                                    : "nothing was written");
}

WrittenValueCheck::WrittenValueCheck(sqlite3* database) : database_(database) {
    hook(true);
}

void WrittenValueCheck::learnLayoutOutsideTransactions() {
    if (sqlite3_get_autocommit(database_)) learnLayout();
}

void WrittenValueCheck::hook(bool on) {
    sqlite3_preupdate_hook(database_, on ? &WrittenValueCheck::onWrite : nullptr, on ? this : nullptr);
    hooked_ = on;
}

WrittenValueCheck::~WrittenValueCheck() {
    sqlite3_preupdate_hook(database_, nullptr, nullptr);
}

WrittenValueCheck::Pause::Pause(WrittenValueCheck* check, std::string_view column) : check_(check) {
    if (!check_) return;
    wasPaused_ = check_->paused_;
    wasColumn_ = check_->except_;
    check_->setPause(true, column);
}

WrittenValueCheck::Pause::~Pause() {
    if (check_) check_->setPause(wasPaused_, wasColumn_);
}

void WrittenValueCheck::setPause(bool paused, std::string_view column) {
    paused_ = paused;
    except_ = paused ? column : std::string_view();
    exceptLayout_ = nullptr;
}

std::int64_t WrittenValueCheck::schemaVersion() const {
    sqlite3_stmt* statement = nullptr;
    const char* sql = "PRAGMA schema_version";
    if (sqlite3_prepare_v2(database_, sql, -1, &statement, nullptr) != SQLITE_OK) throwSqlError(database_, sql);
    const ScopeExit finalize([&] { sqlite3_finalize(statement); });
    if (sqlite3_step(statement) != SQLITE_ROW) throwSqlError(database_, sql);
    return sqlite3_column_int64(statement, 0);
}

bool WrittenValueCheck::hasTriggers() const {
    sqlite3_stmt* statement = nullptr;
    const char* sql = "SELECT EXISTS (SELECT 1 FROM sqlite_schema WHERE type='trigger')";
    if (sqlite3_prepare_v2(database_, sql, -1, &statement, nullptr) != SQLITE_OK) throwSqlError(database_, sql);
    const ScopeExit finalize([&] { sqlite3_finalize(statement); });
    if (sqlite3_step(statement) != SQLITE_ROW) throwSqlError(database_, sql);
    return sqlite3_column_int(statement, 0) != 0;
}

void WrittenValueCheck::learnLayout() {
    const std::int64_t version = schemaVersion();
    if (version == learntVersion_) return;
    learntVersion_ = -1;
    last_ = nullptr;
    exceptLayout_ = nullptr;
    layouts_.clear();
    sqlite3_stmt* statement = nullptr;
    const char* sql =
        "SELECT m.name, p.name FROM sqlite_schema m, pragma_table_info(m.name) p WHERE m.type='table' "
        "ORDER BY m.name, p.cid";
    if (sqlite3_prepare_v2(database_, sql, -1, &statement, nullptr) != SQLITE_OK) throwSqlError(database_, sql);
    const ScopeExit finalize([&] { sqlite3_finalize(statement); });
    const TableDefinition* definition = nullptr;
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* table = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        if (!table || !column) continue;
        if (layouts_.empty() || layouts_.back().table != table) {
            definition = findTable(table);
            if (!definition) continue;
            layouts_.push_back({table});
        } else if (!definition) {
            continue;
        }
        Layout& layout = layouts_.back();
        if (equalsNoCase(column, "Id")) layout.idColumn = static_cast<int>(layout.domains.size());
        layout.domains.push_back(findColumnDomain(*definition, column));
        layout.columns.emplace_back(column);
    }
    if (result != SQLITE_DONE) throwSqlError(database_, sql);
    hasTriggers_ = hasTriggers();
    learntVersion_ = version;
}

void WrittenValueCheck::left(bool committed) {
    if (depth_ > 0) --depth_;
    const auto forget = [&](auto& met) {
        if (!met || met->depth <= depth_) return;
        if (committed)
            met->depth = depth_;
        else
            met.reset();
    };
    forget(refusal_);
    forget(failure_);
}

const WrittenValueCheck::Layout* WrittenValueCheck::find(const char* table) {
    if (last_ && equalsNoCase(last_->table, table)) return last_;
    for (const Layout& layout : layouts_) {
        if (equalsNoCase(layout.table, table)) return last_ = &layout;
    }
    return nullptr;
}

// The engine calls this before it writes each row, and it must not use the connection nor unwind: it only notes the
// first value refused, which the statement throws once it has stepped and the commit refuses to keep.
void WrittenValueCheck::onWrite(void* self, sqlite3*, int operation, const char* schema, const char* table, long long,
                                long long newKey) noexcept {
    auto& check = *static_cast<WrittenValueCheck*>(self);
    if (operation == SQLITE_DELETE || check.refusal_ || check.failure_ || std::strcmp(schema, "main") != 0) return;
    // What the statement itself writes may have been checked as it was bound, or be computed in one column alone;
    // a row that a trigger writes is another program's SQL, and is looked at whole.
    const bool ownRow = sqlite3_preupdate_depth(check.database_) == 0;
    if (ownRow && (check.spareOwnRows_ || (check.paused_ && check.except_.empty()))) return;
    try {
        if (const Layout* layout = check.find(table)) check.check(*layout, operation, newKey, ownRow && check.paused_);
    } catch (...) {
        check.keepFailure(std::current_exception());
    }
}

void WrittenValueCheck::check(const Layout& layout, int operation, long long rowId, bool paused) {
    ++rowsLookedAt_;
    const int count = sqlite3_preupdate_count(database_);
    if (count != static_cast<int>(layout.domains.size())) {
        // Another program changed the layout since it was learnt: the columns cannot be told apart, and the row is
        // refused. The next transaction, or the next write outside one, learns the layout again.
        learntVersion_ = -1;
        keepFailure(std::make_exception_ptr(QorvMgdException(
            layout.table,
            fmt::format("the {} table has {} columns where {} were found when it was last read: another program has "
                        "changed its layout, so the row with Id {} {}",
                        layout.table, count, layout.domains.size(), rowId,
                        depth_ == 0 ? "was written unchecked, since no transaction was open to undo it"
                                    : "was not written; run the command again"))));
        return;
    }
    int first = 0;
    if (paused) {
        // Only the column that the SQL computes, found once for each table.
        if (exceptLayout_ != &layout) {
            exceptLayout_ = &layout;
            exceptColumn_ = count;
            for (int column = 0; column < count; ++column)
                if (equalsNoCase(layout.columns[static_cast<std::size_t>(column)], except_)) exceptColumn_ = column;
        }
        first = exceptColumn_;
    }
    const int end = paused ? std::min(first + 1, count) : count;
    for (int column = first; column < end; ++column) {
        const ValueDomain* domain = layout.domains[static_cast<std::size_t>(column)];
        sqlite3_value* value = nullptr;
        if (!domain || sqlite3_preupdate_new(database_, column, &value) != SQLITE_OK || !value) continue;
        const int type = sqlite3_value_type(value);
        if ((type == SQLITE_INTEGER && domain->takes(static_cast<std::int64_t>(sqlite3_value_int64(value)))) ||
            (type == SQLITE_FLOAT && domain->takes(sqlite3_value_double(value))))
            continue;
        if (operation == SQLITE_UPDATE && keepsStoredValue(database_, column)) continue;
        SqlValue written = valueOf(value);
        sqlite3_value* id = nullptr;
        const bool hasId = layout.idColumn >= 0 && sqlite3_preupdate_new(database_, layout.idColumn, &id) == SQLITE_OK;
        refusal_ = Refusal{.refusal = {.table = layout.table,
                                       .column = layout.columns[static_cast<std::size_t>(column)],
                                       .row = fmt::format("the {} row with Id {}", layout.table,
                                                          hasId && id ? valueText(valueOf(id), nullptr, {})
                                                                      : fmt::format("{}", rowId)),
                                       .value = std::move(written),
                                       .domain = domain},
                           .depth = depth_};
        return;
    }
}

void WrittenValueCheck::throwRefusal() {
    if (failure_) {
        // Like a refusal, it stands until the work that met it is undone; outside a transaction it is told once.
        const std::exception_ptr failure = failure_->failure;
        if (depth_ == 0) failure_.reset();
        // The next write is checked by the layout as it is now.
        if (learntVersion_ < 0) learnLayout();
        std::rethrow_exception(failure);
    }
    WriteRefusal refusal = refusal_->refusal;
    // Outside a transaction the row is kept already, and nothing will undo it.
    if (depth_ == 0) {
        refusal_.reset();
        refusal.kept = true;
    }
    const std::string source = refusal.table;
    throw QorvMgdMeasureOverflow(source, std::move(refusal));
}

}  // namespace qorv
