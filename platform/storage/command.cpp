/*
 * Lends compiled statements to commands and readers. A StatementLoan takes one from the pool and
 * its destructor returns it, so a statement is compiled again only when no idle one is left.
 */
#include "storage/command.h"

#include "storage/connection.h"
#include "storage/error.h"
#include "storage/statement_pool.h"
#include "storage/written_values.h"

namespace qorv {

std::unique_ptr<SqlStatement> StatementPool::take() {
    if (!connection_) throw QorvMgdException(sql_, "the database is closed");
    // Throws as well when the engine has already abandoned the open transaction.
    sqlite3* database = connection_->handle();
    if (idle_.empty())
        return std::make_unique<SqlStatement>(database, sql_, connection_->writeCheck_.get(), boundTable_);
    auto statement = std::move(idle_.back());
    idle_.pop_back();
    return statement;
}

void StatementPool::giveBack(std::unique_ptr<SqlStatement> statement) {
    statement->reset();
    // After disconnect the statement is destroyed here instead of kept, so a reader may outlast
    // the connection's closing.
    if (connection_) idle_.push_back(std::move(statement));
}

void StatementPool::disconnect() {
    connection_ = nullptr;
    idle_.clear();
}

StatementLoan::StatementLoan(std::shared_ptr<StatementPool> pool) : pool_(std::move(pool)), statement_(pool_->take()) {}

StatementLoan::~StatementLoan() {
    // A loan that was moved from holds no statement and returns nothing.
    if (statement_) pool_->giveBack(std::move(statement_));
}

int SqlReader::positionOf(std::string_view column) const {
    const int position = statement_->findColumn(column);
    if (position < 0) throw QorvMgdException(std::string(column), "no such column: " + std::string(column));
    return position;
}

SqlFields SqlReader::fields() const {
    SqlFields fields;
    // In the order of the query's columns; two columns of the same name give two entries.
    for (int position = 0; position < statement_->columnCount(); ++position)
        fields.push_back({std::string(statement_->columnName(position)), get<SqlValue>(position)});
    return fields;
}

}  // namespace qorv
