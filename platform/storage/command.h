#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "storage/column_map.h"
#include "storage/field.h"
#include "storage/statement.h"

namespace qorv {

class StatementPool;

/// A statement borrowed from its pool for one run.
class StatementLoan {
public:
    explicit StatementLoan(std::shared_ptr<StatementPool> pool);
    StatementLoan(StatementLoan&&) noexcept = default;
    StatementLoan& operator=(StatementLoan&&) = delete;
    ~StatementLoan();

    SqlStatement& operator*() const { return *statement_; }
    SqlStatement* operator->() const { return statement_.get(); }

private:
    std::shared_ptr<StatementPool> pool_;
    std::unique_ptr<SqlStatement> statement_;
};

/// Streams the rows of a query: `for (auto rows = command.query(id); rows.next();) use(rows.get<double>(0));`
class SqlReader {
public:
    explicit SqlReader(StatementLoan statement) : statement_(std::move(statement)) {}

    /// Moves to the next row, at first to the first. False from the end on.
    bool next() {
        onRow_ = onRow_ && statement_->step();
        return onRow_;
    }

    /// A `std::string_view` is good until the next row.
    template <class T>
    T get(int position) const {
        return statement_->get<T>(position);
    }
    /// Searches the name on every call: long loops read by position or through `read`.
    template <class T>
    T get(std::string_view column) const {
        return get<T>(positionOf(column));
    }

    bool hasColumn(std::string_view column) const { return statement_->findColumn(column) >= 0; }
    int positionOf(std::string_view column) const;

    /// Fills `row` from the current row.
    void read(MappedRow auto& row) const {
        ColumnMap column = columns();
        row.mapRow(column);
    }
    ColumnMap columns() const { return {*statement_, ColumnMap::Direction::Read}; }

    /// The names and values of the current row.
    SqlFields fields() const;

private:
    StatementLoan statement_;
    bool onRow_ = true;
};

/// A statement that is prepared once and run often, also while an earlier reader of it is still open. The arguments of
/// each operation fill the `?` marks in order. Copies are cheap, and all failures throw `QorvMgdException`.
class SqlCommand {
public:
    explicit SqlCommand(std::shared_ptr<StatementPool> pool) : pool_(std::move(pool)) {}

    SqlReader query(const auto&... arguments) const { return SqlReader(bound(arguments...)); }

    /// Returns the number of rows changed.
    int execute(const auto&... arguments) const { return bound(arguments...)->run(); }

    /// The first column of the first row, when there is a row.
    template <class T>
    std::optional<T> queryValue(const auto&... arguments) const {
        SqlReader rows = query(arguments...);
        return rows.next() ? std::optional<T>(rows.get<T>(0)) : std::nullopt;
    }

    /// The first column of every row.
    template <class T>
    std::vector<T> queryColumn(const auto&... arguments) const {
        std::vector<T> values;
        for (SqlReader rows = query(arguments...); rows.next();) values.push_back(rows.get<T>(0));
        return values;
    }

    /// Runs with the parameters ":Column" taken from `row`. Returns the number of rows changed.
    int write(MappedRow auto& row) const {
        const StatementLoan statement(pool_);
        ColumnMap column(*statement, ColumnMap::Direction::Write);
        row.mapRow(column);
        return statement->run();
    }

private:
    StatementLoan bound(const auto&... arguments) const {
        StatementLoan statement(pool_);
        [[maybe_unused]] int position = 0;
        (statement->bind(position++, arguments), ...);
        return statement;
    }

    std::shared_ptr<StatementPool> pool_;
};

}  // namespace qorv
