#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

// Numbers from text, whatever the locale. White space round the number and a leading "+" are allowed; "nan", "inf" and
// hexadecimal forms are not numbers.

namespace qorv {

/// The largest coordinate, length, bulge or other real, either way from 0, that the program takes, keeps or reads. Its
/// arithmetic on such values stays far from the largest double, so that nothing that it computes from them overflows.
inline constexpr double kLargestMeasure = 1e12;

/// The largest bulge, either way from 0, of an arc that a drawing can carry: beyond it an arc is a full circle for all
/// that its two ends can tell.
inline constexpr double kLargestBulge = 1e10;

/// The number when `text` is exactly one finite decimal number.
std::optional<double> parseDouble(std::string_view text);

/// The number when `text` is exactly one decimal number, however large or small: infinite, with its sign, beyond the
/// range of a double, and 0 nearer 0 than a double can be. What `parseDouble` refuses and this takes is out of range.
std::optional<double> parseDecimal(std::string_view text);

/// Whether `text` is exactly one decimal integer, however many digits it has. What `parseInteger` refuses and this
/// takes is out of range.
bool isDecimalInteger(std::string_view text);

/// The number when `text` is exactly one decimal integer.
std::optional<std::int64_t> parseInt64(std::string_view text);

/// The number when `text` is exactly one decimal integer that `Integer` can hold.
template <std::integral Integer>
std::optional<Integer> parseInteger(std::string_view text) {
    const auto value = parseInt64(text);
    if (!value || !std::in_range<Integer>(*value)) return std::nullopt;
    return static_cast<Integer>(*value);
}

/// The number that `text` starts with, whatever follows it. Nothing when there is none, when it is not finite or when
/// `Number` cannot hold it. For `double` and `std::int32_t`.
template <class Number>
std::optional<Number> leadingNumber(std::string_view text);

/// The number that `text` starts with, whatever follows it; 0 when there is none or it is out of range.
double leadingDouble(std::string_view text);

/// The integer that `text` starts with, held to the 32-bit range; 0 when there is none.
std::int32_t leadingInteger(std::string_view text);

}  // namespace qorv
