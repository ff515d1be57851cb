#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "storage/field.h"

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

struct ValueDomain;

/// A value that a write would give a column outside its domain (`ValueDomain::refusalOf`), and where it would go.
struct WriteRefusal {
    std::string table;
    std::string column;
    /// "the Point row with Id 7", or as its record names it.
    std::string row;
    /// " from the Observation row with Id 3": the record that the value was computed from, when it is named.
    std::string origin;
    SqlValue value;
    /// Of the column; it lives as long as the program.
    const ValueDomain* domain = nullptr;
    /// Written all the same, outside any transaction that could undo it.
    bool kept = false;
};

/// How a length is told: in metres unless a project says otherwise.
struct LengthUnitText {
    double metresPerUnit = 1;
    std::string_view name = "metres";
};

/// "the Northing computed for the Point row with Id 7 is 2000000000000, which is out of the range of a coordinate or a
/// length, -1e12 to 1e12 metres; nothing was written", a length told in `unit`. The one message of every refusal of a
/// written value.
std::string describeWriteRefusal(const WriteRefusal& refusal, LengthUnitText unit = {});

/// A value that the program or its SQL computed for a column, and that the survey database does not keep there: one
/// outside the column's domain. Nothing was written unless `refusal().kept` says otherwise. Its own kind of failure:
/// neither the database nor a stored value failed.
class QorvMgdMeasureOverflow : public QorvMgdException {
public:
    QorvMgdMeasureOverflow(std::string source, WriteRefusal refusal, LengthUnitText unit = {})
        : QorvMgdException(std::move(source), describeWriteRefusal(refusal, unit)), refusal_(std::move(refusal)) {}

    const WriteRefusal& refusal() const { return refusal_; }
    const std::string& getColumn() const { return refusal_.column; }

private:
    WriteRefusal refusal_;
};

}  // namespace qorv
