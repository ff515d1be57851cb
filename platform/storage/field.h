#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qorv {

/// Identifies a row. Ids are unique across all tables of a survey database; 0 is no record.
using RecordId = std::uint32_t;

using Blob = std::vector<std::uint8_t>;

/// The bytes of `text`. SQL finds no text that another writer stored as binary data by a text, nor the reverse; bound
/// beside the text, in a second comparison of the same column, they find it through the same index.
inline Blob bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

/// A column's value as it is stored. Booleans and enumerations are integers, GUIDs are text.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

struct SqlField {
    std::string name;
    SqlValue value;

    bool operator==(const SqlField&) const = default;
};

/// A copy of one row, in column order.
using SqlFields = std::vector<SqlField>;

}  // namespace qorv
