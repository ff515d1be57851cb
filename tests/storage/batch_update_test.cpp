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

constexpr std::array<std::string_view, 2> kColumns{"A", "B"};

class BatchTable : public testing::Test {
protected:
    /// Rows 1 to 10, each with A its id and B minus that.
    void make(const Layout& layout) {
        ASSERT_TRUE(QorvSvDataSource::createDatabaseFile(db.getDatabasePath()) && db.connect());
        db.getConnection()->executeScript(
            fmt::format("CREATE TABLE T (Id {}, Revision INTEGER, A REAL, B REAL){};"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<10) "
                        "INSERT INTO T SELECT i, 0, i, -i FROM n;",
                        layout.first, layout.second));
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

class BatchUpdate : public BatchTable, public testing::WithParamInterface<Layout> {
protected:
    BatchUpdate() { make(GetParam()); }
};

TEST_P(BatchUpdate, WritesExactlyTheRowsAddedAndLeavesTheOthersAlone) {
    const double justAboveOne = std::nextafter(1.0, 2.0);
    const SqlTransaction transaction = db.beginTransaction();
    // A reader of the table stays open across the writes and the end of the batch, as that of a translation does.
    SqlReader reader = db.executeQuery("SELECT Id FROM T ORDER BY Id");
    ASSERT_TRUE(reader.next());
    {
        SqlBatchUpdate batch(*db.getConnection(), "T", kColumns, true);
        // Row 4 lies between rows that are written, and row 11 does not exist.
        for (const RecordId id : {2, 3, 5, 9, 11}) batch.add(id, std::array{justAboveOne * id, 0.1 + 0.2 * id});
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

// Another writer's trigger may call a function of its own: a table of which no row is written is never updated.
TEST_P(BatchUpdate, CompilesItsUpdateOnlyWhenItWritesARow) {
    db.getConnection()->executeScript("CREATE TRIGGER Stamp AFTER UPDATE ON T BEGIN SELECT stamp(NEW.Id); END;");
    const SqlTransaction transaction = db.beginTransaction();
    SqlBatchUpdate batch(*db.getConnection(), "T", kColumns, true);
    batch.write();
    batch.add(2, std::array{0.5, 0.5});
    EXPECT_THROW(batch.write(), QorvMgdException);
}

/// The row ids come in order, as the range of one UPDATE needs them.
TEST_F(BatchTable, TakesTheRowsOfARowIdKeyInTheOrderOfTheirIds) {
    make({"INTEGER NOT NULL PRIMARY KEY", ""});
    SqlBatchUpdate batch(*db.getConnection(), "T", kColumns, false);
    batch.add(5, std::array{0.0, 0.0});
    EXPECT_THROW(batch.add(5, std::array{0.0, 0.0}), QorvMgdException);
    EXPECT_THROW(batch.add(4, std::array{0.0, 0.0}), QorvMgdException);
    EXPECT_EQ(batch.size(), 1);
}

/// Another writer's key of text orders "10" before "2": each row is written as it was read.
TEST_F(BatchTable, WritesTheRowsOfAnyOtherKeyInTheOrderAdded) {
    make({"TEXT NOT NULL PRIMARY KEY", ""});
    const SqlTransaction transaction = db.beginTransaction();
    {
        SqlBatchUpdate batch(*db.getConnection(), "T", kColumns, true);
        for (const RecordId id : {1, 10, 2}) batch.add(id, std::array{0.5 * id, 0.25});
        batch.write();
    }
    EXPECT_THAT(rows(),
                ElementsAre(std::tuple(1, 1, 0.5, 0.25), std::tuple(10, 1, 5.0, 0.25), std::tuple(2, 1, 1.0, 0.25),
                            std::tuple(3, 0, 3.0, -3.0), std::tuple(4, 0, 4.0, -4.0), std::tuple(5, 0, 5.0, -5.0),
                            std::tuple(6, 0, 6.0, -6.0), std::tuple(7, 0, 7.0, -7.0), std::tuple(8, 0, 8.0, -8.0),
                            std::tuple(9, 0, 9.0, -9.0)));
}

INSTANTIATE_TEST_SUITE_P(Keys, BatchUpdate,
                         testing::Values(Layout("INTEGER NOT NULL PRIMARY KEY", ""),
                                         Layout("INT NOT NULL PRIMARY KEY", ""),
                                         Layout("INTEGER NOT NULL PRIMARY KEY DESC", ""),
                                         Layout("INTEGER NOT NULL PRIMARY KEY", " WITHOUT ROWID")));

}  // namespace
}  // namespace qorv::test
