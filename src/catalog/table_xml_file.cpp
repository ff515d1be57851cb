#include "catalog/table_xml_file.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "app/checks.h"
#include "base/clock.h"
#include "base/messages.h"
#include "base/numbers.h"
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

QorvSvMemoryDbDataType typeNamed(std::string_view name) {
    const auto found = std::find(kTypeNames.begin(), kTypeNames.end(), name);
    return found == kTypeNames.end() ? dtNull : static_cast<QorvSvMemoryDbDataType>(found - kTypeNames.begin());
}

struct FieldText {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(std::int32_t number) const { return std::to_string(number); }
    std::string operator()(double number) const { return fmt::format("{:.17g}", number); }
    std::string operator()(bool flag) const { return flag ? "1" : "0"; }
    std::string operator()(const Guid& guid) const { return guid.toString(); }
};

/// Only the form in braces is a GUID here.
std::optional<Guid> parseGuid(std::string_view text) {
    return text.starts_with('{') ? Guid::parse(text) : std::nullopt;
}

/// A number of a field that is no number of its column's type, which the table holds as 0 of that type.
struct UnreadNumber {
    QorvSvMemoryDbRecordPtr record;
    std::string column;
    std::string text;
};

template <class Number>
QorvSvMemoryDbField numberField(std::optional<Number> number, const std::string& text, bool& read) {
    // A field left blank is a number not given, not one given wrongly.
    read = number.has_value() || trim(text).empty();
    return number.value_or(Number{});
}

/// The null value when the text does not convert. `read` is false when a number field holds a text that starts with no
/// number of its type, or with one that the type cannot hold.
QorvSvMemoryDbField parseField(QorvSvMemoryDbDataType type, const std::string& text, bool& read) {
    read = true;
    switch (type) {
    case dtString: return text;
    case dtInt32: return numberField(leadingNumber<std::int32_t>(text), text, read);
    case dtInt16: {
        std::optional<std::int16_t> number;
        if (const auto wide = leadingNumber<std::int32_t>(text); wide && std::in_range<std::int16_t>(*wide))
            number = static_cast<std::int16_t>(*wide);
        return numberField(number, text, read);
    }
    case dtDouble: return numberField(leadingNumber<double>(text), text, read);
    case dtBoolean: return std::get<std::int32_t>(numberField(leadingNumber<std::int32_t>(text), text, read)) != 0;
    case dtGuid:
        if (const auto guid = parseGuid(text)) return *guid;
        break;
    case dtNull: break;
    }
    return {};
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
    properties.appendChild("DateTimeStamp").setText(formatLocalTime(currentTime(), "%Y-%m-%dT%H:%M:%S"));

    const auto& columns = table.getRecordDesc()->columns();
    XmlElement layout = root.appendChild("RecordDesc");
    layout.setAttribute("revision", std::to_string(static_cast<std::int32_t>(table.getRevision())));
    for (const QorvSvMemoryDbColumnDesc& column : columns) {
        XmlElement element = layout.appendChild("ColumnDesc");
        element.setAttribute("name", column.getName());
        element.setAttribute("dataType", kTypeNames.at(static_cast<std::size_t>(column.getDataType())));
    }

    XmlElement rows = root.appendChild("Table");
    for (const QorvSvMemoryDbRecordPtr& record : table.records()) {
        XmlElement row = rows.appendChild("Record");
        for (const QorvSvMemoryDbColumnDesc& column : columns)
            row.appendChild(column.getName()).setText(std::visit(FieldText(), record->getFieldData(column).value()));
    }
    return document;
}

bool readProperties(XmlElement root, QorvSvMemoryDbTable& table) {
    const XmlElement properties = root.child("Properties");
    const XmlElement name = properties.child("TableName");
    const XmlElement description = properties.child("TableDescription");
    const auto classGuid = parseGuid(root.attribute("classGuid"));
    const auto tableGuid = parseGuid(properties.child("TableGuid").text());
    if (!name || !description || !classGuid || !tableGuid) return false;

    table.setClassName(root.attribute("className"));
    table.setClassGuid(*classGuid);
    table.setTableName(name.text());
    table.setTableDescription(description.text());
    table.setTableGuid(*tableGuid);
    return true;
}

bool readColumns(XmlElement layout, QorvSvMemoryDbTable& table) {
    if (!layout) return false;
    table.setRevision(static_cast<std::uint32_t>(leadingInteger(layout.attribute("revision"))));
    for (const XmlElement column : layout.children("ColumnDesc"))
        if (!table.addColumn({column.attribute("name"), typeNamed(column.attribute("dataType"))})) return false;
    return true;
}

bool readRecord(XmlElement row, const QorvSvMemoryDbRecordPtr& record, std::vector<UnreadNumber>& unread) {
    for (const QorvSvMemoryDbColumnDesc& column : record->getRecordDesc()->columns()) {
        const XmlElement field = row.child(column.getName());
        if (!field) return false;
        const std::string text = field.text();
        bool read = true;
        if (!record->getFieldData(column).setValue(parseField(column.getDataType(), text, read))) return false;
        if (!read) unread.push_back({record, column.getName(), text});
    }
    return true;
}

bool readTable(XmlElement root, QorvSvMemoryDbTable& table, std::vector<UnreadNumber>& unread) {
    if (root.name() != "tableRoot") return false;
    if (!readProperties(root, table) || !readColumns(root.child("RecordDesc"), table)) return false;
    for (const XmlElement rows : root.children("Table"))
        for (const XmlElement row : rows.children("Record"))
            if (!readRecord(row, table.addRecord(), unread)) return false;
    return true;
}

bool readTable(const Path& file, QorvSvMemoryDbTable& table, std::vector<UnreadNumber>& unread) {
    try {
        return readTable(XmlDocument::load(file).root(), table, unread);
    } catch (const XmlError&) {
        return false;
    }
}

/// A record as a surveyor finds it: by its name where it has one, such as an instrument's.
std::string recordLabel(const QorvSvMemoryDbTable& table, const QorvSvMemoryDbRecordPtr& record) {
    const auto& records = table.records();
    const auto position = std::find(records.begin(), records.end(), record) - records.begin() + 1;
    const auto column = record->getColumnIndex(kNameColumn);
    const auto* name = column ? std::get_if<std::string>(&record->fields()[*column]) : nullptr;
    return name && !name->empty() ? fmt::format("{} ({})", position, *name) : fmt::to_string(position);
}

}  // namespace

bool QorvSvMemoryDbXmlFileSource::load(QorvSvMemoryDbTable& table) {
    table.clear();
    if (isFileLocked(path_)) return false;
    table.setReadOnly(isReadOnlyFilePath(path_));
    std::vector<UnreadNumber> unread;
    const bool loaded = readTable(path_, table, unread);
    if (!loaded) {
        table.clear();
        return false;
    }
    for (const UnreadNumber& number : unread)
        reportMessage(MessageLevel::Warning, loadText(Text::CatalogCaption),
                      format(Text::CatalogNumberNotRead, path_.string(), recordLabel(table, number.record),
                             number.column, number.text));
    return true;
}

bool QorvSvMemoryDbXmlFileSource::save(const QorvSvMemoryDbTable& table) {
    if (isWriteProtected(path_)) return false;
    try {
        toDocument(table).save(path_, XmlLayout::Compact);
        return true;
    } catch (const XmlError&) {
        return false;
    }
}

}  // namespace qorv
