/*
 * Writes tables to XML files and reads them back, for exact values, lenient reading and clear
 * failures. The fixture keeps one table, one file and the text of the last failure, and makes a
 * new source for each load or save. A number that cannot be read costs only its own value, which
 * becomes 0 with a warning, whereas a fault in the structure refuses the whole file and leaves the
 * table empty. To check the warnings, a test swaps the message sink for one that collects them.
 */
#include "catalog/table_xml_file.h"

#include <limits>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/messages.h"
#include "base/text.h"
#include "support/temp_folder.h"

namespace qorv {
namespace {

using enum QorvSvMemoryDbDataType;
using Fields = std::vector<QorvSvMemoryDbField>;

constexpr std::string_view kHandWritten = R"(<?xml version="1.0"?>
<tableRoot className="Notes" classGuid="{0a1b2c3d-0000-0000-0000-000000000001}">
  <Properties>
    <TableName>N</TableName> <TableDescription/> <TableGuid>{00000000-0000-0000-0000-000000000002}</TableGuid>
  </Properties>
  <RecordDesc revision="12th">
    <ColumnDesc name="kId" dataType="dtInt32"/> <ColumnDesc name="kSize" dataType="dtDouble"/>
  </RecordDesc>
  <Table> <Record> <kSize>none</kSize> <kOther>1</kOther> <kId> 7 </kId> </Record> </Table>
</tableRoot>)";

class TableXmlFile : public testing::Test {
protected:
    bool load() {
        QorvSvMemoryDbXmlFileSource source(file);
        const bool loaded = source.load(table);
        source.warnOfUnreadNumbers(table);
        failure = source.failure();
        return loaded;
    }
    bool load(std::string_view bytes) { return replaceFile(file, bytes) && load(); }
    bool save() { return QorvSvMemoryDbXmlFileSource(file).save(table); }

