/*
 * Takes KVN survey files from text to linework: lines are cut into point records, value templates
 * are filled in, and code tables give the names of figures. The translator needs two passes over
 * the same points, one to learn the last role of every line and one to write the linework. The
 * parsing tests need no files, while the reader, table and translator tests write small ones into
 * the fixture's folder and check the messages it collects.
 */
#include "points/import/kvn/kvn_translator.h"
#include "points/import/kvn/value_template.h"
#include "support/kvn_lines.h"
#include "support/project_fixture.h"

namespace qorv {
namespace {

using test::kvnLine;
using test::kvnValues;
using test::symLine;
using testing::ElementsAre;
using testing::HasSubstr;

// Fails the calling test with the offending field as its message, but still returns the point.
QorvSvKvnPoint parsed(const std::string& line) {
    QorvSvKvnPoint point;
    std::string badField;
    EXPECT_TRUE(parseKvnPointRecord(point, QorvSvKvnDataRecord(line), badField)) << badField;
    return point;
}

TEST(KvnLine, FieldsAreCutByCharacterColumn) {
    // The x's fill columns that are not read, while neighbouring values may touch, as 12345.678
    // and -1234567 do. The northing comes before the easting in the line, so the two change places
    // in the position.
    const auto detail = parsed(" 12345678x9012x5712346.309x-512674.307x12345.678-1234567       2       3     705xEDGE");
    EXPECT_EQ(detail.kind, QorvSvKvnPoint::Kind::Detail);
    EXPECT_EQ(detail.number, 12345678);
    EXPECT_EQ(detail.code, 9012);
    EXPECT_EQ(detail.position, (Point3d{-512674.307, 5712346.309, 12345.678}));
    EXPECT_THAT(detail.values, ElementsAre(-1234567, 2, 3, 705));

    // The ö takes two bytes in UTF-8; counting bytes would shift the description behind it. That
    // field is 24 characters wide and the rest is dropped.
    const auto control = parsed(kvnLine(1, 1, "ABC             Höhenbolzen", "twenty-four characters..and more"));
    EXPECT_EQ(control.kind, QorvSvKvnPoint::Kind::Control);
    EXPECT_EQ(control.freeText, "Höhenbolzen");
    EXPECT_EQ(control.description, "twenty-four characters..");
}

TEST(KvnLine, AFieldThatIsNotOneNumberIsNamed) {
    // Pairs of a start column and a text of the field's full width. Negative point numbers,
    // exponents, blanks and decimals in a whole-number value are all refused, and the field is
    // reported with its padding.
    const std::pair<std::size_t, std::string> faults[] = {
        {1, "      -4"},   {10, "1-2 "},     {15, "  100.5.250"}, {27, "        1e5"},
        {39, "         "}, {48, "     12x"}, {56, "     1.5"},    {72, "        "},
    };
    for (const auto& [column, field] : faults) {
        const std::string line = kvnLine(1, 1, kvnValues(1, 0, 0, 0)).replace(column, field.size(), field);
        QorvSvKvnPoint point;
        std::string badField;
        EXPECT_FALSE(parseKvnPointRecord(point, QorvSvKvnDataRecord(line), badField)) << line;
        EXPECT_EQ(badField, field);
    }
}

TEST(KvnValueTemplate, ValuesTakeTheUnitAndDecimalsOfTheirText) {
    const struct {
        const char* text;
        int value;
        const char* imperial;
        const char* metric;
    } cases[] = {
        {"TRUNK xx.x' DIA", 150, "TRUNK 1.5' DIA", "TRUNK 0.5' DIA"},
        {"HEIGHT xxm", 1500, "HEIGHT 5m", "HEIGHT 2m"},
        {"xxx.xxm UP", 1000, "3.05m UP", "1.00m UP"},
        {"DEPTH xx TOTAL", -42, "DEPTH -42 TOTAL", "DEPTH -42 TOTAL"},
        {"xx\"PIPE", 305, "37\"PIPE", "12\"PIPE"},
        {"xx.mm", 100, "305mm", "100mm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fillValueTemplate(c.text, c.value, KvnValueUnit::HundredthsOfFoot), c.imperial);
        EXPECT_EQ(fillValueTemplate(c.text, c.value, KvnValueUnit::Millimeters), c.metric);
    }
    // A template that does not fit the pattern comes back unchanged, rather than with a doubtful
    // number in it.
    for (const char* malformed : {"WIDTH xx.x.x'", "WIDTH xx", "xxmetres", "xxft ", "x' ONLY"}) {
        EXPECT_EQ(fillValueTemplate(malformed, 10, KvnValueUnit::Millimeters), malformed);
    }
}

class Kvn : public test::ModuleTest {};

TEST_F(Kvn, TheReaderPassesTheHeaderAndEstimatesFromTheFirstLines) {
    std::string text = ":job 7\r\n";
    for (int number = 1; number <= 100; ++number) text += kvnLine(number, 1, "");
    QorvSvKvnDataFileReader reader(folder.write("long.kvn", text));
    ASSERT_TRUE(reader.open() && reader.rewind());
    EXPECT_EQ(reader.getHeaderText(), ":job 7");
    EXPECT_EQ(reader.getLineNumber(), 2u);
    // The header line is counted too, hence 101 for 100 points.
    EXPECT_EQ(reader.getRecordCountEstimate(), 101u);
    EXPECT_TRUE(reader.allLinesValid());

    QorvSvKvnDataFileReader junk(folder.write("short.kvn", "#\nx\ny"));
    ASSERT_TRUE(junk.open());
    // The last line counts although no line break ends it.
    EXPECT_EQ(junk.getRecordCountEstimate(), 3u);
    EXPECT_FALSE(junk.allLinesValid());
}

TEST_F(Kvn, TheFirstEntryOfACodeWinsAndAMissingTableIsReported) {
    QorvSvRptTable table;
    ASSERT_TRUE(table.load(folder.write("a.rpt", "#$01 NOTE\nA 01  OAK  \r\nA  1 ELM\n3 99 ANY\nB    NO NUMBER\n")));
    // The second entry for A 1 is ignored. Trailing blanks and the carriage return go, but the
    // extra blank in front of the text stays.
    EXPECT_EQ(table.lookup('A', 1)->description, " OAK");
    // An entry numbered 99 answers for numbers without one of their own.
    EXPECT_EQ(table.lookup('3', 5)->description, "ANY");
    // 0x10001 has 1 in its lower 16 bits, so a number cut to that width would wrongly find A 1.
    EXPECT_FALSE(table.lookup('#', 1) || table.lookup('B', 0) || table.lookup('A', 0x10001));

    // An empty path fails without a message, and the earlier entries are gone afterwards; a path
    // to a missing file is reported.
    EXPECT_FALSE(table.load({}));
    EXPECT_FALSE(table.lookup('A', 1));
    EXPECT_FALSE(table.load(folder / "missing.rpt"));
    EXPECT_THAT(messages, ElementsAre(HasSubstr("missing.rpt")));
}

TEST_F(Kvn, LineNumbersBecomeFiguresNamedByTheirLastRole) {
    QorvSvKvnTranslator translator({
        .sym = folder.write("a.sym", symLine(1, "----", "WALL") + symLine(2, " ---", "POLE")),
        .dis = folder.write("a.dis", symLine(1, "----", "HIDDEN") + symLine(3, "----", "WALL")),
    });
    using enum QorvSvKvnPoint::LineFlag;
    const struct {
        int code;
        std::string values;
        const char* linework;
        QorvSvKvnPoint::LineFlag flag;
    } shots[] = {
        {1, kvnValues(5, 0, 0, 0), "WALL-F1 B", Feature},
        {1, kvnValues(9, 2, 0, 0), "WALL-G2 B CV", Feature},
        {1, kvnValues(5, 2, 0, 0), "WALL-F1 CV", Feature},
        {1, kvnValues(9, 0, 0, 705), "WALL-G2", Ground},
        {1, kvnValues(5, 0, 0, 701), "", Ground},
        {1, kvnValues(5, 0, 0, 8), "WALL3 B", Ground},
        {1, "", "", Feature},
        {1, kvnValues(0, 0, 0, 0), "", Feature},
        {2, kvnValues(5, 0, 0, 0), "", Feature},
        {3, kvnValues(6, 0, 0, 0), "WALL-F1 B", Feature},
        {4, kvnValues(7, 0, 0, 0), "-F1 B", Feature},
    };
    for (const auto& shot : shots) translator.preparePoint(parsed(kvnLine(12, shot.code, shot.values)));
    // The second pass has to number from 1 and begin its lines anew, while keeping the roles
    // learnt in the first.
    translator.clearLineMap();
    translator.clearPrefixCounts();

    // One point is reused for all shots, so linework left from the shot before must be
    // overwritten, even by an empty text.
    QorvSvKvnPoint point;
    for (const auto& shot : shots) {
        std::string badField;
        ASSERT_TRUE(parseKvnPointRecord(point, QorvSvKvnDataRecord(kvnLine(12, shot.code, shot.values)), badField));
        translator.translatePoint(point, "a.kvn", 30);
        EXPECT_EQ(point.lineworkText, shot.linework) << shot.values;
        EXPECT_EQ(point.lineFlag, shot.flag) << shot.values;
    }
    EXPECT_EQ(point.pointName, "12");
    // The unknown code is reported once, although both passes meet it.
    EXPECT_THAT(messages, ElementsAre(HasSubstr("a.kvn, line 30: point 12 has the code 4")));
}

}  // namespace
}  // namespace qorv
