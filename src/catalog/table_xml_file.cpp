/*
 * Turns a table into an XML document and back. On load, the properties are read first, then the
 * columns, then the rows, as each row is read against the columns; the first problem found comes
 * back as text and refuses the whole file. A number or flag that does not convert is treated more
 * mildly: the field gets zero or false, and its text is kept in unread_ for warnOfUnreadNumbers to
 * report. Saving writes the elements under the names that loading looks for, so a change to one
 * side needs the other.
 */
#include "catalog/table_xml_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "app/checks.h"
#include "base/clock.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/switch_words.h"
#include "base/text.h"
#include "base/xml.h"
#include "catalog/catalog_folder.h"
#include "catalog/catalog_kind.h"
#include "texts/catalog.h"

namespace qorv {
namespace {

using enum QorvSvMemoryDbDataType;

/// In the order of the type codes.
constexpr std::array<std::string_view, 7> kTypeNames{"dtNull",   "dtString",  "dtInt32", "dtInt16",
                                                     "dtDouble", "dtBoolean", "dtGuid"};

// The position in the list is the type code: "dtInt16" stands at 3. An unknown name gives dtNull,
// so the column is added but the first record is then refused.
QorvSvMemoryDbDataType typeNamed(std::string_view name) {
    const auto found = std::find(kTypeNames.begin(), kTypeNames.end(), name);
    return found == kTypeNames.end() ? dtNull : static_cast<QorvSvMemoryDbDataType>(found - kTypeNames.begin());
}

// Has no overload for Int16, which is promoted to the Int32 one.
struct FieldText {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(std::int32_t number) const { return std::to_string(number); }
    // Seventeen significant digits bring the same double back when read; 0.1 is written as
    // 0.10000000000000001.
    std::string operator()(double number) const { return fmt::format("{:.17g}", number); }
    std::string operator()(bool flag) const { return flag ? "1" : "0"; }
    std::string operator()(const Guid& guid) const { return guid.toString(); }
};

/// Only the form in braces is a GUID here.
std::optional<Guid> parseGuid(std::string_view text) {
    return text.starts_with('{') ? Guid::parse(text) : std::nullopt;
}

// Puts a zero of the column's type in place of an unread number, so setValue still takes the
// field; the failure is passed on through `read` alone.
template <class Number>
QorvSvMemoryDbField numberField(std::optional<Number> number, bool& read) {
    read = number.has_value();
    return number.value_or(Number{});
}

/// The null value when the text does not convert. `read` is false when a number field holds anything but one number
/// of its type, or a flag anything but a word that its option takes, blank included; white space round it is allowed.
QorvSvMemoryDbField parseField(QorvSvMemoryDbDataType type, const std::string& text, bool& read) {
    read = true;
    switch (type) {
    case dtString: return text;
    case dtInt32: return numberField(parseInteger<std::int32_t>(text), read);
    case dtInt16: return numberField(parseInteger<std::int16_t>(text), read);
    case dtDouble: return numberField(parseDouble(text), read);
    case dtBoolean: {
        const std::optional<bool> flag = parseSwitchWord(text);
        read = flag.has_value();
        return flag.value_or(false);
    }
    case dtGuid:
        // Unlike a number, a GUID that does not parse ends as null, and readRecord then refuses
        // the file.
        if (const auto guid = parseGuid(text)) return *guid;
        break;
    case dtNull: break;
    }
    return {};
}

/// The revision is written as a signed number of 32 bits, which stands for the same unsigned one: -1 for 4294967295.
using WrittenRevision = std::int32_t;

/// The revision that `text` starts with, whatever follows it, and 0 when it starts with none. Nothing for a number
/// beyond the range of what is written, which a write would change.
std::optional<std::uint32_t> readRevision(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    // from_chars takes a minus but no plus. "+5" becomes 5, while "+-5" keeps its plus and gives
    // 0.
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    WrittenRevision revision = 0;
    // With no number at the start, from_chars leaves revision at 0 and reports another error. "7b"
    // gives 7, "-1" gives 4294967295, and "4294967295" gives nothing.
    if (std::from_chars(text.data(), text.data() + text.size(), revision).ec == std::errc::result_out_of_range)
        return std::nullopt;
    return static_cast<std::uint32_t>(revision);
}

XmlDocument toDocument(const QorvSvMemoryDbTable& table) {
    XmlDocument document("tableRoot");
    XmlElement root = document.root();
    root.setAttribute("className", table.getClassName());
    root.setAttribute("classGuid", table.getClassGuid().toString());

    XmlElement properties = root.appendChild("Properties");
    properties.appendChild("TableName").setText(table.getTableName());
    properties.appendChild("TableDescription").setText(table.getTableDescription());
    properties.appendChild("TableGuid").setText(table.getTableGuid().toString());
    // The time of writing, which readProperties does not read; it can make two saves of one table
    // differ.
    properties.appendChild("DateTimeStamp").setText(formatLocalTime(currentTime(), "%Y-%m-%dT%H:%M:%S"));

    const auto& columns = table.getRecordDesc()->columns();
    XmlElement layout = root.appendChild("RecordDesc");
    // Signed, since readRevision refuses anything above 2147483647.
    layout.setAttribute("revision", std::to_string(static_cast<WrittenRevision>(table.getRevision())));
    for (const QorvSvMemoryDbColumnDesc& column : columns) {
        XmlElement element = layout.appendChild("ColumnDesc");
        element.setAttribute("name", column.getName());
        element.setAttribute("dataType", kTypeNames.at(static_cast<std::size_t>(column.getDataType())));
    }

    XmlElement rows = root.appendChild("Table");
    for (const QorvSvMemoryDbRecordPtr& record : table.records()) {
        XmlElement row = rows.appendChild("Record");
        // The element is named after its column, and readRecord looks it up by that name, so the
        // order within a row is free.
        for (const QorvSvMemoryDbColumnDesc& column : columns)
            row.appendChild(column.getName()).setText(std::visit(FieldText(), record->getFieldData(column).value()));
    }
    return document;
}

/// Each gives why the file is no table, or nothing.
using Problem = std::string;

// Checks all parts before setting any, so a refusal here leaves the table's earlier names and
// GUIDs. A GUID without braces counts as missing.
Problem readProperties(XmlElement root, QorvSvMemoryDbTable& table) {
    const XmlElement properties = root.child("Properties");
    const XmlElement name = properties.child("TableName");
    const XmlElement description = properties.child("TableDescription");
    const auto classGuid = parseGuid(root.attribute("classGuid"));
    const auto tableGuid = parseGuid(properties.child("TableGuid").text());
    if (!properties) return format(Text::CatalogPartMissing, "Properties");
    if (!name) return format(Text::CatalogPartMissing, "TableName");
    if (!description) return format(Text::CatalogPartMissing, "TableDescription");
    if (!classGuid) return format(Text::CatalogPartMissing, "classGuid in braces");
    if (!tableGuid) return format(Text::CatalogPartMissing, "TableGuid in braces");

    table.setClassName(root.attribute("className"));
    table.setClassGuid(*classGuid);
    table.setTableName(name.text());
    table.setTableDescription(description.text());
    table.setTableGuid(*tableGuid);
    return {};
}

Problem readColumns(XmlElement layout, QorvSvMemoryDbTable& table) {
    if (!layout) return format(Text::CatalogPartMissing, "RecordDesc");
    const std::string revisionText = layout.attribute("revision");
    const std::optional<std::uint32_t> revision = readRevision(revisionText);
    if (!revision) {
        using Written = std::numeric_limits<WrittenRevision>;
        return format(Text::CatalogRevisionNotRead, fieldTextForMessage(revisionText), Written::min(), Written::max());
    }
    table.setRevision(*revision);
    // No records exist yet, so a false from addColumn means a repeated name. Names that differ in
    // case are two columns.
    for (const XmlElement column : layout.children("ColumnDesc"))
        if (!table.addColumn({column.attribute("name"), typeNamed(column.attribute("dataType"))}))
            return format(Text::CatalogColumnRepeated, column.attribute("name"));
    return {};
}

Problem readRecord(XmlElement row, QorvSvMemoryDbTable& table,
                   std::vector<QorvSvMemoryDbXmlFileSource::UnreadNumber>& unread) {
    const std::size_t index = table.records().size();
    // Added before its fields are read, because recordLabel looks the record up in the table. A
    // problem ahead of the name field is labelled with the number alone.
    const QorvSvMemoryDbRecordPtr record = table.addRecord();
    for (const QorvSvMemoryDbColumnDesc& column : record->getRecordDesc()->columns()) {
        const XmlElement field = row.child(column.getName());
        if (!field) return format(Text::CatalogFieldMissing, recordLabel(table, index), column.getName());
        const std::string text = field.text();
        bool read = true;
        // parseField gives null for a bad GUID or a dtNull column, and those are the values that
        // setValue refuses here.
        if (!record->getFieldData(column).setValue(parseField(column.getDataType(), text, read))) {
            const std::string_view type = column.getDataType() == dtGuid ? "GUID in braces" : "value of a known type";
            return format(Text::CatalogFieldNotRead, recordLabel(table, index), column.getName(),
                          fieldTextForMessage(text), type);
        }
        if (!read) unread.push_back({index, column.getName(), text});
    }
    return {};
}

Problem readTable(XmlElement root, QorvSvMemoryDbTable& table,
                  std::vector<QorvSvMemoryDbXmlFileSource::UnreadNumber>& unread) {
    if (root.name() != "tableRoot") return format(Text::CatalogPartMissing, "tableRoot");
    if (Problem problem = readProperties(root, table); !problem.empty()) return problem;
    if (Problem problem = readColumns(root.child("RecordDesc"), table); !problem.empty()) return problem;
    // Rows of several Table elements are joined in order; a file with none gives a table without
    // records.
    for (const XmlElement rows : root.children("Table"))
        for (const XmlElement row : rows.children("Record"))
            if (Problem problem = readRecord(row, table, unread); !problem.empty()) return problem;
    return {};
}

Problem readTable(const Path& file, QorvSvMemoryDbTable& table,
                  std::vector<QorvSvMemoryDbXmlFileSource::UnreadNumber>& unread) {
    try {
        return readTable(XmlDocument::load(file).root(), table, unread);
    } catch (const XmlError& error) {
        // An XmlError becomes a problem text like the others; another kind of exception passes on
        // through load.
        if (error.kind() == XmlError::Kind::Parse) return format(Text::CatalogXmlRefused, error.detail(), error.what());
        return error.what();
    }
}

}  // namespace

// `index` counts from 0 and must be in range, or at() throws; the label counts from 1. Index 2
// with the name "Oak" gives "3 (Oak)", and with an empty, missing or non-string name "3".
std::string recordLabel(const QorvSvMemoryDbTable& table, std::size_t index) {
    const QorvSvMemoryDbRecord& record = *table.records().at(index);
    const auto column = record.getColumnIndex(kNameColumn);
    const auto* name = column ? std::get_if<std::string>(&record.fields()[*column]) : nullptr;
    return name && !name->empty() ? fmt::format("{} ({})", index + 1, *name) : fmt::to_string(index + 1);
}

// Blank text gets quotation marks, as it would otherwise leave a gap in the message.
std::string fieldTextForMessage(std::string_view text) {
    return trim(text).empty() ? fmt::format("\"{}\"", quoteForMessage(text)) : quoteForMessage(text);
}

bool QorvSvMemoryDbXmlFileSource::load(QorvSvMemoryDbTable& table) {
    table.clear();
    unread_.clear();
    failure_.clear();
    // A locked file fails with failure_ still empty, which sets it apart from a file that was read
    // and refused.
    if (isFileLocked(path_)) return false;
    table.setReadOnly(isReadOnlyFilePath(path_));
    failure_ = readTable(path_, table, unread_);
    if (!failure_.empty()) {
        // Drops the rows read so far, and unread_ with them, as it names records by index.
        // Properties set before the failure stay.
        table.clear();
        unread_.clear();
        return false;
    }
    return true;
}

// Expects the table just loaded: the stored indexes go to recordLabel, which throws when one is
// out of range.
void QorvSvMemoryDbXmlFileSource::warnOfUnreadNumbers(const QorvSvMemoryDbTable& table) const {
    // A catalogue is read again whenever its last user lets it go, and one warning of each field is enough.
    static std::set<std::string> told;
    for (const UnreadNumber& number : unread_) {
        const QorvSvMemoryDbColumnDesc* column = table.getRecordDesc()->findColumn(number.column);
        std::string warning =
            column && column->getDataType() == dtBoolean
                ? format(Text::CatalogFlagNotRead, path_.string(), recordLabel(table, number.record), number.column,
                         fieldTextForMessage(number.text), kSwitchWords)
                : format(Text::CatalogNumberNotRead, path_.string(), recordLabel(table, number.record), number.column,
                         fieldTextForMessage(number.text));
        // The set holds whole messages, so a field is reported again once its text differs.
        if (told.insert(warning).second) reportMessage(MessageLevel::Warning, loadText(Text::CatalogCaption), warning);
    }
}

bool QorvSvMemoryDbXmlFileSource::save(const QorvSvMemoryDbTable& table) {
    // A protected file counts as a failed save, and the document is not even built.
    if (isWriteProtected(path_)) return false;
    try {
        toDocument(table).save(path_, XmlLayout::Compact);
        return true;
    } catch (const XmlError&) {
        return false;
    }
}

}  // namespace qorv
