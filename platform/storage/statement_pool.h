#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/statement.h"

namespace qorv {

class SqlConnection;

/// The compiled copies of one SQL text that nobody is running. Private to the storage layer.
class StatementPool {
public:
    /// `boundTable` is the table that the statement writes all of whose values it binds by the names of their columns.
    StatementPool(SqlConnection& connection, std::string sql, const TableDefinition* boundTable = nullptr)
        : connection_(&connection), sql_(std::move(sql)), boundTable_(boundTable) {}

    const std::string& sql() const { return sql_; }

    std::unique_ptr<SqlStatement> take();
    void giveBack(std::unique_ptr<SqlStatement> statement);
    /// The layout of the tables is about to change, and with it the positions of columns.
    void forgetStatements() { idle_.clear(); }
    /// The connection is closing: from now on `take` throws.
    void disconnect();

private:
    SqlConnection* connection_;
    std::string sql_;
    const TableDefinition* boundTable_;
    std::vector<std::unique_ptr<SqlStatement>> idle_;
};

}  // namespace qorv
