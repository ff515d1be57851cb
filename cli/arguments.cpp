#include "cli/arguments.h"

#include <fmt/format.h>

#include "base/numbers.h"
#include "cli/failure.h"

namespace qorv::cli {

const std::string& Arguments::text(std::string_view name) const {
    static const std::string kNone;
    const auto& values = texts(name);
    return values.empty() ? kNone : values.front();
}

std::string Arguments::textOr(std::string_view name, std::string_view fallback) const {
    return has(name) ? text(name) : std::string(fallback);
}

const std::vector<std::string>& Arguments::texts(std::string_view name) const {
    static const std::vector<std::string> kNone;
    const auto found = values_.find(name);
    return found == values_.end() ? kNone : found->second;
}

double Arguments::number(std::string_view name) const {
    if (const auto value = parseDouble(text(name))) return *value;
    reject(name, "a number");
}

std::int32_t Arguments::integer(std::string_view name) const {
    if (const auto value = parseInteger<std::int32_t>(text(name))) return *value;
    reject(name, "a whole number");
}

std::uint32_t Arguments::unsignedInteger(std::string_view name) const {
    if (const auto value = parseInteger<std::uint32_t>(text(name))) return *value;
    reject(name, "a whole number that is not negative");
}

bool Arguments::boolean(std::string_view name) const {
    const std::string word = toLower(text(name));
    if (word == "true" || word == "yes" || word == "on" || word == "1") return true;
    if (word == "false" || word == "no" || word == "off" || word == "0") return false;
    // The help names the pair that suits the option, and the message names the same.
    const auto valueName = valueNames_.find(name);
    const std::string_view shown = valueName == valueNames_.end() ? std::string_view() : valueName->second;
    const auto bar = shown.find('|');
    if (bar == std::string_view::npos) reject(name, "true or false");
    reject(name, fmt::format("{} or {}", shown.substr(0, bar), shown.substr(bar + 1)));
}

std::optional<std::string_view> Arguments::oneOf(std::initializer_list<std::string_view> names) const {
    std::optional<std::string_view> given;
    for (std::string_view name : names) {
        if (!has(name)) continue;
        if (given) throw UsageError("give either {} or {}, not both", *given, name);
        given = name;
    }
    return given;
}

void Arguments::reject(std::string_view name, std::string_view expected) const {
    throw UsageError("{} must be {}, not \"{}\"", name, expected, text(name));
}

void Arguments::rejectChoice(std::string_view name, const std::vector<std::string_view>& words) const {
    reject(name, fmt::format("one of {}", fmt::join(words, ", ")));
}

}  // namespace qorv::cli
