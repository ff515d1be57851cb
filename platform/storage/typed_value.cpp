/*
 * Converts between a typed value, the name of its type and its text. One table ties each name to a
 * place in the variant and a parser: `typeName` searches it by place, `parseTypedValue` by name.
 * `toText` does without the table and visits the value itself.
 */
#include "storage/typed_value.h"

#include <array>
#include <charconv>

#include <fmt/format.h>

#include "base/overloaded.h"
#include "base/text.h"

namespace qorv {
namespace {

template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number has to fill the whole text: "12x", " 5" and an empty text give nothing, and so
    // does "300" for a byte, which is out of range.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

template <class T>
std::optional<TypedValue> parseAs(std::string_view text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(text);
    } else if constexpr (std::is_same_v<T, Guid>) {
        return Guid::parse(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        // Beside the words that `toText` writes, in upper or lower case, the digits 1 and 0 are
        // taken; "yes" gives nothing.
        if (equalsNoCase(text, "true") || text == "1") return true;
        if (equalsNoCase(text, "false") || text == "0") return false;
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, FileTime>) {
        const auto nanoseconds = parseNumber<std::int64_t>(text);
        if (!nanoseconds) return std::nullopt;
        return FileTime{*nanoseconds};
    } else {
        return parseNumber<T>(text);
    }
}

struct ValueType {
    std::string_view name;
    std::size_t alternative;
    std::optional<TypedValue> (*parse)(std::string_view);
};

template <class T>
ValueType valueType(std::string_view name) {
    // The place comes from the variant itself, so reordering its alternatives needs no change
    // here: `bool` gets 1, as `std::monostate` holds 0.
    return {name, TypedValue(T()).index(), parseAs<T>};
}

// An alternative without an entry here would have no name and could not be parsed.
const std::array kValueTypes = {
    valueType<bool>("Boolean"),
    valueType<std::uint8_t>("Byte"),
    valueType<double>("Double"),
    valueType<float>("Float"),
    valueType<Guid>("Guid"),
    valueType<std::int16_t>("Int16"),
    valueType<std::int32_t>("Int32"),
    valueType<std::int64_t>("Int64"),
    valueType<std::uint16_t>("UInt16"),
    valueType<std::uint32_t>("UInt32"),
    valueType<std::uint64_t>("UInt64"),
    valueType<FileTime>("FileTime"),
    valueType<std::string>("String"),
};

}  // namespace

std::string_view typeName(const TypedValue& value) {
    for (const ValueType& type : kValueTypes)
        if (type.alternative == value.index()) return type.name;
    // Reached for `std::monostate`, which has no entry.
    return {};
}

std::string toText(const TypedValue& value) {
    return std::visit(
        Overloaded{[](std::monostate) { return std::string(); }, [](const Guid& guid) { return guid.toString(); },
                   [](FileTime time) { return fmt::to_string(time.nanoseconds); },
                   [](const auto& other) { return fmt::format("{}", other); }},
        value);
}

std::optional<TypedValue> parseTypedValue(std::string_view typeName, std::string_view text) {
    for (const ValueType& type : kValueTypes)
        if (type.name == typeName) return type.parse(text);
    return std::nullopt;
}

}  // namespace qorv
