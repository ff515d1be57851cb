#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/guid.h"

namespace qorv {

struct FileTime {
    std::int64_t nanoseconds = 0;  ///< Since 1970.
    friend bool operator==(FileTime, FileTime) = default;
};

/// A value that knows its type, or no value.
using TypedValue = std::variant<std::monostate, bool, std::uint8_t, double, float, Guid, std::int16_t, std::int32_t,
                                std::int64_t, std::uint16_t, std::uint32_t, std::uint64_t, FileTime, std::string>;

/// "Boolean", "Int32", "Guid" and so on; empty for no value.
std::string_view typeName(const TypedValue& value);

/// A text that `parseTypedValue` turns back into exactly this value.
std::string toText(const TypedValue& value);

/// Nothing when there is no type of exactly that name, or `text` is no value of it.
std::optional<TypedValue> parseTypedValue(std::string_view typeName, std::string_view text);

}  // namespace qorv
