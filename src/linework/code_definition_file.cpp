/*
 * Reads and writes a code set as a table of one record, using one list of columns that pairs each
 * file column with a getter and a setter. Loading goes from the file into the member table,
 * through the upgrade steps, and from the first record into the values; saving goes back the same
 * way into that same table. Because the table is kept between the two, columns that this code does
 * not know survive a save. A failed load empties the table, and that is what stops a later save.
 */
#include "linework/code_definition_file.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/checks.h"
#include "base/switch_words.h"
#include "base/text.h"
#include "catalog/catalog_folder.h"
#include "catalog/table_xml_file.h"
#include "texts/linework.h"

namespace qorv {
namespace {

using CodeSet = QorvSvLwCodeDefinition;
using Field = QorvSvMemoryDbField;

// Parsed at compile time, so a malformed text stops the build.
constexpr Guid kClassGuid = *Guid::parse("{7861221A-2FDC-4FB8-AB7E-5B3D3731ECB8}");
constexpr Guid kTableGuid = *Guid::parse("{E7FEDB33-39EA-4971-A042-F133A878CFA8}");
// A new column needs a higher number here, an entry in kColumns and an upgrade step that adds it
// to older tables.
constexpr std::uint32_t kRevision = 3;

constexpr std::string_view kStartInCommentMode = "kStartInCommentMode";
constexpr std::string_view kAllowAutoBegin = "kAllowAutoBegin";

/// What the option of a field takes, where it takes less than any value of the field's type.
struct Rule {
    // Gets the field as the column's getter returns it, so it may rely on the column's type.
    bool (*admits)(const Field&);
    const ResourceText* takes;
};

/// A column of the file and the value of the code set that it holds.
struct Column {
    std::string_view name;
    Field (*get)(const CodeSet&);
    void (*set)(CodeSet&, const Field&);
    std::optional<Rule> rule;
};

// Builds the accessors of a column from a getter and setter of the code set. The value type is
// deduced from the getter, and std::get throws if the field holds another type, so readRecord
// compares the types before it calls set.
template <auto Getter, auto Setter>
constexpr Column column(std::string_view name, std::optional<Rule> rule = std::nullopt) {
    using Value = std::remove_cvref_t<decltype((std::declval<CodeSet>().*Getter)())>;
    return {name, [](const CodeSet& codeSet) -> Field { return (codeSet.*Getter)(); },
            [](CodeSet& codeSet, const Field& value) { (codeSet.*Setter)(std::get<Value>(value)); }, rule};
}

constexpr Rule kOneCharacter{[](const Field& text) { return CodeSet::isDelimiter(std::get<std::string>(text)); },
                             &Text::CodeSetDelimiterTakes};

// Reading, writing and checking all walk this list, and defineTable adds the columns in its order.
// The names are the keys in the file: a renamed one no longer matches the files already written.
constexpr Column kColumns[] = {
    column<&CodeSet::description, &CodeSet::setDescription>("kDesc"),
    column<&CodeSet::useLwDesignator, &CodeSet::setUseLwDesignator>("kUseLwDesignator"),
    column<&CodeSet::lwDesignator, &CodeSet::setLwDesignator>("kLwDesignator"),
    column<&CodeSet::delimiter, &CodeSet::setDelimiter>("kDelimiter", kOneCharacter),
    column<&CodeSet::fieldCodeEscape, &CodeSet::setFieldCodeEscape>("kFieldCodeEsc"),
    column<&CodeSet::startInCommentMode, &CodeSet::setStartInCommentMode>(kStartInCommentMode),
    column<&CodeSet::allowAutoBegin, &CodeSet::setAllowAutoBegin>(kAllowAutoBegin),
    column<&CodeSet::beginKeyword, &CodeSet::setBeginKeyword>("kBegin"),
    column<&CodeSet::continueKeyword, &CodeSet::setContinueKeyword>("kContinue"),
    column<&CodeSet::endKeyword, &CodeSet::setEndKeyword>("kEnd"),
    column<&CodeSet::closeKeyword, &CodeSet::setCloseKeyword>("kClose"),
    column<&CodeSet::hOffsetKeyword, &CodeSet::setHOffsetKeyword>("kHOffset"),
    column<&CodeSet::vOffsetKeyword, &CodeSet::setVOffsetKeyword>("kVOffset"),
    column<&CodeSet::stopOffsetKeyword, &CodeSet::setStopOffsetKeyword>("kStopOffset"),
    column<&CodeSet::recallPointKeyword, &CodeSet::setRecallPointKeyword>("kRecallPoint"),
    column<&CodeSet::connectPointKeyword, &CodeSet::setConnectPointKeyword>("kConnectPoint"),
    column<&CodeSet::rectangleKeyword, &CodeSet::setRectangleKeyword>("kRectangle"),
    column<&CodeSet::rightTurnKeyword, &CodeSet::setRightTurnKeyword>("kRightTurn"),
    column<&CodeSet::extendKeyword, &CodeSet::setExtendKeyword>("kExtend"),
    column<&CodeSet::beginCurveKeyword, &CodeSet::setBeginCurveKeyword>("kBeginCurve"),
    column<&CodeSet::endCurveKeyword, &CodeSet::setEndCurveKeyword>("kEndCurve"),
    column<&CodeSet::circleKeyword, &CodeSet::setCircleKeyword>("kCircle"),
    column<&CodeSet::pointOnCurveKeyword, &CodeSet::setPointOnCurveKeyword>("kPointOnCurve"),
};

/// Takes a table of `revision` to the next one, which has one switch more.
void addSwitch(QorvSvMemoryDbTable& table, std::uint32_t revision, std::string_view column, bool value) {
    // The steps chain through this test. A table of revision 1 gains kAllowAutoBegin and becomes
    // 2, which lets the next step add kStartInCommentMode and make it 3. Called in the opposite
    // order, they would leave it at 2.
    if (table.getRevision() != revision) return;
    table.addBooleanColumn({column, QorvSvMemoryDbDataType::dtBoolean}, value);  // refused when it is there already
    table.setRevision(revision + 1);
}

}  // namespace

QorvSvLwCodeDefinitionF2F_XDef::QorvSvLwCodeDefinitionF2F_XDef() {
    defineTable(table_);
}

void QorvSvLwCodeDefinitionF2F_XDef::defineTable(QorvSvMemoryDbTable& table) {
    table.clear();
    table.setClassGuid(kClassGuid);
    table.setClassName("QorvSvLwCodeDefinitionF2F_XDef");
    table.setTableGuid(kTableGuid);
    table.setTableName("QorvSvLwCodeDefinition");
    table.setTableDescription("Linework code definitions");
    table.setRevision(kRevision);
    const CodeSet defaults;
    // The column types are taken from the values of a default code set, so they cannot drift from
    // the getters.
    for (const Column& column : kColumns) table.addColumn({column.name, dataTypeOf(column.get(defaults))});
    // writeRecord fills an existing record and never adds one, so a new table needs this one
    // before it can be saved.
    table.addRecord();
}

LwStatus QorvSvLwCodeDefinitionF2F_XDef::upgrade(QorvSvMemoryDbTable& table) {
    if (table.getClassGuid() != kClassGuid) return LwStatus::Failed;
    upgradeRevision1To2(table);
    upgradeRevision2To3(table);
    return LwStatus::Ok;
}

void QorvSvLwCodeDefinitionF2F_XDef::upgradeRevision1To2(QorvSvMemoryDbTable& table) {
    // The value given to older tables equals the default of a new code set, as in the next step.
    addSwitch(table, 1, kAllowAutoBegin, true);
}

void QorvSvLwCodeDefinitionF2F_XDef::upgradeRevision2To3(QorvSvMemoryDbTable& table) {
    addSwitch(table, 2, kStartInCommentMode, false);
}

void QorvSvLwCodeDefinitionF2F_XDef::setName(std::string name) {
    // Only the title counts: "Roads.f2f_xdef" gives the name "Roads" and the file
    // "Roads.f2f_xdef". isNewFile_ keeps what the last setFilePath found.
    const std::string title = Path(name).stem();
    filePath_.replace_filename(title + std::string(kExtension));
    CodeSet::setName(title);
}

LwStatus QorvSvLwCodeDefinitionF2F_XDef::setFilePath(const Path& path) {
    if (!path.has_filename()) return LwStatus::Failed;
    // The extension is set first, so that the search for a file whose name differs only in case
    // looks for the final name.
    filePath_ = findIgnoringCase(withExtension(path, kExtension));
    isNewFile_ = !fileExists(filePath_);
    CodeSet::setName(filePath_.stem());
    return LwStatus::Ok;
}

LwStatus QorvSvLwCodeDefinitionF2F_XDef::loadFile(const Path& path) {
    if (path.empty()) return LwStatus::InvalidInput;
    if (!fileExists(findIgnoringCase(path))) return LwStatus::NotFound;
    // An empty path or a missing file has returned by now, with the earlier binding and table
    // untouched. From here on the object is bound to the new path, even if the read fails.
    if (const LwStatus status = setFilePath(path); status != LwStatus::Ok) return status;

    const LwStatus status = readBoundFile();
    if (status != LwStatus::Ok) table_.clear();  // without a record there is nothing for `save` to write
    return status;
}

LwStatus QorvSvLwCodeDefinitionF2F_XDef::readBoundFile() {
    loadFailure_.clear();
    unreadFlags_.clear();
    if (isFileLocked(filePath_)) return LwStatus::FileLocked;
    QorvSvMemoryDbXmlFileSource source(filePath_);
    if (!source.load(table_)) {
        loadFailure_ = source.failure();
        return LwStatus::FileError;
    }
    if (table_.getClassGuid() != kClassGuid) return LwStatus::ForeignFile;
    // A file of a newer revision is accepted only with the known table GUID. Up to kRevision, the
    // class GUID is enough.
    if (table_.getRevision() > kRevision && table_.getTableGuid() != kTableGuid) return LwStatus::ForeignFile;
    if (const LwStatus status = upgrade(table_); status != LwStatus::Ok) return status;
    // Only the first record is read, and each of its other fields is a text.
    for (const QorvSvMemoryDbXmlFileSource::UnreadNumber& flag : source.unreadNumbers())
        if (flag.record == 0) unreadFlags_.emplace_back(flag.column, flag.text);
    // Runs after the upgrade, since it expects every column of the current revision.
    return readRecord(table_);
}

// Reports one fault at a time: values that break a rule come first, in column order, then unread
// switches. A delimiter "::" is reported under kDelimiter with the text that says what the option
// takes.
std::string QorvSvLwCodeDefinitionF2F_XDef::findFault() const {
    for (const Column& column : kColumns) {
        const Field value = column.get(*this);
        if (column.rule && !column.rule->admits(value))
            return format(Text::CodeSetFieldRefused, filePath_.string(), name(),
                          quoteForMessage(std::get<std::string>(value)), column.name, loadText(*column.rule->takes));
    }
    for (const Column& column : kColumns) {
        const auto unread = std::ranges::find(unreadFlags_, column.name, &UnreadFlag::first);
        // Off stands in for what was not read, until the switch is given a value.
        if (unread != unreadFlags_.end() && column.get(*this) == Field(false))
            return format(Text::CodeSetFieldRefused, filePath_.string(), name(), quoteForMessage(unread->second),
                          column.name, kSwitchWords);
    }
    return {};
}

LwStatus QorvSvLwCodeDefinitionF2F_XDef::save() {
    // The values go into the table before the file is opened for writing, so a table without a
    // record fails here and the file stays as it is.
    if (const LwStatus status = writeRecord(table_); status != LwStatus::Ok) return status;
    const bool written = !filePath_.empty() && QorvSvMemoryDbXmlFileSource(filePath_).save(table_);
    // The file now holds proper switch values, so the texts that could not be read no longer
    // count. After a failed write they are kept.
    if (written) unreadFlags_.clear();
    return written ? LwStatus::Ok : LwStatus::FileError;
}

LwStatus QorvSvLwCodeDefinitionF2F_XDef::saveAs(const Path& path) {
    if (const LwStatus status = setFilePath(path); status != LwStatus::Ok) return status;
    // After a failed load the table is empty. For a path with no file it is defined anew and can
    // be saved; over an existing file it stays empty, and save returns FileError.
    if (isNewFile_ && table_.records().empty()) defineTable(table_);
    return save();
}

bool QorvSvLwCodeDefinitionF2F_XDef::hasRecord(const QorvSvMemoryDbTable& table) const {
    // The test for a record also guards the calls of front() in readRecord and writeRecord.
    return !table.records().empty() && (table.getRevision() >= kRevision || table_.getTableGuid() == kTableGuid);
}

LwStatus QorvSvLwCodeDefinitionF2F_XDef::readRecord(const QorvSvMemoryDbTable& table) {
    if (!hasRecord(table)) return LwStatus::FileError;
    // A copy of the base part collects the values, so a wrong type in a late column leaves this
    // object unchanged. The name is no column and comes through from the current object.
    CodeSet read = *this;
    for (const Column& column : kColumns) {
        const QorvSvMemoryDbFieldData field = table.records().front()->getFieldData(column.name);
        if (field.getDataType() != dataTypeOf(column.get(read))) return LwStatus::FileError;
        column.set(read, field.value());
    }
    // The qualified call assigns the code-set part alone; path, table and unread switches stay.
    CodeSet::operator=(read);
    return LwStatus::Ok;
}

LwStatus QorvSvLwCodeDefinitionF2F_XDef::writeRecord(QorvSvMemoryDbTable& table) const {
    if (!hasRecord(table)) return LwStatus::FileError;
    for (const Column& column : kColumns)
        if (!table.records().front()->getFieldData(column.name).setValue(column.get(*this))) return LwStatus::FileError;
    return LwStatus::Ok;
}

}  // namespace qorv
