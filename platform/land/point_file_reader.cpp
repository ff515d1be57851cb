/*
 * Turns the text of a point file into records, one per data line, as the columns of the format
 * direct. The constructor makes lone carriage returns into line feeds and keeps the text, and
 * `next()` moves through it line by line. `parse()` hands the current line to `parseLine`, which
 * takes one field per column from a `FieldScanner` and lets `readField` check and store it.
 * `countLines()` and `givenNumbers()` walk a view of their own from the start, so they do not move
 * the reader.
 */
#include "land/point_file_reader.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "base/numbers.h"
#include "base/text.h"

namespace qorv {
namespace {

/// Far beyond any survey, and far short of the value that stands for "unset": what the largest coordinate that a
/// project keeps, in metres, is in feet. The importer holds what it converts to the coordinate's domain.
constexpr double kLargestCoordinate = kLargestMeasure / 0.3048;

/// Some instruments end a line with a carriage return alone.
std::string withLineFeeds(std::string text) {
    for (std::size_t at = text.find('\r'); at != text.npos; at = text.find('\r', at + 1)) {
        // For a return at the very end `text[at + 1]` is the string's terminating NUL, which may
        // be read, so it becomes a line feed too. The return of a CR LF pair stays, as changing it
        // would add a line and put the line numbers out.
        if (text[at + 1] != '\n') text[at] = '\n';
    }
    return text;
}

std::string_view takeLine(std::string_view& text) {
    const std::string_view line = text.substr(0, text.find('\n'));
    // The last line may lack a line feed, and `remove_prefix` must not go past the end.
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    return line;
}

bool holdsData(std::string_view line) {
    const auto first = std::ranges::find_if_not(line, isSpace);
    return first != line.end() && *first != '#';
}

/// Hands out the fields of one line, trimmed and unquoted; past the last they are empty.
class FieldScanner {
public:
    FieldScanner(std::string_view line, std::optional<char> delimiter) : rest_(line) {
        // Chosen anew for each line, so a file may mix lines with commas and lines with blanks.
        delimiter_ = delimiter.value_or(line.find(',') != line.npos ? ',' : ' ');
    }

    std::string_view next() {
        skipBlanks();
        if (const auto quoted = takeQuoted()) return *quoted;
        const std::string_view field(rest_.begin(), std::ranges::find_if(rest_, [&](char c) { return delimits(c); }));
        // Takes the delimiter along. In `1,,5` the second call meets the comma at once, gives an
        // empty field and leaves `5`, so later columns keep their places.
        rest_.remove_prefix(std::min(field.size() + 1, rest_.size()));
        return withoutTrailingBlanks(field);
    }

    /// All that is left, delimiters included, unless it is one quoted field.
    std::string_view remainder() {
        skipBlanks();
        // Taken before `takeQuoted`, which moves `rest_` on. With blanks as the delimiter, `"OAK"
        // 12in` has more behind its quotes and is returned whole, quotes included.
        const std::string_view all = withoutTrailingBlanks(rest_);
        const auto quoted = takeQuoted();
        return quoted && trim(rest_).empty() ? *quoted : all;
    }

private:
    bool delimits(char c) const { return delimiter_ == ' ' ? isSpace(c) : c == delimiter_; }

    static std::string_view withoutTrailingBlanks(std::string_view text) {
        while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
        return text;
    }

    void skipBlanks() {
        // A tab that is the delimiter has to stop this loop, or empty fields between tabs would
        // vanish and shift the columns after them.
        while (!rest_.empty() && isSpace(rest_.front()) && (delimiter_ == ' ' || !delimits(rest_.front()))) {
            rest_.remove_prefix(1);
        }
    }

    /// Nothing, and no change, unless a whole field in quotes comes next.
    std::optional<std::string_view> takeQuoted() {
        if (!rest_.starts_with('"')) return std::nullopt;
        // A doubled quote stands for one inside the field, so the search goes on behind it: `"6""
        // pipe"` passes the pair at 2, closes at 9 and gives `6" pipe`.
        std::size_t close = rest_.find('"', 1);
        while (close != rest_.npos && rest_.substr(close).starts_with("\"\"")) close = rest_.find('"', close + 2);
        if (close == rest_.npos) return std::nullopt;

        std::size_t end = close + 1;
        while (end < rest_.size() && isSpace(rest_[end]) && !delimits(rest_[end])) ++end;
        // Other text behind the closing quote, as in `"A"B`, makes this a plain field. Nothing has
        // been taken yet, so the caller can still read it as one.
        if (end < rest_.size() && !delimits(rest_[end])) return std::nullopt;

        // The returned view points into this buffer, so it holds only until the next quoted field
        // is taken or the scanner is gone.
        unquoted_ = replaceAll(rest_.substr(1, close - 1), "\"\"", "\"");
        rest_.remove_prefix(std::min(end + 1, rest_.size()));
        return unquoted_;
    }

