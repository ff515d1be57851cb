#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/guid.h"
#include "base/scope.h"
#include "storage/domain.h"
#include "storage/error.h"
#include "storage/field.h"
#include "storage/record_reading.h"
#include "storage/schema.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qorv {

class WrittenValueCheck;

/// One compiled statement. `SqlCommand` and `SqlReader` are the way to use it. Positions count from 0.
///
/// Values are integers, booleans, enumerations, doubles, texts, `Guid`, `Blob`, and sets of flags. A
/// `std::span<const RecordId>` is bound for `json_each(?)`, which makes a table of it: `key` counts, `value` is the id.
class SqlStatement : Pinned {
public:
    /// A statement that writes throws after each step for a value that `writeCheck`, when given, refused. One that
    /// writes to `boundTable` only values that it binds by the names of their columns checks each as it is bound, by
    /// the same rule (`ValueDomain::takes`), and its step throws `QorvMgdMeasureOverflow` for the first one refused,
    /// before anything is written; the check of the rows as they are written is then spared.
    SqlStatement(sqlite3* database, std::string_view sql, WrittenValueCheck* writeCheck = nullptr,
                 const TableDefinition* boundTable = nullptr);
    ~SqlStatement();

    template <class T>
    void bind(int position, const T& value) {
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            bindInteger(position, static_cast<std::int64_t>(value));
        else if constexpr (std::is_floating_point_v<T>)
            bindDouble(position, value);
        else if constexpr (std::is_same_v<T, Guid>)
            bindGuid(position, value);
        else if constexpr (std::is_same_v<T, Blob>)
            bindBlob(position, value);
        else if constexpr (std::is_same_v<T, std::span<const RecordId>>)
            bindIds(position, value);
        else if constexpr (requires { value.bits(); })
            bind(position, value.bits());
        else
            bindText(position, value);
    }

