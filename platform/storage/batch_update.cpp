#include "storage/batch_update.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sqlite3.h>

#include "storage/connection.h"
#include "storage/error.h"
#include "storage/schema.h"
#include "storage/written_values.h"

namespace qorv {
namespace {

/// The values come from the batch alone, so its functions may not be called from the schema (a trigger or a view),
/// and within one statement they give the same answer for the same row.
constexpr int kFunctionFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY;

/// Whether `[Id]` is another name of the row id of `table`, by which the engine finds a range of rows at once. A key
/// declared otherwise ("INT", DESC, a WITHOUT ROWID table, several columns) is an index of its own, or none.
bool isRowIdKey(SqlConnection& connection, std::string_view table) {
    return connection
        .prepare(
            "SELECT (SELECT COUNT(*) FROM pragma_table_info(?1) WHERE pk>0)=1 AND EXISTS (SELECT 1 FROM "
            "pragma_table_info(?1) WHERE pk=1 AND name='Id' COLLATE NOCASE AND type='INTEGER' COLLATE NOCASE) AND "
            "NOT EXISTS (SELECT 1 FROM pragma_index_list(?1) WHERE origin='pk')")
        .queryValue<bool>(table)
        .value_or(false);
}

}  // namespace

SqlBatchUpdate::SqlBatchUpdate(SqlConnection& connection, std::string_view table,
                               std::span<const std::string_view> columns, bool raiseRevision)
    : connection_(connection),
      width_(columns.size()),
      table_(table),
      columns_(columns.begin(), columns.end()),
      byRange_(isRowIdKey(connection, table)),
      raiseRevision_(raiseRevision) {
    for (const std::string_view column : columns) {
        const ValueDomain* domain = SvDb::findDomain(table, column);
        domains_.push_back(domain && domain->isNumeric() ? domain : nullptr);
    }
    static std::atomic<unsigned> made = 0;
    const unsigned serial = made++;
    isAddedName_ = fmt::format("qorv_batch_has_{}", serial);
    valueName_ = fmt::format("qorv_batch_value_{}", serial);

    std::vector<std::string> assignments;
    for (std::size_t i = 0; i < columns.size(); ++i)
        assignments.push_back(byRange_ ? fmt::format("[{}]={}({},[Id])", columns[i], valueName_, i)
                                       : fmt::format("[{}]=?", columns[i]));
    if (raiseRevision) assignments.emplace_back("[Revision]=[Revision]+1");
    sql_ = byRange_ ? fmt::format("UPDATE [{}] SET {} WHERE [Id] BETWEEN ?1 AND ?2 AND {}([Id])", table,
                                  fmt::join(assignments, ","), isAddedName_)
                    : fmt::format("UPDATE [{}] SET {} WHERE [Id]=?", table, fmt::join(assignments, ","));
}

SqlBatchUpdate::~SqlBatchUpdate() {
    statement_.reset();
    dropFunctions();
}

void SqlBatchUpdate::prepare() {
    sqlite3* database = connection_.handle();
    if (byRange_) defineFunctions();
    try {
        statement_ = std::make_unique<SqlStatement>(database, sql_, connection_.writeCheck_.get());
    } catch (...) {
        dropFunctions();
        throw;
    }
}

void SqlBatchUpdate::defineFunctions() {
    sqlite3* database = connection_.handle_;
    const auto define = [&](std::size_t index, const std::string& name, int argumentCount, auto function) {
        auto link = std::make_unique<Link>(Link{this});
        links_[index] = link.get();
        // The engine deletes the link when it drops the function, and at once when it cannot define it.
        const int result = sqlite3_create_function_v2(
            database, name.c_str(), argumentCount, kFunctionFlags, link.release(), function, nullptr, nullptr,
            [](void* link) { std::unique_ptr<Link>(static_cast<Link*>(link)).reset(); });
        if (result != SQLITE_OK) {
            links_[index] = nullptr;
            throwSqlError(database, name);
        }
    };
    try {
        define(0, isAddedName_, 1, &SqlBatchUpdate::isAdded);
        define(1, valueName_, 2, &SqlBatchUpdate::valueOf);
    } catch (...) {
        dropFunctions();
        throw;
    }
}

void SqlBatchUpdate::dropFunctions() noexcept {
    // Closing the connection dropped them.
    if (!connection_.handle_) return;
    const std::array<std::pair<const std::string*, int>, 2> functions{{{&isAddedName_, 1}, {&valueName_, 2}}};
    for (std::size_t i = 0; i < links_.size(); ++i) {
        Link* link = std::exchange(links_[i], nullptr);
        if (!link) continue;
        // A function that the engine keeps, since another statement runs, finds no batch from now on.
        link->batch = nullptr;
        sqlite3_create_function_v2(connection_.handle_, functions[i].first->c_str(), functions[i].second,
                                   kFunctionFlags, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
}

void SqlBatchUpdate::add(RecordId id, std::span<const double> values) {
    // The range and the search for a row's values need the ids in order; one UPDATE a row writes them as they come.
    if (values.size() != width_ || (byRange_ && !ids_.empty() && id <= ids_.back()))
        throw QorvMgdException("batch update", fmt::format("the row with Id {} is out of order", id));
    for (std::size_t at = 0; at < width_; ++at) {
        if (domains_[at] && !domains_[at]->takes(values[at]))
            throw QorvMgdMeasureOverflow(table_, WriteRefusal{.table = table_,
                                                              .column = columns_[at],
                                                              .row = fmt::format("the {} row with Id {}", table_, id),
                                                              .value = values[at],
                                                              .domain = domains_[at]});
    }
    ids_.push_back(id);
    values_.insert(values_.end(), values.begin(), values.end());
}

void SqlBatchUpdate::write() {
    if (ids_.empty()) return;
    // Refuses to write after the engine abandoned the transaction.
    connection_.handle();
    // Compiled only now, so that a table of which no row is written is never updated: a trigger that another writer
    // put on it may call what this connection does not know.
    if (!statement_) prepare();
    // Each value was held to its column's domain as it was added; only the raised revision is computed here.
    const WrittenValueCheck::Pause checked(connection_.writeCheck_.get(), raiseRevision_ ? "Revision" : "");
    const ScopeExit forget([&] {
        statement_->reset();
        ids_.clear();
        values_.clear();
        found_ = 0;
    });
    if (byRange_) {
        statement_->bind(0, ids_.front());
        statement_->bind(1, ids_.back());
        statement_->run();
        return;
    }
    const int idPosition = static_cast<int>(width_);
    for (std::size_t row = 0; row < ids_.size(); ++row) {
        for (int column = 0; column < idPosition; ++column)
            statement_->bind(column, values_[row * width_ + static_cast<std::size_t>(column)]);
        statement_->bind(idPosition, ids_[row]);
        statement_->run();
        statement_->reset();
    }
}

const double* SqlBatchUpdate::find(std::int64_t id) {
    // The engine visits the rows in the order of their ids: the row asked for is nearly always the one found last, or
    // the next one added.
    for (const std::size_t at : {found_, found_ + 1}) {
        if (at < ids_.size() && ids_[at] == id) {
            found_ = at;
            return &values_[at * width_];
        }
    }
    if (id < 0 || id > std::numeric_limits<RecordId>::max()) return nullptr;
    const auto at = std::ranges::lower_bound(ids_, static_cast<RecordId>(id));
    if (at == ids_.end() || *at != id) return nullptr;
    found_ = static_cast<std::size_t>(at - ids_.begin());
    return &values_[found_ * width_];
}

void SqlBatchUpdate::isAdded(sqlite3_context* context, int, sqlite3_value** arguments) {
    SqlBatchUpdate* batch = static_cast<Link*>(sqlite3_user_data(context))->batch;
    if (!batch) return sqlite3_result_error(context, "the batch of rows has ended", -1);
    sqlite3_result_int(context, batch->find(sqlite3_value_int64(arguments[0])) != nullptr);
}

void SqlBatchUpdate::valueOf(sqlite3_context* context, int, sqlite3_value** arguments) {
    SqlBatchUpdate* batch = static_cast<Link*>(sqlite3_user_data(context))->batch;
    if (!batch) return sqlite3_result_error(context, "the batch of rows has ended", -1);
    const int column = sqlite3_value_int(arguments[0]);
    const double* values = batch->find(sqlite3_value_int64(arguments[1]));
    if (!values || column < 0 || static_cast<std::size_t>(column) >= batch->width_)
        return sqlite3_result_error(context, "no value was added for the row", -1);
    sqlite3_result_double(context, values[column]);
}

}  // namespace qorv
