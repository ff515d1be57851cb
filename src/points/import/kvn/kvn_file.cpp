/*
 * Sorts the lines of a KVN file by their first character and parses data lines, whose fields stand
 * in fixed columns, into points. `parseKvnPointRecord` serves both the import and `classifyLine`,
 * so a line is rated by the same field rules that the import applies. The reader keeps a header
 * found in the first line and starts the records after it.
 */
#include "points/import/kvn/kvn_file.h"

#include "app/checks.h"
#include "base/numbers.h"

namespace qorv {
namespace {

bool convert(std::string_view field, std::int32_t& value) {
    const auto number = isIntegerText(field) ? parseInteger<std::int32_t>(field) : std::nullopt;
    value = number.value_or(0);
    return number.has_value();
}

bool convert(std::string_view field, double& value) {
    const auto number = isNumericText(field) ? parseDouble(field) : std::nullopt;
    value = number.value_or(0);
    return number.has_value();
}

}  // namespace

KvnLineClass classifyKvnLine(std::string_view line) {
    if (line.starts_with(' ')) return KvnLineClass::Data;
    if (line.starts_with(':')) return KvnLineClass::Header;
    return line.starts_with('#') || line.starts_with('$') ? KvnLineClass::Comment : KvnLineClass::Other;
}

bool isIntegerText(std::string_view text) {
    return trim(text).find_first_not_of("0123456789-") == text.npos;
}

bool parseKvnPointRecord(QorvSvKvnPoint& point, const QorvSvKvnDataRecord& record, std::string& badField) {
    const auto read = [&](std::string_view field, auto& value) {
        const bool converted = convert(field, value);
        if (!converted) badField = field;
        return converted;
    };
    // The chain stops at the first failure, which keeps `badField` on the first bad column. Fields
    // read before it stay changed in `point`.
    if (!read(record.number(), point.number) || !read(record.code(), point.code) ||
        !read(record.northing(), point.position.y) || !read(record.easting(), point.position.x) ||
        !read(record.elevation(), point.position.z)) {
        return false;
    }
    // A minus sign passes `isIntegerText`, so a negative point number has to be turned away here.
    if (point.number < 0) {
        badField = record.number();
        return false;
    }

    point.description = trim(record.description());
    // A number in columns 48 to 55 makes a detail point, anything else a control point. Each kind
    // fills only its own fields: in a reused point `values` or `freeText` may still be those of an
    // earlier line, so check `kind` before reading them.
    point.kind = scanInteger(record.value(0)) ? QorvSvKvnPoint::Kind::Detail : QorvSvKvnPoint::Kind::Control;
    if (point.kind == QorvSvKvnPoint::Kind::Control) {
        point.freeText = trim(record.freeText());
        return true;
    }
    for (std::size_t i = 0; i < kKvnValueCount; ++i) {
        if (!read(record.value(i), point.values[i])) return false;
    }
    return true;
}

bool QorvSvKvnDataFileReader::rewind() {
    // The line after a header becomes the first one, so a file of nothing but a header gives
    // false.
    return QorvSvDataFileReader::rewind() && (!checkHeaderLine() || readLine());
}

bool QorvSvKvnDataFileReader::checkHeaderLine() {
    if (classifyKvnLine(getLineText()) != KvnLineClass::Header) return false;
    headerText_ = getLineText();
    return true;
}

auto QorvSvKvnDataFileReader::classifyLine() const -> LineRating {
    const auto record = parseRecord();
    if (!record)
        return classifyKvnLine(getLineText()) == KvnLineClass::Other ? LineRating::Invalid : LineRating::Ignored;
    QorvSvKvnPoint point;
    std::string badField;
    return parseKvnPointRecord(point, *record, badField) ? LineRating::Good : LineRating::Invalid;
}

}  // namespace qorv
