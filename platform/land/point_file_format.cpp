/*
 * Describes how the columns of a point file are laid out, and keeps the user's list of such
 * formats in a text file. Column text is read by `readPointFileColumns`, which names the first
 * fault, and `columnsText` writes it back in the same form. `PointFileFormats` starts with the
 * built-in formats and puts the user's after them; saving and removing depend on that order.
 * Loading passes each line through `add`, so the file is held to the same rules as a format added
 * in the program.
 */
#include "land/point_file_format.h"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "base/environment.h"
#include "base/flags.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engineering/attribute_registry.h"

namespace qorv {
namespace {

/// In the order of `PointField` and of `PropertyType`.
constexpr std::string_view kFieldWords[] = {"P", "NAME", "N", "E", "LAT", "LON", "Z", "D", "-"};
// A word's position is its enumerator's value, so the order must match the enum. An empty type, as
// in "Depth:", matches the first entry, and only `isValid` can then reject it.
constexpr std::string_view kTypeWords[] = {
    "",          "angle", "area",  "azimuth", "boolean",  "coordinate", "dimension", "direction", "length", "real",
    "elevation", "grade", "slope", "integer", "latitude", "longitude",  "percent",   "station",   "text",   "volume"};

/// Its last byte is replaced by the type, so that columns of one name and different types stay apart.
constexpr Guid kColumnGuid = *Guid::parse("{5D0C7E52-1B7A-4C0E-9F63-7A41C2E89B00}");
// The 36 characters of a GUID and its two braces.
constexpr std::size_t kGuidTextLength = 38;

template <class Enum>
std::optional<Enum> enumeratorOf(std::span<const std::string_view> words, std::string_view word) {
    const auto found =
        std::ranges::find_if(words, [&](std::string_view known) { return equalsNoCase(known, trim(word)); });
    return found == words.end() ? std::nullopt : std::optional(static_cast<Enum>(found - words.begin()));
}

std::optional<PointFileFormat> parseFormatLine(std::string_view line) {
    const auto fields = split(line, '\t');
    if (fields.size() != 6) return std::nullopt;
    const auto columns = parsePointFileColumns(fields[1]);
    const auto everyNth = parseInteger<std::int32_t>(fields[4]);
    const auto maxRecords = parseInteger<std::int32_t>(fields[5]);
    // Tabs separate the fields of the line, so a tab delimiter is written as the word "tab". An
    // empty field means that the format has no delimiter, and more than one character is refused.
    const std::string delimiter = replaceAll(fields[2], "tab", "\t");
    if (!columns || !everyNth || !maxRecords || delimiter.size() > 1) return std::nullopt;
    return PointFileFormat{
        std::string(fields[0]), *columns,  delimiter.empty() ? std::nullopt : std::optional(delimiter[0]),
        std::string(fields[3]), *everyNth, *maxRecords};
}

// Must keep the order and the spelling that `parseFormatLine` expects.
std::string formatLine(const PointFileFormat& format) {
    const std::string delimiter = format.delimiter ? replaceAll({&*format.delimiter, 1}, "\t", "tab") : "";
    return fmt::format("{}\t{}\t{}\t{}\t{}\t{}\n", format.name, format.columnsText(), delimiter, format.zone,
                       format.everyNth, format.maxRecords);
}

}  // namespace

std::optional<PointFileColumn> PointFileColumn::parse(std::string_view text) {
    // The fixed words come first, so a plain "N" is the northing; an extra column always needs a
    // colon.
    if (const auto field = enumeratorOf<PointField>(kFieldWords, text)) return PointFileColumn{*field};

    // The last colon divides name from type, so a name may hold colons itself: "a:b:real" is a
    // column "a:b" of type real.
    const std::size_t colon = text.rfind(':');
    if (colon == text.npos) return std::nullopt;
    const std::string_view name = trim(text.substr(0, colon));
    const auto type = enumeratorOf<PropertyType>(kTypeWords, text.substr(colon + 1));
    if (name.empty() || !type || !isValid(*type)) return std::nullopt;
    return PointFileColumn{PointField::Extra, std::string(name), *type};
}

std::string PointFileColumn::toString() const {
    if (field != PointField::Extra) return std::string(kFieldWords[toUnderlying(field)]);
    return fmt::format("{}:{}", name, kTypeWords[toUnderlying(type)]);
}

AttributeId PointFileColumn::attributeId() const {
    std::string_view bareName = name;
    // A name may begin with a GUID in braces, which then identifies the attribute in place of the
    // shared one, and is cut from the name.
    std::optional<Guid> guid = Guid::parse(bareName.substr(0, kGuidTextLength));
    if (guid) {
        bareName.remove_prefix(std::min(kGuidTextLength, bareName.size()));
    } else {
        guid = kColumnGuid;
        // "Depth:length" gets a GUID that ends in 08 and "Depth:real" one that ends in 09.
        guid->bytes.back() = static_cast<std::uint8_t>(type);
    }
    // What follows the last " -" is left out of the attribute's name: "Depth - m" is registered as
    // "Depth".
    return registerUserAttribute(storageOf(type), *guid, bareName.substr(0, bareName.rfind(" -")));
}

bool PointFileFormat::has(PointField field) const {
    return std::ranges::count(columns, field, &PointFileColumn::field) > 0;
}

// Both halves of a pair are needed: a northing with a latitude gives `None`. When both pairs are
// there, northing and easting win.
PointFileFormat::Coordinates PointFileFormat::coordinates() const {
    if (has(PointField::Northing) && has(PointField::Easting))
        return hasZone() ? Coordinates::Grid : Coordinates::Local;
    return has(PointField::Latitude) && has(PointField::Longitude) ? Coordinates::Geographic : Coordinates::None;
}

std::string PointFileFormat::columnsText() const {
    std::string text;
    for (const PointFileColumn& column : columns) text += (text.empty() ? "" : ",") + column.toString();
    return text;
}

std::variant<std::vector<PointFileColumn>, PointFileColumnFault> readPointFileColumns(std::string_view text) {
    using enum PointFileColumnFault::Kind;
    std::vector<PointFileColumn> columns;
    for (const std::string_view word : split(text, ',')) {
        const std::string shown(trim(word));
        if (shown.empty()) return PointFileColumnFault{Empty, shown};
        const auto column = PointFileColumn::parse(word);
        if (!column) {
            // The word is taken apart again only to say what is wrong with it: "Q" is
            // `NoSuchField`, ":real" is `Unnamed`, and "Depth:foo" is `NoSuchType` with both parts
            // filled in.
            const std::size_t colon = shown.rfind(':');
            if (colon == std::string::npos) return PointFileColumnFault{NoSuchField, shown};
            const std::string name(trim(std::string_view(shown).substr(0, colon)));
            const std::string type(trim(std::string_view(shown).substr(colon + 1)));
            return PointFileColumnFault{name.empty() ? Unnamed : NoSuchType, shown, name, type};
        }
        // Extra and unused columns may occur many times, so "P,-,-,Z" is accepted while "P,N,N" is
        // `Repeated`.
        const bool repeats = column->field == PointField::Extra || column->field == PointField::Unused;
        if (!repeats && std::ranges::count(columns, column->field, &PointFileColumn::field) > 0)
            return PointFileColumnFault{Repeated, shown};
        columns.push_back(*column);
    }
    return columns;
}

std::optional<std::vector<PointFileColumn>> parsePointFileColumns(std::string_view text) {
    auto read = readPointFileColumns(text);
    if (auto* columns = std::get_if<std::vector<PointFileColumn>>(&read)) return std::move(*columns);
    return std::nullopt;
}

std::vector<std::string_view> pointFileColumnTypeWords() {
    std::vector<std::string_view> words;
    for (std::size_t type = 0; type < std::size(kTypeWords); ++type)
        if (isValid(static_cast<PropertyType>(type))) words.push_back(kTypeWords[type]);
    return words;
}

PointFileFormats::PointFileFormats() {
    constexpr std::pair<const char*, const char*> kBuiltIn[] = {
        {"PNEZD", "P,N,E,Z,D"}, {"PENZD", "P,E,N,Z,D"}, {"PNEZ", "P,N,E,Z"},        {"PENZ", "P,E,N,Z"},
        {"NEZ", "N,E,Z"},       {"ENZ", "E,N,Z"},       {"PLLZD", "P,LAT,LON,Z,D"},
    };
    // The result is used unchecked, so each built-in list has to parse. A new built-in name also
    // takes that name from users: a saved format that already has it makes `load` fail.
    for (const auto& [name, columns] : kBuiltIn) formats_.push_back({name, *parsePointFileColumns(columns)});
    // Marks where the user's formats begin, at index 7 with the list above.
    builtInCount_ = formats_.size();
}

Path PointFileFormats::file() {
    return userDataFolder() / "point-formats.txt";
}

// No file means just the built-in formats. An unreadable file or a single bad line gives nothing
// at all, since saving a partial list would lose the remaining lines.
std::optional<PointFileFormats> PointFileFormats::load() {
    PointFileFormats formats;
    if (!pathExists(file())) return formats;
    const auto text = readTextFile(file());
    if (!text) return std::nullopt;
    for (const std::string_view line : splitLines(*text)) {
        if (trim(line).empty()) continue;
        if (auto format = parseFormatLine(line); !format || !formats.add(*std::move(format))) return std::nullopt;
    }
    return formats;
}

bool PointFileFormats::save() const {
    std::string text;
    // Skips the built-in formats, which the constructor supplies again; written out, they would be
    // refused as duplicates at the next load.
    for (const PointFileFormat& format : std::span(formats_).subspan(builtInCount_)) text += formatLine(format);
    return createFolders(userDataFolder()) && replaceFile(file(), text);
}

// The pointer leads into the vector, so adding or removing a format can make it invalid.
const PointFileFormat* PointFileFormats::find(std::string_view name) const {
    const auto found =
        std::ranges::find_if(formats_, [&](const auto& format) { return equalsNoCase(format.name, name); });
    return found == formats_.end() ? nullptr : &*found;
}

bool PointFileFormats::add(PointFileFormat format) {
    // A tab or line break in these texts would split the saved line in the wrong place. A tab as
    // delimiter is fine, because it is saved as a word.
    const bool storable =
        (format.name + format.zone + format.columnsText()).find_first_of("\t\r\n") == std::string::npos &&
        format.delimiter != '\n' && format.delimiter != '\r';
    if (!storable || format.name.empty() || find(format.name)) return false;
    formats_.push_back(std::move(format));
    return true;
}

bool PointFileFormats::remove(std::string_view name) {
    const PointFileFormat* format = find(name);
    // `find` returns an element of this same vector, so comparing addresses compares positions:
    // anything before the first user format is built in and stays.
    if (!format || format < formats_.data() + builtInCount_) return false;
    formats_.erase(formats_.begin() + (format - formats_.data()));
    return true;
}

}  // namespace qorv
