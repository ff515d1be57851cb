#include "land/point_file_reader.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(PointFileReader, EveryKindOfLineEndSeparatesPoints) {
    const PointFileFormat format{.name = "PNEZD", .columns = *parsePointFileColumns("P,N,E,Z,D")};
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        PointFileReader reader(format, "1,100,200,10,TREE" + end + end + "2,101,201,11,POLE" + end);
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

}  // namespace
}  // namespace qorv
