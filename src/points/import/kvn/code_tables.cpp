/*
 * Loads the two kinds of code table that explain the point codes and values of a KVN file, and
 * answers lookups in them. Both load through `loadTable`, which takes a reader type and a parse
 * function, turns each record into an entry and hands it to the table's `add`. The entries lie in
 * hash maps, by point code in the one and by a key packed from code and value in the other.
 */
#include "points/import/kvn/code_tables.h"

#include "base/encoding.h"
#include "base/messages.h"
#include "texts/import.h"
#include "texts/points.h"

namespace qorv {
namespace {

/// A column past the end of the line counts as blank.
char32_t characterOf(std::string_view field) {
    return field.empty() ? U' ' : toUtf32(field).front();
}

std::uint64_t makeRptKey(char32_t code, std::int32_t value) {
    // The code fills the upper 32 bits and the value the lower ones: 'A' (65) with 3 gives 65 <<
    // 32 | 3. Without the cast, a negative value would spread its sign over the bits of the code.
    // A digit code drops the value, so that '5' has the same key for 7 and for 120.
    return std::uint64_t{code} << 32 | (isDigitCode(code) ? 0 : static_cast<std::uint32_t>(value));
}

template <typename Reader, typename Table, typename Parse>
bool loadTable(Table& table, const Path& path, Parse parse) {
    // Emptying comes before the first way to fail, so a failed load leaves no entries of the
    // former file.
    table = {};
    if (path.empty()) return false;
    Reader reader(findIgnoringCase(path));
    if (!reader.open()) {
        reportMessage(MessageLevel::Error, loadText(Text::PointImportCaption),
                      format(Text::LeftOut, path.string(), loadText(Text::CodeTableUnreadable)));
        return false;
    }
    for (bool more = reader.rewind(); more; more = reader.readLine()) {
        const auto record = reader.parseRecord();
        if (!record) continue;
        // A C reader of the name or the text that the line gives a point would see it end there.
        if (reader.getLineText().find('\0') != std::string_view::npos) {
            reportMessage(MessageLevel::Warning, loadText(Text::PointImportCaption),
                          format(Text::LeftOut, format(Text::FileLine, path.string(), reader.getLineNumber()),
                                 loadText(Text::HoldsNul)));
            continue;
        }
        table.add(parse(*record));
    }
    return true;
}

}  // namespace

QorvSvSymDisData parseSymDisRecord(const QorvSvSymDisDataRecord& record) {
    const auto number = scanInteger(record.number());
    if (!number) return {};
    QorvSvSymDisData entry{.number = *number, .name = std::string(trim(record.name()))};
    for (std::size_t i = 0; i < kKvnValueCount; ++i) entry.attributeCodes[i] = characterOf(record.attributeCode(i));
    return entry;
}

QorvSvRptData parseRptRecord(const QorvSvRptDataRecord& record) {
    return {characterOf(record.code()), scanInteger(record.number()), std::string(trimRight(record.description()))};
}

bool QorvSvSymDisTable::load(const Path& path) {
    return loadTable<QorvSvSymDataFileReader>(*this, path, parseSymDisRecord);
}

bool QorvSvSymDisTable::add(QorvSvSymDisData entry) {
    const std::int32_t key = entry.number;
    return entries_.try_emplace(key, std::move(entry)).second;
}

const QorvSvSymDisData* QorvSvSymDisTable::lookup(std::int32_t number) const {
    const auto found = entries_.find(number);
    return found == entries_.end() ? nullptr : &found->second;
}

bool QorvSvRptTable::load(const Path& path) {
    return loadTable<QorvSvRptDataFileReader>(*this, path, parseRptRecord);
}

bool QorvSvRptTable::add(QorvSvRptData entry) {
    if (!entry.number && !isDigitCode(entry.code)) return false;
    // Past the check only a digit code can lack a number, and its key ignores the value, so the 0
    // has no effect.
    const std::uint64_t key = makeRptKey(entry.code, entry.number.value_or(0));
    return entries_.try_emplace(key, std::move(entry)).second;
}

const QorvSvRptData* QorvSvRptTable::lookup(char32_t code, std::int32_t value) const {
    const auto found = entries_.find(makeRptKey(code, value));
    return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace qorv
