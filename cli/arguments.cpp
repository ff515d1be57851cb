/*
 * Turns the texts stored for one command into numbers, switches and single lines, and words the
 * usage error for one that does not convert. The accessors build on `texts`, which gives an empty
 * list for a missing name, and on `text`, which takes the first value. A converter therefore sees
 * an empty text for a name that was not given. The reject methods throw and never return, so a
 * converter can end in one without a return value.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <array>
#include <limits>
#include <type_traits>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/numbers.h"
#include "base/switch_words.h"
#include "cli/failure.h"

namespace qorv::cli {

const std::string& Arguments::text(std::string_view name) const {
    static const std::string kNone;
    const auto& values = texts(name);
    return values.empty() ? kNone : values.front();
}

bool holdsControlCharacter(std::string_view text) {
    // Bytes are compared unsigned: 0xC3, which begins "é" in UTF-8, would be negative in a signed
    // char and count as less than 0x20.
    return std::ranges::any_of(text, [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

const std::string& Arguments::line(std::string_view name) const {
    const std::string& value = text(name);
    if (holdsControlCharacter(value)) reject(name, "a text without a line break, a tab or another control character");
    return value;
}

std::string Arguments::textOr(std::string_view name, std::string_view fallback) const {
    // The fallback is for a name that was not set; one that was given with an empty text keeps it.
    return has(name) ? text(name) : std::string(fallback);
}

const std::vector<std::string>& Arguments::texts(std::string_view name) const {
    static const std::vector<std::string> kNone;
    const auto found = values_.find(name);
    return found == values_.end() ? kNone : found->second;
}

double Arguments::number(std::string_view name) const {
    if (const auto value = parseDouble(text(name))) return *value;
    // "1e999" is well formed but too large for a double, so it is told the range; "abc" fails both
    // parsers and is told that a number is needed.
    if (parseDecimal(text(name))) rejectOutOfRange(name, "a number from -1.7e308 to 1.7e308");
    reject(name, "a number");
}

double Arguments::measure(std::string_view name) const {
    if (const auto value = parseDecimal(text(name))) return *value;
    reject(name, "a number");
}

template <std::integral Integer>
Integer Arguments::wholeNumber(std::string_view name, std::string_view expected) const {
    if (const auto value = parseInteger<Integer>(text(name))) return *value;
    // A negative number for a count is told as what it is, whatever its size.
    const bool negativeForCount = std::is_unsigned_v<Integer> && trim(text(name)).starts_with('-');
    // For an int32, "3000000000" is told the range up to 2147483647. For a uint32, "-5" is told
    // that the number must not be negative, and "abc" gets `expected` in either case.
    if (isDecimalInteger(text(name)) && !negativeForCount) {
        using Limits = std::numeric_limits<Integer>;
        rejectOutOfRange(name, fmt::format("{} from {} to {}", expected, Limits::min(), Limits::max()));
    }
    reject(name, expected);
}

std::int32_t Arguments::integer(std::string_view name) const {
    return wholeNumber<std::int32_t>(name, "a whole number");
}

std::uint32_t Arguments::unsignedInteger(std::string_view name) const {
    return wholeNumber<std::uint32_t>(name, "a whole number that is not negative");
}

bool Arguments::boolean(std::string_view name) const {
    if (const std::optional<bool> value = parseSwitchWord(text(name))) return *value;
    // The pair that the help shows for the option comes first, else true or false, then the others that mean the same.
    constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kPairs{
        {{"on", "off"}, {"yes", "no"}, {"true", "false"}, {"1", "0"}}};
    const auto valueName = valueNames_.find(name);
    const std::string_view shown = valueName == valueNames_.end() ? std::string_view() : valueName->second;
    std::vector<std::string> pairs;
    for (const auto& [yes, no] : kPairs) {
        const std::string pair = fmt::format("{} or {}", yes, no);
        // With "on|off" the order stays as in `kPairs`; with no value name "true or false" moves
        // to the front. A value name that matches no pair also leaves the order as it is.
        if (shown == fmt::format("{}|{}", yes, no) || (shown.empty() && yes == "true"))
            pairs.insert(pairs.begin(), pair);
        else
            pairs.push_back(pair);
    }
    reject(name, fmt::format("{}", fmt::join(pairs, ", ")));
}

std::optional<std::string_view> Arguments::oneOf(std::initializer_list<std::string_view> names) const {
    std::optional<std::string_view> given;
    for (std::string_view name : names) {
        if (!has(name)) continue;
        // Being given is what counts, not the value: two names clash even when their texts are
        // equal or empty.
        if (given) throw UsageError("give either {} or {}, not both", *given, name);
        given = name;
    }
    return given;
}

void Arguments::reject(std::string_view name, std::string_view expected) const {
    throw UsageError("{} must be {}, not \"{}\"", name, expected, quoteForMessage(text(name)));
}

void Arguments::rejectOutOfRange(std::string_view name, std::string_view expected) const {
    throw UsageError("{} \"{}\" is out of range: it must be {}", name, quoteForMessage(text(name)), expected);
}

void Arguments::rejectChoice(std::string_view name, const std::vector<std::string_view>& words) const {
    reject(name, fmt::format("one of {}", fmt::join(words, ", ")));
}

}  // namespace qorv::cli
