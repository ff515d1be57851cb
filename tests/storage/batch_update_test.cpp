#include "storage/batch_update.h"

#include <array>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "storage/data_source.h"
#include "support/temp_folder.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;

/// The same writes whatever the table's key is: the row id, a key with an index of its own, or one of a table without
/// row ids.
/// The declaration of the key, and what follows that of the table.
using Layout = std::pair<const char*, const char*>;

class BatchUpdate : public testing::TestWithParam<Layout> {
protected:
    BatchUpdate() {
        EXPECT_TRUE(QorvSvDataSource::createDatabaseFile(db.getDatabasePath()) && db.connect());
        db.getConnection()->executeScript(
            fmt::format("CREATE TABLE T (Id {}, Revision INTEGER, A REAL, B REAL){};"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<10) "
                        "INSERT INTO T SELECT i, 0, i, -i FROM n;",
                        GetParam().first, GetParam().second));
    }

    std::vector<std::tuple<RecordId, int, double, double>> rows() const {
        std::vector<std::tuple<RecordId, int, double, double>> all;
        for (SqlReader row = db.executeQuery("SELECT Id,Revision,A,B FROM T ORDER BY Id"); row.next();)
            all.emplace_back(row.get<RecordId>(0), row.get<int>(1), row.get<double>(2), row.get<double>(3));
        return all;
    }

    TempFolder folder;
    QorvSvDataSource db{folder / "batch.sqlite"};
};

TEST_P(BatchUpdate, WritesExactlyTheRowsAddedAndLeavesTheOthersAlone) {
    constexpr std::array<std::string_view, 2> kColumns{"A", "B"};
    const double justAboveOne = std::nextafter(1.0, 2.0);
    const SqlTransaction transaction = db.beginTransaction();
    // A reader of the table stays open across the writes and the end of the batch, as that of a translation does.
    SqlReader reader = db.executeQuery("SELECT Id FROM T ORDER BY Id");
    ASSERT_TRUE(reader.next());
    {
        SqlBatchUpdate batch(*db.getConnection(), "T", kColumns, true);
        // Row 4 lies between rows that are written, and row 11 does not exist.
        for (const RecordId id : {2, 3, 5, 9, 11}) batch.add(id, std::array{justAboveOne * id, 0.1 + 0.2 * id});
        EXPECT_THROW(batch.add(7, std::array{0.0, 0.0}), QorvMgdException);
        EXPECT_EQ(batch.size(), 5);
        batch.write();
        EXPECT_EQ(batch.size(), 0);
        batch.add(6, std::array{5e-324, 987654321.125});
        batch.write();
        batch.write();
    }
    {
        SqlBatchUpdate untouched(*db.getConnection(), "T", std::span(kColumns).first(1), false);
        untouched.add(10, std::array{-2.5});
        untouched.write();
    }
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.get<RecordId>(0), 2);

    const auto written = [&](RecordId id) { return std::tuple(id, 1, justAboveOne * id, 0.1 + 0.2 * id); };
    EXPECT_THAT(rows(), ElementsAre(std::tuple(1, 0, 1.0, -1.0), written(2), written(3), std::tuple(4, 0, 4.0, -4.0),
                                    written(5), std::tuple(6, 1, 5e-324, 987654321.125), std::tuple(7, 0, 7.0, -7.0),
                                    std::tuple(8, 0, 8.0, -8.0), written(9), std::tuple(10, 0, -2.5, -10.0)));
}

INSTANTIATE_TEST_SUITE_P(Keys, BatchUpdate,
                         testing::Values(Layout("INTEGER NOT NULL PRIMARY KEY", ""),
                                         Layout("INT NOT NULL PRIMARY KEY", ""),
                                         Layout("INTEGER NOT NULL PRIMARY KEY DESC", ""),
                                         Layout("INTEGER NOT NULL PRIMARY KEY", " WITHOUT ROWID")));

}  // namespace
}  // namespace qorv::test