    std::string_view rest_;
    char delimiter_;
    std::string unquoted_;
};

// Each of these returns what is wrong, or nothing.

std::string readCoordinate(std::string_view text, std::string_view what, double limit, double& value) {
    if (text.empty()) return fmt::format("it has no {}", what);
    const auto number = parseDecimal(text);
    // Written as a negation so that a NaN, which compares false with everything, would be refused
    // too.
    if (!number || !(std::abs(*number) <= limit)) {
        return fmt::format("the {} \"{}\" is {}", what, quoteForMessage(text),
                           number ? "out of range" : "not a number");
    }
    value = *number;
    return {};
}

// Digits with or without a sign are a number. Other text is a name, but gives way to one that a
// name column has already set. An empty text leaves the number at 0 and is no fault.
std::string readIdentifier(std::string_view text, PointFileRecord& record) {
    const std::string_view digits = text.substr(text.starts_with('-') || text.starts_with('+') ? 1 : 0);
    if (digits.empty() || !std::ranges::all_of(digits, isDigit)) {
        if (record.name.empty()) record.name = text;
        return {};
    }
    record.number = parseInteger<std::uint32_t>(text).value_or(0);
    if (record.number >= 1 && record.number <= PointFileReader::kLargestNumber) return {};
    return fmt::format("the point number {} is not between 1 and {}", quoteForMessage(text),
                       PointFileReader::kLargestNumber);
}

// Coordinates of the other kind are passed over unread: a geographic format ignores northing and
// easting, the others ignore latitude and longitude.
std::string readField(PointField field, std::string_view text, bool geographic, PointFileRecord& record) {
    Point2d& position = record.position;
    switch (field) {
    case PointField::Point: return readIdentifier(text, record);
    case PointField::Northing:
        return geographic ? "" : readCoordinate(text, "northing", kLargestCoordinate, position.y);
    case PointField::Easting: return geographic ? "" : readCoordinate(text, "easting", kLargestCoordinate, position.x);
    case PointField::Latitude: return geographic ? readCoordinate(text, "latitude", 90, position.y) : "";
    case PointField::Longitude: return geographic ? readCoordinate(text, "longitude", 360, position.x) : "";
    case PointField::Elevation:
        return text.empty() ? "" : readCoordinate(text, "elevation", kLargestCoordinate, record.elevation.emplace());
    case PointField::Name:
        if (!text.empty()) record.name = text;
        break;
    case PointField::Description: record.description = text; break;
    case PointField::Extra:
    case PointField::Unused: break;
    }
    return {};
}

}  // namespace

// Members are initialised in the order of their declaration, so `text_` has to stay declared
// before `rest_`, which views it.
PointFileReader::PointFileReader(const PointFileFormat& format, std::string text)
    : format_(format),
      geographic_(format.coordinates() == PointFileFormat::Coordinates::Geographic),
      text_(withLineFeeds(std::move(text))),
      rest_(text_) {
    for (const PointFileColumn& column : format.columns) {
        // One entry per column, at the same index; 0 marks a column that is not an extra one.
        attributeOfColumn_.push_back(column.field == PointField::Extra ? column.attributeId() : 0);
    }
}

std::optional<std::string> PointFileReader::load(const Path& file, std::size_t& misreadLine) {
    return readTextFile(file, misreadLine);
}

std::size_t PointFileReader::countLines() const {
    std::size_t count = 0;
    for (std::string_view text = text_; !text.empty();) count += holdsData(takeLine(text));
    return count;
}

bool PointFileReader::next() {
    while (!rest_.empty()) {
        line_ = takeLine(rest_);
        ++lineNumber_;
        if (holdsData(line_)) return true;
    }
    return false;
}

std::vector<std::uint32_t> PointFileReader::givenNumbers() const {
    std::vector<std::uint32_t> numbers;
    PointFileRecord record;
    for (std::string_view text = text_; !text.empty();) {
        const std::string_view line = takeLine(text);
        // `parseLine` clears the record first, so one serves for all lines. A number of 0 means
        // that the line gave none; a number given twice is listed twice.
        if (holdsData(line) && parseLine(line, record).empty() && record.number != 0) numbers.push_back(record.number);
    }
    std::ranges::sort(numbers);
    return numbers;
}

// Stops at the first fault, which leaves the record partly filled. Fields that the line lacks come
// as empty ones, so a missing coordinate is a fault but a missing elevation is not. Unless a last
// description takes them, fields beyond the last column are ignored.
std::string PointFileReader::parseLine(std::string_view line, PointFileRecord& record) const {
    record = {};
    // A byte that no text holds is a line damaged on its way, and quoting it would cut the message short.
    if (line.find('\0') != line.npos) return "it holds a NUL byte, which is not text";
    FieldScanner fields(line, format_.delimiter);
    for (std::size_t i = 0; i < format_.columns.size(); ++i) {
        const PointField field = format_.columns[i].field;
        // A description in the last column keeps its delimiters: with the columns P,N,E,Z,D the
        // line `7,100,200,5,OAK, 12in` gives `OAK, 12in`.
        const bool takesRest = field == PointField::Description && i + 1 == format_.columns.size();
        const std::string_view text = takesRest ? fields.remainder() : fields.next();
        if (std::string problem = readField(field, text, geographic_, record); !problem.empty()) return problem;
        if (attributeOfColumn_[i] != 0 && !text.empty())
            record.extras.push_back({attributeOfColumn_[i], std::string(text)});
    }
    return {};
}

}  // namespace qorv