    /// An integer that does not fit `T` throws rather than wrapping. A boolean stored in a column is 0, or 1 or -1 for
    /// true, and any other value throws; one that an expression gives is any value but 0. A real is read only from a
    /// stored column, whose domain checks it; a whole number that the statement computes is a count, an id or a flag
    /// of its own, with no domain, so a stored value is never read through an expression. A set of flags is read as
    /// `getBits` reads its word. A GUID stored in a column that is not one throws. An enumeration for which
    /// `isKnownChoice(value)` is declared beside it throws for a value that is none of its choices.
    template <class T>
    T get(int position) const {
        if constexpr (std::is_same_v<T, bool>)
            return getFlag(position);
        else if constexpr (std::is_enum_v<T>) {
            const auto value = static_cast<T>(get<std::underlying_type_t<T>>(position));
            if constexpr (requires { isKnownChoice(value); })
                if (!isKnownChoice(value) && areStoredValuesChecked()) refuseChoice(position);
            return value;
        } else if constexpr (std::is_integral_v<T>)
            return static_cast<T>(getIntegerIn(position, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
        else if constexpr (std::is_floating_point_v<T>)
            return getDouble(position);
        else if constexpr (std::is_same_v<T, Guid>)
            return getGuid(position);
        else if constexpr (std::is_same_v<T, Blob>)
            return getBlob(position);
        else if constexpr (std::is_same_v<T, SqlValue>)
            return getValue(position);
        else if constexpr (requires(T flags) { flags.bits(); })
            return T::fromBits(getBits<decltype(T().bits())>(position));
        else
            return T(getText(position));
    }

    /// A word of bits, which a writer may have stored signed or unsigned: any value that fits either way gives its
    /// bits, so that -1 gives all of them. Wider values throw.
    template <class T>
    requires std::is_integral_v<T> T getBits(int position)
    const {
        using Unsigned = std::make_unsigned_t<T>;
        using Signed = std::make_signed_t<T>;
        return static_cast<T>(static_cast<Unsigned>(
            getIntegerIn(position, std::numeric_limits<Signed>::min(), std::numeric_limits<Unsigned>::max())));
    }

    /// Runs on to the next row; false at the end.
    bool step();
    /// Runs to the end and returns the number of rows changed.
    int run();
    void reset() noexcept;

    int columnCount() const;
    std::string_view columnName(int position) const;
    /// -1 when there is none. Names compare without regard to case.
    int findColumn(std::string_view name) const;
    /// The position of the parameter ":name", or -1.
    int findParameter(std::string_view name) const;

    /// Whether the column at `position` holds an id that finds a row: its own, or that of the record that it belongs
    /// to.
    bool isKeyColumn(int position) const {
        const ValueDomain* domain = domainAt(position);
        return domain && domain->kind == ValueDomain::Kind::Key;
    }

    /// Where a `ColumnMap` found the names it was given, in the order it was given them.
    struct MappedColumn {
        const char* name = nullptr;
        int position = -1;
    };
    std::vector<MappedColumn>& mappedColumns() { return mappedColumns_; }

private:
    void bindInteger(int position, std::int64_t value);
    /// Notes, for the next step to throw, a value that the column that the parameter at `position` is bound to does
    /// not take. The parameter of `Id` gives the row.
    template <class Number>
    void requireWritable(int position, Number value) {
        const auto at = static_cast<std::size_t>(position);
        if (at >= boundColumns_.size() || !boundColumns_[at]) return;
        if constexpr (std::is_integral_v<Number>)
            if (position == idParameter_) boundId_ = value;
        if (!boundColumns_[at]->domain.takes(value)) refuseWrite(position, value);
    }
    /// Whether the parameter at `position` is bound to a column that takes only numbers.
    bool isBoundToNumbers(int position) const {
        const auto at = static_cast<std::size_t>(position);
        return at < boundColumns_.size() && boundColumns_[at];
    }
    void refuseWrite(int position, SqlValue value);
    [[noreturn]] void throwRefusedWrite();
    void bindDouble(int position, double value);
    void bindText(int position, std::string_view value);
    void bindGuid(int position, const Guid& value);
    void bindBlob(int position, const Blob& value);
    void bindIds(int position, std::span<const RecordId> ids);

    /// Any stored value that is exactly a whole number; other values throw, naming the table, the column and the row.
    /// NULL is 0 only where no column of a table is read, as an aggregate of no rows gives it.
    std::int64_t getInteger(int position) const;
    std::int64_t convertedInteger(int position) const;
    bool getFlag(int position) const;
    /// Throws when the stored value lies outside [low, high], naming the table, the column and the row.
    std::int64_t getIntegerIn(int position, std::int64_t low, std::uint64_t high) const;
    /// A finite real, a whole number or the text of either, read from a stored column, which its domain checks; other
    /// values throw as `getInteger` does. A column that the statement computes throws whatever it holds: a measure
    /// is read from its column and computed on in the program.
    double getDouble(int position) const;
    double convertedDouble(int position) const;
    /// Whether the value comes from a column of a table, not from an expression.
    bool isStoredColumn(int position) const;
    /// The domain of the stored column at `position`; null for a column without one, and a domain that holds
    /// anything for a column that the statement computes. Found once for each column of the statement, and looked at
    /// again once a run, when the engine may have compiled it again for a changed schema.
    const ValueDomain* domainAt(int position) const {
        if (!domainsChecked_) checkDomains();
        const auto at = static_cast<std::size_t>(position);
        return at < domains_.size() ? domains_[at] : nullptr;
    }
    void checkDomains() const;
    /// Whether the survey database keeps the real `value` read from the stored column at `position`: `isKeptMeasure`,
    /// or within the column's domain where that reaches further, as a length between two coordinates does.
    bool keepsRead(int position, double value) const {
        const ValueDomain* domain = domainAt(position);
        return isKeptMeasure(value) || (domain && domain->isNumeric() && domain->holds(value));
    }
    /// Throws, naming the row, when `value` of the column at `position` lies outside its domain.
    void requireInDomain(int position, double value) const {
        if (const ValueDomain* domain = domainAt(position); domain && !domain->holds(value) && areStoredValuesChecked())
            refuseOutside(position, value, *domain);
    }
    [[noreturn]] void refuseOutside(int position, double value, const ValueDomain& domain) const;
    [[noreturn]] void refuseComputedReal(int position) const;
    [[noreturn]] void refuseKind(int position, std::string_view what) const;
    [[noreturn]] void refuseChoice(int position) const;
    std::string_view getText(int position) const;
    Guid getGuid(int position) const;
    Blob getBlob(int position) const;
    SqlValue getValue(int position) const;
    /// "the column C of the T row with Id N", as far as the statement tells them.
    std::string describeValue(int position) const;

    void check(int result) const;

    sqlite3_stmt* handle_ = nullptr;
    /// Null for a statement that only reads.
    WrittenValueCheck* writeCheck_ = nullptr;
    /// For a statement that binds the values of the columns that it writes: the column of each parameter.
    std::vector<const ColumnDefinition*> boundColumns_;
    /// The parameter of the column `Id` of `boundColumns_`, or -1; the value last bound to it.
    int idParameter_ = -1;
    std::int64_t boundId_ = 0;
    /// The first value bound since the last reset that its column does not take.
    std::optional<WriteRefusal> refusedWrite_;
    const TableDefinition* boundTable_ = nullptr;
    /// Whether every parameter is bound to a column of `boundTable_`, so that no row needs looking at as it is written.
    bool checkedAsBound_ = false;
    std::vector<MappedColumn> mappedColumns_;
    mutable std::vector<const ValueDomain*> domains_;
    mutable bool domainsChecked_ = false;
};

/// Throws the last error of `database`.
[[noreturn]] void throwSqlError(sqlite3* database, std::string_view source);

/// `name` as one SQL identifier, whatever characters it holds.
std::string quoteIdentifier(std::string_view name);

}  // namespace qorv
