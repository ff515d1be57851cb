#pragma once

#include <cstddef>
#include <type_traits>

#include "storage/error.h"
#include "storage/record_reading.h"
#include "storage/statement.h"

namespace qorv {

/// Ties the members of a record to the columns of its table. A record lists its columns once, and that list reads a
/// row, inserts one and updates one:
///
///     void Tree::mapColumns(ColumnMap& column) {
///         column("Name", name_);
///         column("Northing", position_.y);
///         column.flag("IsProtected", flags_, TreeFlag::Protected);
///     }
///
/// Names are string literals, in any order. Each is looked up once per statement, not once per row.
class ColumnMap {
public:
    enum class Direction { Read, Write };

    ColumnMap(SqlStatement& statement, Direction direction)
        : statement_(statement),
          direction_(direction),
          readingToDelete_(direction == Direction::Read && recordReading() == RecordReading::Deleting) {}

    bool isReading() const { return direction_ == Direction::Read; }

    /// Whether a value was left unread, because the row is read only to be deleted (`RecordReading::Deleting`) and its
    /// member cannot hold what is stored: the member is as it was, and the record must not be written whole.
    bool leftValuesUnread() const { return leftUnread_; }

    template <class T>
    void operator()(const char* name, T& member) {
        transfer<Read::Value>(required(name), member);
    }

    /// A column that older databases lack. Returns false, and leaves `member` alone, when it is absent.
    template <class T>
    bool optional(const char* name, T& member) {
        return transferIfPresent<Read::Value>(name, member);
    }

    /// A word of bits, which other writers may have stored as a signed number (`SqlStatement::getBits`).
    template <class T>
    void bits(const char* name, T& member) {
        transfer<Read::Bits>(required(name), member);
    }
    template <class T>
    bool optionalBits(const char* name, T& member) {
        return transferIfPresent<Read::Bits>(name, member);
    }

    /// A boolean column that is kept as one bit of a set of flags.
    template <class FlagSet, class Flag>
    void flag(const char* name, FlagSet& flags, Flag bit) {
        bool on = flags.has(bit);
        (*this)(name, on);
        flags.set(bit, on);
    }

    /// A column that is no plain member: `value` is what is written, and `store` receives what is read.
    template <class T, class Store>
    void property(const char* name, T value, Store store) {
        (*this)(name, value);
        if (isReading()) store(std::move(value));
    }

private:
    enum class Read { Value, Bits };

    template <Read read, class T>
    void transfer(int position, T& member) {
        if (!isReading())
            statement_.bind(position, member);
        else if (readingToDelete_)
            readToDelete<read>(position, member);
        else
            member = readValue<read, T>(position);
    }

    template <Read read, class T>
    T readValue(int position) const {
        if constexpr (read == Read::Bits)
            return statement_.getBits<T>(position);
        else
            return statement_.get<T>(position);
    }

    // Nothing computes on a record that is only deleted, so a value that its member cannot hold does not keep the
    // record; no other value stands in for it either. A key that cannot be read would find another row.
    template <Read read, class T>
    void readToDelete(int position, T& member) {
        try {
            member = readValue<read, T>(position);
        } catch (const QorvMgdStoredValueRefused&) {
            if (statement_.isKeyColumn(position)) throw;
            leftUnread_ = true;
        }
    }

    template <Read read, class T>
    bool transferIfPresent(const char* name, T& member) {
        const int position = find(name);
        if (position >= 0) transfer<read>(position, member);
        return position >= 0;
    }

    int required(const char* name) {
        const int position = find(name);
        if (position < 0) throwMissing(name);
        return position;
    }

    int find(const char* name) {
        const auto& known = statement_.mappedColumns();
        const std::size_t turn = turn_++;
        return turn < known.size() && known[turn].name == name ? known[turn].position : lookUp(name, turn);
    }

    int lookUp(const char* name, std::size_t turn);
    [[noreturn]] static void throwMissing(const char* name);

    SqlStatement& statement_;
    Direction direction_;
    /// Looked up once a row: what the work reads records for does not change while one row is mapped.
    bool readingToDelete_;
    std::size_t turn_ = 0;
    bool leftUnread_ = false;
};

/// Anything that lists all the columns of a row.
template <class T>
concept MappedRow = requires(T& row, ColumnMap& column) {
    row.mapRow(column);
};

}  // namespace qorv
