#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace qorv {

/// The failures of the database engine that callers tell apart. Others keep the engine's number.
enum class SqlError {
    None = 0,
    General = 1,
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    DiskFailed = 10,
    DiskFull = 13,
    CannotOpen = 14,
    NotADatabase = 26,
};

/// Every failure of the storage layer. `what()` says what went wrong, `getSource()` where.
class QorvMgdException : public std::runtime_error {
public:
    QorvMgdException(std::string source, const std::string& message)
        : std::runtime_error(message), source_(std::move(source)) {}

    const std::string& getSource() const { return source_; }

private:
    std::string source_;
};

/// A failure reported by the database engine itself.
class QorvMgdSQLiteException : public QorvMgdException {
public:
    QorvMgdSQLiteException(std::string source, const std::string& message, SqlError code)
        : QorvMgdException(std::move(source), message), code_(code) {}

    SqlError getCode() const { return code_; }

private:
    SqlError code_;
};

/// A stored value that its reader refuses: one outside the domain of its column, none of its choices, or no value of
/// the column's kind. The row was found and the database did not fail; `what()` names the table, the column and the
/// row.
class QorvMgdStoredValueRefused : public QorvMgdException {
public:
    using QorvMgdException::QorvMgdException;
};

/// A value that the program computed for a column, and that lies beyond what the survey database keeps there: beyond
/// `isKeptMeasure`, or outside the column's domain. `getOutside` says how: "out of the range of an angle, …". The
/// writer of the record names it.
class QorvMgdMeasureOverflow : public QorvMgdException {
public:
    QorvMgdMeasureOverflow(std::string column, double value, const std::string& message, std::string outside)
        : QorvMgdException(column, message), column_(std::move(column)), value_(value), outside_(std::move(outside)) {}

    const std::string& getColumn() const { return column_; }
    double getValue() const { return value_; }
    const std::string& getOutside() const { return outside_; }

private:
    std::string column_;
    double value_;
    std::string outside_;
};

}  // namespace qorv
