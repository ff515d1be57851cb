#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"

namespace qorv::cli {

/// A line break, a tab or an escape that a terminal would obey. A text form or a catalogue holds one text a line, and
/// none of these can stand in it without ending its line or changing what it reads back as.
bool holdsControlCharacter(std::string_view text);

/// What was typed for one command, by the names of its declaration: "FILE" or "--offset".
/// A value that does not convert throws `UsageError`.
class Arguments {
public:
    /// `valueName` is what the help shows for the value, such as "on|off".
    void set(std::string name, std::vector<std::string> values, std::string valueName = {}) {
        valueNames_[name] = std::move(valueName);
        values_[std::move(name)] = std::move(values);
    }

    bool has(std::string_view name) const { return values_.contains(name); }

    /// Empty when it was not given.
    const std::string& text(std::string_view name) const;
    std::string textOr(std::string_view name, std::string_view fallback) const;
    /// A text of one line, such as a name or a description that a catalogue keeps: no line break, tab or other control
    /// character, which its file could not hold or a terminal would obey.
    const std::string& line(std::string_view name) const;
    const std::vector<std::string>& texts(std::string_view name) const;

    /// A finite number; one beyond what a double holds is refused as out of range.
    double number(std::string_view name) const;
    /// The same, for a caller that bounds it and tells its own range: beyond a double, infinite with its sign.
    double measure(std::string_view name) const;
    std::int32_t integer(std::string_view name) const;
    /// A record id, a point number or a count.
    std::uint32_t unsignedInteger(std::string_view name) const;
    /// A word that `parseSwitchWord` takes, as a catalogue file holds it too. A wrong word is refused with all of them,
    /// the pair that the help shows for the value ("on|off", "yes|no"), else "true or false", first.
    bool boolean(std::string_view name) const;

    /// The value of the word that was typed, in any case; the first value when none was.
    template <typename Value>
    Value choice(std::string_view name, std::initializer_list<std::pair<std::string_view, Value>> choices) const {
        std::vector<std::string_view> words;
        for (const auto& [word, value] : choices) {
            if (!has(name) || equalsNoCase(text(name), word)) return value;
            words.push_back(word);
        }
        rejectChoice(name, words);
    }

    /// The one of `names` that was given, if any. Two of them are a usage error.
    std::optional<std::string_view> oneOf(std::initializer_list<std::string_view> names) const;

private:
    template <std::integral Integer>
    Integer wholeNumber(std::string_view name, std::string_view expected) const;
    [[noreturn]] void reject(std::string_view name, std::string_view expected) const;
    [[noreturn]] void rejectOutOfRange(std::string_view name, std::string_view expected) const;
    [[noreturn]] void rejectChoice(std::string_view name, const std::vector<std::string_view>& words) const;

    std::map<std::string, std::vector<std::string>, std::less<>> values_;
    std::map<std::string, std::string, std::less<>> valueNames_;
};

}  // namespace qorv::cli
