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

/// What the survey database holds for a real that is not set.
inline constexpr double kUnsetReal = -1e20;

/// Whether the survey database keeps `value` in a real column: a number within `kLargestMeasure` either way, or the
/// value that is not set. A reader refuses others, and a writer does not write them.
bool isKeptMeasure(double value);

/// "out of the range -1e12 to 1e12", for a message about a value that is not kept.
std::string measureRangeText();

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
