#include "base/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "base/text.h"

namespace qorv {
namespace {

/// `text` as `std::from_chars` wants it: no white space and no plus sign.
std::string_view bare(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    return text;
}

template <typename Number>
std::optional<Number> parseWhole(std::string_view text) {
    text = bare(text);
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// Whether a decimal number that a double cannot hold lies beyond its largest value rather than nearer 0 than its
/// smallest: where its first digit other than 0 stands from the decimal point, with the exponent, says which.
bool isBeyondLargest(std::string_view number) {
    const std::size_t exponentAt = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, exponentAt);
    std::int64_t exponent = 0;
    if (exponentAt != number.npos) {
        std::string_view digits = number.substr(exponentAt + 1);
        const bool negative = digits.starts_with('-');
        if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
        // An exponent beyond 64 bits tells the side by its sign alone.
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc()) return !negative;
        if (negative) exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == mantissa.npos) return false;
    const auto place =
        first < point ? static_cast<std::int64_t>(point - first) : -static_cast<std::int64_t>(first - point);
    return exponent > 0 || place + exponent > 0;
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
    text = bare(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) return std::nullopt;
    // A whole text that holds a letter other than an exponent's is an infinity or no number, which is no decimal.
    if (error == std::errc()) return std::isfinite(value) ? std::optional(value) : std::nullopt;
    if (error != std::errc::result_out_of_range) return std::nullopt;
    const double sign = text.starts_with('-') ? -1 : 1;
    return isBeyondLargest(text) ? sign * std::numeric_limits<double>::infinity() : sign * 0.0;
}

bool isDecimalInteger(std::string_view text) {
    text = bare(text);
    if (text.starts_with('-')) text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == text.npos;
}

std::optional<double> parseDouble(std::string_view text) {
    const auto value = parseWhole<double>(text);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<std::int64_t> parseInt64(std::string_view text) {
    return parseWhole<std::int64_t>(text);
}

template <class Number>
std::optional<Number> leadingNumber(std::string_view text) {
    text = bare(text);
    Number value{};
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

template std::optional<double> leadingNumber(std::string_view text);
template std::optional<std::int32_t> leadingNumber(std::string_view text);

double leadingDouble(std::string_view text) {
    return leadingNumber<double>(text).value_or(0);
}

std::int32_t leadingInteger(std::string_view text) {
    using Limits = std::numeric_limits<std::int32_t>;
    text = bare(text);
    std::int32_t value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
        return text.starts_with('-') ? Limits::min() : Limits::max();
    }
    return value;
}

}  // namespace qorv
