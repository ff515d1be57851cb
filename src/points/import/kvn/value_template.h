#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qorv {

/// What the measurements among the values of a KVN point count.
enum class KvnValueUnit { HundredthsOfFoot, Millimeters };

/// Puts `value` in place of the "xx" of a text such as "TRUNK xx.x' DIA", with the decimals and in the unit that the
/// text asks for. A text without a well-formed placeholder is returned as it is.
std::string fillValueTemplate(std::string_view text, std::int32_t value, KvnValueUnit unit);

}  // namespace qorv
