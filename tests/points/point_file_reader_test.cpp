/*
 * Runs short texts through a point file reader and compares the results with the expected records
 * or messages. A test turns a column text into a format, gives it to the reader together with the
 * whole text of a file, calls next() to reach a line that holds data and parse() to fill a record
 * from it. parse() answers an empty text on success and the reason otherwise, so its answer is
 * checked before the record is used.
 */
#include "land/point_file_reader.h"

#include <gtest/gtest.h>

#include "project/util/unset.h"

namespace qorv {
namespace {

// The parsed columns are dereferenced unchecked, so `columns` has to be a layout that parses.
// Without a delimiter the reader has to work out from the line what separates its columns.
PointFileFormat formatOf(std::string_view columns, std::optional<char> delimiter = {}) {
    return {.name = "Test", .columns = *parsePointFileColumns(columns), .delimiter = delimiter};
}

TEST(PointFileReader, EveryKindOfLineEndSeparatesPoints) {
    const PointFileFormat format{.name = "PNEZD", .columns = *parsePointFileColumns("P,N,E,Z,D")};
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        PointFileReader reader(format, "1,100,200,10,TREE" + end + end + "2,101,201,11,POLE" + end);
        // Counting leaves the reader at the start: the first next() below still finds point 1. The
        // empty line between the points is not counted.
        EXPECT_EQ(reader.countLines(), 2U);

        PointFileRecord record;
        ASSERT_TRUE(reader.next());
        EXPECT_EQ(reader.parse(record), "");
        EXPECT_EQ(record.description, "TREE");
        ASSERT_TRUE(reader.next());
        EXPECT_EQ(reader.lineNumber(), 3U);
        EXPECT_FALSE(reader.next());
    }
}

TEST(PointFileReader, EachLayoutPutsItsColumnsInPlace) {
    constexpr double kNone = kSvUnsetValue;
    // With no delimiter given, a run of blanks and tabs parts columns once, while a given tab
    // parts them each time, so "5\t\t1\t2" has an empty description. A last description column
    // takes the rest of the line, commas included. A P column that is no number, such as "BM 1",
    // becomes the name and leaves the number 0.
    const struct {
        std::string_view columns;
        std::optional<char> delimiter;
        std::string_view line;
        std::uint32_t number;
        std::string_view name;
        double easting;
        double northing;
        double elevation;  ///< `kNone` for none.
        std::string_view description;
    } cases[] = {
        {"P,E,N,Z", {}, "7,200,100,5", 7, "", 200, 100, 5, ""},
        {"E,N,Z", {}, "200 100 5", 0, "", 200, 100, 5, ""},
        {"N,E,Z", {}, "100\t200  \t 5", 0, "", 200, 100, 5, ""},
        {"P,N,E,Z,D", {}, "+8, 1e3 ,-2.5,,kerb, east side ", 8, "", -2.5, 1000, kNone, "kerb, east side"},
        {"P,N,E,Z,D", {}, "9,1,2,3,\"WALL, \"\"old\"\"\"", 9, "", 2, 1, 3, "WALL, \"old\""},
        {"P,N,E,Z,D", {}, "BM 1,1,2,3,bolt", 0, "BM 1", 2, 1, 3, "bolt"},
        {"NAME,P,N,E", {}, "TREE,12,1,2", 12, "TREE", 2, 1, kNone, ""},
        {"P,-,N,E,D", {}, "3,ignored,1,2,x", 3, "", 2, 1, kNone, "x"},
        {"P,N,E,Z,D", ';', "4;1;2;;a, b", 4, "", 2, 1, kNone, "a, b"},
        {"P,D,N,E", '\t', "5\t\t1\t2", 5, "", 2, 1, kNone, ""},
        {"P,LAT,LON,Z,D", {}, "6,52.5,-6.25,3,gps", 6, "", -6.25, 52.5, 3, "gps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.columns) + ": " + std::string(c.line));
        const PointFileFormat format = formatOf(c.columns, c.delimiter);
        PointFileReader reader(format, std::string(c.line));
        ASSERT_TRUE(reader.next());
        PointFileRecord record;
        ASSERT_EQ(reader.parse(record), "");
        EXPECT_EQ(record.number, c.number);
        EXPECT_EQ(record.name, c.name);
        EXPECT_EQ(record.position.x, c.easting);
        EXPECT_EQ(record.position.y, c.northing);
        EXPECT_EQ(record.elevation.value_or(kNone), c.elevation);
        EXPECT_EQ(record.description, c.description);
    }
}

TEST(PointFileReader, ALineThatCannotBeAPointSaysWhy) {
    // The upper limit is 2^29 - 1 = 536870911, so 536870912 is the first number refused. "inf" is
    // refused as no number, whereas 2e13 is one but lies out of range.
    const struct {
        std::string_view columns;
        std::string_view line;
        std::string_view problem;
    } cases[] = {
        {"P,N,E,Z", "1,2", "it has no easting"},
        {"P,N,E,Z", "1,2,east,4", "the easting \"east\" is not a number"},
        {"P,N,E,Z", "1,2,3,high", "the elevation \"high\" is not a number"},
        {"P,N,E,Z", "1,inf,3,4", "the northing \"inf\" is not a number"},
        {"P,N,E,Z", "1,2e13,3,4", "the northing \"2e13\" is out of range"},
        {"P,N,E", "-5,1,2", "the point number -5 is not between 1 and 536870911"},
        {"P,N,E", "0,1,2", "the point number 0 is not between 1 and 536870911"},
        {"P,N,E", "536870912,1,2", "the point number 536870912 is not between 1 and 536870911"},
        {"P,LAT,LON", "1,91,2", "the latitude \"91\" is out of range"},
        {"P,LAT,LON", "1,45", "it has no longitude"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const PointFileFormat format = formatOf(c.columns);
        PointFileReader reader(format, std::string(c.line));
        ASSERT_TRUE(reader.next());
        PointFileRecord record;
        EXPECT_EQ(reader.parse(record), c.problem);
    }
}

TEST(PointFileReader, ExtraColumnsKeepTheirTextsAndPassOverEmptyOnes) {
    // Columns count from 0, so Depth is columns[3] and Lid is columns[4]; an extra is matched to
    // its column by attribute id.
    const PointFileFormat format = formatOf("P,N,E,Depth:length,Lid:text,D");
    PointFileReader reader(format, "1,2,3,1.5,,MH\n2,2,3,,iron,MH\n# note\n\n");
    EXPECT_EQ(reader.countLines(), 2U);
    PointFileRecord record;
    ASSERT_TRUE(reader.next());
    ASSERT_EQ(reader.parse(record), "");
    ASSERT_EQ(record.extras.size(), 1U);
    EXPECT_EQ(record.extras[0].id, format.columns[3].attributeId());
    EXPECT_EQ(record.extras[0].text, "1.5");
    ASSERT_TRUE(reader.next());
    ASSERT_EQ(reader.parse(record), "");
    // The same record is parsed into twice. One extra, not two, shows that parse() drops what the
    // previous line left.
    ASSERT_EQ(record.extras.size(), 1U);
    EXPECT_EQ(record.extras[0].id, format.columns[4].attributeId());
    EXPECT_EQ(record.description, "MH");
    EXPECT_FALSE(reader.next());
}

}  // namespace
}  // namespace qorv
