#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/scope.h"
#include "storage/field.h"
#include "storage/statement.h"

struct sqlite3_context;
struct sqlite3_value;

namespace qorv {

class SqlConnection;

/// Writes reals to the same columns of many rows of one table, found by their `Id`. The rows gathered by `add` are
/// written together by `write`: where `Id` is the table's row id, by one UPDATE over the range of their ids, which
/// takes each row's values from here through SQL functions that live as long as this; elsewhere by one UPDATE a row.
/// Either way, the rows of the table that were not added are left alone, and a row that does not exist is not made.
/// The caller holds a transaction round the writes, and the connection outlives this.
class SqlBatchUpdate : Pinned {
public:
    /// With `raiseRevision`, each row written has its `Revision` raised by one.
    SqlBatchUpdate(SqlConnection& connection, std::string_view table, std::span<const std::string_view> columns,
                   bool raiseRevision);
    ~SqlBatchUpdate();

    /// Adds a row to the next write: `values` in the order of the columns. Throws `QorvMgdMeasureOverflow` for one
    /// that its column does not take (`ValueDomain::takes`), naming the row. Where `Id` is the row id, `id` lies above
    /// that of the row added before; elsewhere the rows are written in the order added, as they come.
    void add(RecordId id, std::span<const double> values);
    /// The rows added since the last write.
    std::size_t size() const { return ids_.size(); }
    /// Writes the rows added and forgets them.
    void write();

private:
    /// What a function reaches the batch by. The engine owns it for as long as the function is defined, which may be
    /// longer than the batch lasts: the engine refuses to drop a function while any statement of the connection runs.
    struct Link {
        SqlBatchUpdate* batch;
    };

    /// The values of the row added with `id`, or null.
    const double* find(std::int64_t id);
    static void isAdded(sqlite3_context* context, int count, sqlite3_value** arguments);
    static void valueOf(sqlite3_context* context, int count, sqlite3_value** arguments);
    void prepare();
    void defineFunctions();
    void dropFunctions() noexcept;

    SqlConnection& connection_;
    std::size_t width_;
    std::string table_;
    std::vector<std::string> columns_;
    /// Of each column, when it has one.
    std::vector<const ValueDomain*> domains_;
    /// Names that no other batch on the connection shares.
    std::string isAddedName_;
    std::string valueName_;
    /// Null once the engine let go of them.
    std::array<Link*, 2> links_ = {};
    std::string sql_;
    /// Made by the first write of any row.
    std::unique_ptr<SqlStatement> statement_;
    /// Whether `statement_` takes the range of the ids, rather than one id.
    bool byRange_ = false;
    bool raiseRevision_ = false;
    std::vector<RecordId> ids_;
    /// `width_` values for each id, in the same order.
    std::vector<double> values_;
    /// Where the last row was found.
    std::size_t found_ = 0;
};

}  // namespace qorv
