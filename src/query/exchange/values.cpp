/*
 * Converts attribute texts to numbers, booleans and GUIDs and formats some of them back, keeping
 * no state between calls. The number parsers share one trimming reader, and a second layer on it
 * refuses the limits of the wider integer types. `parseFloat` goes through `parseDouble`, so both
 * take the same spellings. The two XML functions walk one table in opposite directions.
 */
#include "query/exchange/values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "base/text.h"

namespace qorv::SvDx {
namespace {

/// The ampersand is escaped first and restored last, as the other references contain it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kEscapes{
    {{"&", "&amp;"}, {"%", "&#37;"}, {">", "&gt;"}, {"<", "&lt;"}}};

// `from_chars` takes no leading plus, so one is cut off; in "+-5" it stays, and the parse fails
// instead of giving -5. A number out of range gives nothing: "256" fails as a `uint8_t`, while
// "12abc" gives 12.
template <class Number>
std::optional<Number> leadingNumber(std::string_view text) {
    text = trim(text);
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    Number number{};
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc()) return std::nullopt;
    return number;
}

template <class Integer>
std::optional<Integer> leadingNumberShortOfLimits(std::string_view text) {
    using Limits = std::numeric_limits<Integer>;
    const std::optional<Integer> number = leadingNumber<Integer>(text);
    // An empty optional equals no number and passes through. Without the test for a sign, an
    // unsigned 0 would be refused as the minimum.
    return number == Limits::max() || (Limits::is_signed && number == Limits::min()) ? std::nullopt : number;
}

}  // namespace

std::optional<bool> parseBool(std::string_view text) {
    text = trim(text);
    if (text == "1" || equalsNoCase(text, "true")) return true;
    if (text == "0" || equalsNoCase(text, "false")) return false;
    return std::nullopt;
}

std::optional<std::uint8_t> parseUInt8(std::string_view text) {
    return leadingNumber<std::uint8_t>(text);
}

std::optional<std::int16_t> parseInt16(std::string_view text) {
    return leadingNumber<std::int16_t>(text);
}

std::optional<std::int32_t> parseInt32(std::string_view text) {
    return leadingNumberShortOfLimits<std::int32_t>(text);
}

std::optional<std::int64_t> parseInt64(std::string_view text) {
    return leadingNumberShortOfLimits<std::int64_t>(text);
}

std::optional<std::uint64_t> parseUInt64(std::string_view text) {
    return leadingNumberShortOfLimits<std::uint64_t>(text);
}

std::optional<float> parseFloat(std::string_view text) {
    const std::optional<double> number = parseDouble(text);
    // Tested before the cast, which is undefined for a value beyond the range of float: "1e39"
    // gives nothing.
    if (!number || std::abs(*number) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*number);
}

std::optional<double> parseDouble(std::string_view text) {
    const std::optional<double> number = leadingNumber<double>(text);
    // `from_chars` also reads "inf" and "nan", which are refused here.
    return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<Guid> parseGuid(std::string_view text) {
    text = trim(text);
    return text.starts_with('{') ? Guid::parse(text) : std::nullopt;
}

std::string formatBool(bool value) {
    return value ? "true" : "false";
}

std::string formatDouble(double value) {
    return fmt::format("{:f}", value);
}

std::string XmlEscapeText(std::string text) {
    for (const auto& [plain, reference] : kEscapes) text = replaceAll(text, plain, reference);
    return text;
}

std::string XmlUnescapeText(std::string text) {
    // Backwards, "&amp;lt;" becomes "&lt;" and stays so; with the ampersand restored first it
    // would end as "<".
    for (auto escape = kEscapes.rbegin(); escape != kEscapes.rend(); ++escape)
        text = replaceAll(text, escape->second, escape->first);
    return text;
}

}  // namespace qorv::SvDx