    test::TempFolder folder;
    Path file = folder / "table.xml";
    QorvSvMemoryDbTable table;
    std::string failure;
};

TEST_F(TableXmlFile, EveryTypeComesBackExactly) {
    using Int32 = std::numeric_limits<std::int32_t>;
    // The rows hold the ends of the number types, and text that XML could lose: a lone blank,
    // markup signs, a carriage return. The first row also decides the columns.
    const std::vector<Fields> rows{
        {std::string(" "), Int32::min(), std::int16_t{-2}, 0.1, true, Guid::generate()},
        {std::string("Straße & <測量>\r\n"), Int32::max(), std::int16_t{32767}, -1.0 / 3e300, false, Guid()},
        {std::string(), 0, std::int16_t{0}, std::numeric_limits<double>::max(), false, Guid()},
    };
    // The place of the type in the field's variant names the column: a string is number 1, so k1.
    for (const QorvSvMemoryDbField& value : rows[0])
        table.addColumn({fmt::format("k{}", value.index()), dataTypeOf(value)});
    for (const Fields& row : rows) {
        const QorvSvMemoryDbRecordPtr record = table.addRecord();
        for (std::size_t i = 0; i < row.size(); ++i) record->getFieldDataAt(i).setValue(row[i]);
    }
    ASSERT_TRUE(save());
    // 0.1 is written with 17 digits, enough for a double to come back bit for bit.
    EXPECT_NE(readFile(file)->find("<k1> </k1><k2>-2147483648</k2><k3>-2</k3><k4>0.10000000000000001</k4><k5>1</k5>"),
              std::string::npos);

    // Emptied first, so that the rows compared below can only come from the file.
    table = {};
    ASSERT_TRUE(load());
    ASSERT_EQ(table.records().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(table.records()[i]->fields(), rows[i]);
}

TEST_F(TableXmlFile, ReadsAHandWrittenFileLeniently) {
    ASSERT_TRUE(load(kHandWritten));
    EXPECT_EQ(table.getClassGuid().toString(), "{0A1B2C3D-0000-0000-0000-000000000001}");
    EXPECT_EQ(table.getRevision(), 12u);
    // In the order of the columns, not of the file: 7 without its blanks, and 0.0 for the word
    // none.
    EXPECT_EQ(table.records().at(0)->fields(), (Fields{7, 0.0}));
}

// Installs itself as the message sink for as long as it lives and puts the previous one back at
// the end, so objects of this class must end in the reverse order of their making.
class Messages : MessageSink {
public:
    Messages() : previous_(setMessageSink(this)) {}
    ~Messages() override { setMessageSink(previous_); }
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;

    std::vector<std::string> texts;

private:
    void writeCommandLine(std::string_view) override {}
    void report(MessageLevel, std::string_view, std::string_view text) override { texts.emplace_back(text); }

    MessageSink* previous_;
};

// A number field holds one number of its type, with white space round it at most. Anything else, blank included, is
// named with its record, and the record holds 0 in its place: a decimal comma or a unit is no number to read a part of.
TEST_F(TableXmlFile, ANumberThatCannotBeReadIsNamedWithItsRecord) {
    // Each row gives one value to a field of the type named: what it is read as, and whether a
    // warning is due. 2147483648 is one above the largest dtInt32 and becomes 0, while -32768 is
    // the smallest dtInt16 and is kept. The text of 42 characters shows that a warning quotes the
    // first 40 and an ellipsis.
    const struct {
        std::string_view type;
        std::string_view text;
        QorvSvMemoryDbField value;
        bool named;
        std::string_view shown = {};  ///< In the warning, where it is not the text.
    } cases[] = {
        {"dtDouble", " +0.25\n", 0.25, false},
        {"dtDouble", "0.25 m", 0.0, true},
        {"dtDouble", "1,5", 0.0, true},
        {"dtDouble", "5abc", 0.0, true},
        {"dtDouble", "0x10", 0.0, true},
        {"dtDouble", "", 0.0, true, "\"\""},
        {"dtDouble", "1234567890123456789012345678901234567890 m", 0.0, true,
         "1234567890123456789012345678901234567890\u2026"},
        {"dtDouble", "nan", 0.0, true},
        {"dtDouble", "-inf", 0.0, true},
        {"dtDouble", "1e400", 0.0, true},
        {"dtDouble", "abc", 0.0, true},
        {"dtInt32", "2147483648", 0, true},
        {"dtInt32", " -12x", 0, true},
        {"dtInt32", "7 or so", 0, true},
        {"dtInt32", "1.0", 0, true},
        {"dtInt16", "32768", std::int16_t{0}, true},
        {"dtInt16", "-32768", std::int16_t{-32768}, false},
        // A switch takes what its option takes.
        {"dtBoolean", "yes", true, false},
        {"dtBoolean", " On\n", true, false},
        {"dtBoolean", "TRUE", true, false},
        {"dtBoolean", "no", false, false},
        {"dtBoolean", "0", false, false},
        {"dtBoolean", "1", true, false},
        {"dtBoolean", "maybe", false, true},
        {"dtBoolean", "2", false, true},
        {"dtBoolean", "y", false, true},
        {"dtBoolean", "", false, true, "\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.type, c.text));
        // New for each row, so that texts holds this row's warnings only.
        Messages messages;
        // Doubled braces are fmt's way to write one. The value stands in the second record, so the
        // warning has to count to 2 and take the name from kName.
        ASSERT_TRUE(load(fmt::format(R"(<tableRoot className="E" classGuid="{{0A1B2C3D-0000-0000-0000-000000000001}}">
  <Properties><TableName>E</TableName><TableDescription/><TableGuid>{{00000000-0000-0000-0000-000000000002}}</TableGuid>
  </Properties>
  <RecordDesc revision="1"><ColumnDesc name="kName" dataType="dtString"/><ColumnDesc name="kValue" dataType="{}"/>
  </RecordDesc>
  <Table><Record><kName>Other</kName><kValue>1</kValue></Record><Record><kName>Total</kName><kValue>{}</kValue></Record></Table>
</tableRoot>)",
                                     c.type, c.text)));
        EXPECT_EQ(table.records().at(1)->fields(), (Fields{std::string("Total"), c.value}));
        const std::string_view shown = c.shown.empty() ? c.text : c.shown;
        if (c.named && c.type == "dtBoolean")
            EXPECT_EQ(messages.texts,
                      std::vector<std::string>{fmt::format(
                          "{}, record 2 (Total): kValue holds {}, which is no word of a switch (yes or no, true or "
                          "false, on or off, 1 or 0); off is used in its place, and the next change to the file writes "
                          "0 there.",
                          file.string(), shown)});
        else if (c.named)
            EXPECT_EQ(messages.texts, std::vector<std::string>{fmt::format(
                                          "{}, record 2 (Total): kValue holds {}, which is no number that it can hold; "
                                          "0 is used in its place, and the next change to the file writes 0 there.",
                                          file.string(), shown)});
        else
            EXPECT_TRUE(messages.texts.empty());
    }
}

// The failure names what a surveyor would look for in the file: the record and field, or the part that is missing.
TEST_F(TableXmlFile, ADamagedFileLeavesTheTableEmptyAndSaysWhy) {
    // replaceAll changes each place where the text stands: tableRoot and RecordDesc are renamed in
    // both their tags, so the file stays well formed and only the name is wrong. The failure has
    // to begin with why; what follows it is left open.
    const struct {
        std::string_view from;
        std::string_view to;
        std::string_view why;
    } damages[] = {
        {"</tableRoot>", "", "line 10: input ended before all started tags were ended"},
        {"tableRoot", "otherRoot", "it has no tableRoot"},
        {"<TableDescription/>", "", "it has no TableDescription"},
        {"{00000000-0000-0000-0000-000000000002}", "00000000-0000-0000-0000-000000000002",
         "it has no TableGuid in braces"},
        {"RecordDesc", "Columns", "it has no RecordDesc"},
        {"dtInt32", "DTINT32", "record 1: kId holds  7 , which is no value of a known type"},
        {"name=\"kSize\"", "name=\"kId\"", "the column kId is declared twice"},
        {"<kSize>none</kSize>", "", "record 1 has no field kSize"},
        {"<tableRoot ", "<!DOCTYPE tableRoot [<!ENTITY a 'aa'><!ENTITY b '&a;&a;'>]><tableRoot ",
         "line 2: a document type declaration is not allowed"},
    };
    for (const auto& [from, to, why] : damages) {
        SCOPED_TRACE(from);
        // A good load first fills the table, so the empty table below shows that the failed load
        // cleared it.
        ASSERT_TRUE(load(kHandWritten));
        EXPECT_TRUE(failure.empty());
        EXPECT_FALSE(load(replaceAll(kHandWritten, from, to)));
        EXPECT_THAT(failure, testing::StartsWith(std::string(why)));
        EXPECT_TRUE(table.records().empty() && table.getRecordDesc()->columns().empty());
    }
}

TEST_F(TableXmlFile, AFileThatCannotBeWrittenStaysAsItWas) {
    ASSERT_TRUE(load(kHandWritten));
    {
        // The lock is held to the end of the block, and keeps out reading as well as writing.
        const auto lock = FileLock::tryLock(file);
        EXPECT_FALSE(save());
        EXPECT_FALSE(load());
    }
    setReadOnly(file, true);
    ASSERT_TRUE(load());
    EXPECT_TRUE(table.isReadOnly());
    EXPECT_FALSE(save());

    setReadOnly(file, false);
    // XML 1.0 cannot hold the character 01, so the save fails, and it must do so before it
    // replaces the file.
    table.addStringColumn({"kNote", dtString}, "no \x01 in XML");
    EXPECT_FALSE(save());
    EXPECT_EQ(readFile(file), kHandWritten);
}

}  // namespace
}  // namespace qorv
