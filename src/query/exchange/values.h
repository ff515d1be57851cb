#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/guid.h"

namespace qorv::SvDx {

// The texts of attribute values. Parsing trims, ignores what follows a number, and gives nothing for a text that is no
// value of the type. The greatest 32- and 64-bit numbers, and the least signed ones, stand for overflow and are
// refused.

std::optional<bool> parseBool(std::string_view text);
std::optional<std::uint8_t> parseUInt8(std::string_view text);
std::optional<std::int16_t> parseInt16(std::string_view text);
std::optional<std::int32_t> parseInt32(std::string_view text);
std::optional<std::int64_t> parseInt64(std::string_view text);
std::optional<std::uint64_t> parseUInt64(std::string_view text);
std::optional<float> parseFloat(std::string_view text);
std::optional<double> parseDouble(std::string_view text);
/// In braces.
std::optional<Guid> parseGuid(std::string_view text);

std::string formatBool(bool value);
/// Six decimals.
std::string formatDouble(double value);

/// Replaces "&", "%", ">" and "<" by their references, and back.
std::string XmlEscapeText(std::string text);
std::string XmlUnescapeText(std::string text);

}  // namespace qorv::SvDx
