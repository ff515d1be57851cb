#include "base/numbers.h"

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

}  // namespace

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
