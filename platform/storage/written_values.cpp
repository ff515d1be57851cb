#include "storage/written_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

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

/// How `value` falls outside `domain`; empty when it lies within.
std::string outsideOf(sqlite3_value* value, const ValueDomain& domain) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return domain.holds(static_cast<double>(sqlite3_value_int64(value))) ? std::string() : domain.outsideText();
    case SQLITE_FLOAT: {
        const double real = sqlite3_value_double(value);
        if (!std::isfinite(real)) return "no finite number";
        const bool whole = domain.kind == ValueDomain::Kind::Whole || domain.kind == ValueDomain::Kind::Key;
        if (whole && real != std::trunc(real)) return "no whole number";
        return domain.holds(real) ? std::string() : domain.outsideText();
    }
    case SQLITE_NULL: return "no number";
    default: return "no number";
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

std::string valueText(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return fmt::format("{}", sqlite3_value_int64(value));
    case SQLITE_FLOAT: return fmt::format("{}", sqlite3_value_double(value));
    case SQLITE_TEXT:
        return fmt::format("\"{}\"", quoteForMessage(reinterpret_cast<const char*>(sqlite3_value_text(value))));
    case SQLITE_NULL: return "no value";
    default: return "binary data";
    }
}

}  // namespace

WrittenValueCheck::WrittenValueCheck(sqlite3* database) : database_(database) {
    sqlite3_preupdate_hook(database_, &WrittenValueCheck::onWrite, this);
}

WrittenValueCheck::~WrittenValueCheck() {
    sqlite3_preupdate_hook(database_, nullptr, nullptr);
}

std::int64_t WrittenValueCheck::schemaVersion() const {
    sqlite3_stmt* statement = nullptr;
    const char* sql = "PRAGMA schema_version";
    if (sqlite3_prepare_v2(database_, sql, -1, &statement, nullptr) != SQLITE_OK) throwSqlError(database_, sql);
    const ScopeExit finalize([&] { sqlite3_finalize(statement); });
    if (sqlite3_step(statement) != SQLITE_ROW) throwSqlError(database_, sql);
    return sqlite3_column_int64(statement, 0);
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
    learntVersion_ = version;
}

void WrittenValueCheck::left(bool committed) {
    if (depth_ > 0) --depth_;
    if (!refusal_) return;
    if (!committed && refusal_->depth > depth_)
        refusal_.reset();
    else if (refusal_->depth > depth_)
        refusal_->depth = depth_;
}

const WrittenValueCheck::Layout* WrittenValueCheck::find(const char* table) {
    if (last_ && equalsNoCase(last_->table, table)) return last_;
    for (const Layout& layout : layouts_) {
        if (equalsNoCase(layout.table, table)) return last_ = &layout;
    }
    return nullptr;
}

// The engine calls this before it writes each row, and it must not use the connection: it only notes the first value
// refused, which the statement throws once it has stepped and the commit refuses to keep.
void WrittenValueCheck::onWrite(void* self, sqlite3*, int operation, const char* schema, const char* table, long long,
                                long long newKey) {
    auto& check = *static_cast<WrittenValueCheck*>(self);
    if (operation == SQLITE_DELETE || (check.paused_ && check.except_.empty()) || check.refusal_ ||
        std::strcmp(schema, "main") != 0)
        return;
    if (const Layout* layout = check.find(table)) check.check(*layout, newKey, operation == SQLITE_UPDATE);
}

void WrittenValueCheck::check(const Layout& layout, long long rowId, bool isUpdate) {
    // A layout changed by another program since it was learnt cannot be told apart column by column.
    const int count = sqlite3_preupdate_count(database_);
    if (count != static_cast<int>(layout.domains.size())) return;
    int first = 0;
    if (paused_) {
        // Only the column that the SQL computes, found once for each table.
        if (exceptLayout_ != &layout) {
            exceptLayout_ = &layout;
            exceptColumn_ = count;
            for (int column = 0; column < count; ++column)
                if (equalsNoCase(layout.columns[static_cast<std::size_t>(column)], except_)) exceptColumn_ = column;
        }
        first = exceptColumn_;
    }
    const int end = paused_ ? std::min(first + 1, count) : count;
    for (int column = first; column < end; ++column) {
        const ValueDomain* domain = layout.domains[static_cast<std::size_t>(column)];
        sqlite3_value* value = nullptr;
        if (!domain || sqlite3_preupdate_new(database_, column, &value) != SQLITE_OK || !value) continue;
        if (isUpdate && keepsStoredValue(database_, column)) continue;
        std::string outside = outsideOf(value, *domain);
        if (outside.empty()) continue;
        sqlite3_value* id = nullptr;
        const bool hasId = layout.idColumn >= 0 && sqlite3_preupdate_new(database_, layout.idColumn, &id) == SQLITE_OK;
        refusal_ = Refusal{.table = layout.table,
                           .column = layout.columns[static_cast<std::size_t>(column)],
                           .value = valueText(value),
                           .number = sqlite3_value_double(value),
                           .id = hasId && id ? valueText(id) : fmt::format("{}", rowId),
                           .outside = std::move(outside),
                           .depth = depth_};
        return;
    }
}

void WrittenValueCheck::throwRefusal() {
    const Refusal refusal = *refusal_;
    // Outside a transaction the row is kept already, and nothing will undo it.
    if (depth_ == 0) refusal_.reset();
    throw QorvMgdMeasureOverflow(refusal.column, refusal.number,
                                 fmt::format("the {} computed for the {} row with Id {} is {}, which is {}; nothing "
                                             "was written",
                                             refusal.column, refusal.table, refusal.id, refusal.value, refusal.outside),
                                 refusal.outside);
}

}  // namespace qorv
