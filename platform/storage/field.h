#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qorv {

/// Identifies a row. Ids are unique across all tables of a survey database; 0 is no record.
using RecordId = std::uint32_t;

using Blob = std::vector<std::uint8_t>;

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
