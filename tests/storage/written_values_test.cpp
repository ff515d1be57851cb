#include "storage/written_values.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "storage/batch_update.h"
#include "storage/data_source.h"
#include "support/temp_folder.h"

// The check of every value written to the survey database: one rule and one message however the value is written,
// only what a write changes, and nothing that unwinds through the engine or goes quiet.

namespace qorv::test {
namespace {

using testing::HasSubstr;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

class WrittenValueCheckTest : public testing::Test {
protected:
    WrittenValueCheckTest() {
        EXPECT_TRUE(QorvSvDataSource::createDatabaseFile(db.getDatabasePath()) && db.connect());
        db.createSupportTables();
        db.createTable(SvDb::Point);
        db.executeStatement("INSERT INTO Point (Id,Revision,Number,Northing,Monument) VALUES (1,1,1,0,0)");
    }

    /// What `write` throws inside a transaction that is then rolled back, or "written" when it throws nothing.
    template <class Write>
    std::string refusalOf(Write write) {
        const SqlTransaction transaction = db.beginTransaction();
        try {
            write();
        } catch (const QorvMgdMeasureOverflow& refused) {
            return refused.what();
        }
        return "written";
    }

    TempFolder folder;
    QorvSvDataSource db{folder / "written.sqlite"};
};

// A value bound to its column, one that SQL computes and one of a batch are held to the same rule and told alike; each
// path is a writer of its own, and none of them leans on another.
TEST_F(WrittenValueCheckTest, AValueIsRefusedByOneRuleAndOneMessageHoweverItIsWritten) {
    const struct {
        const char* column;
        double value;
        const char* sql;
        const char* said;
    } cases[] = {
        {"Number", 1.5, "1.5", "the Number computed for the Point row with Id 1 is 1.5, which is no whole number"},
        {"Number", -5, "-5",
         "the Number computed for the Point row with Id 1 is -5, which is out of the range of an unsigned number of 32 "
         "bits, 0 to 4294967295"},
        {"Northing", kInfinity, "1e308*10",
         "the Northing computed for the Point row with Id 1 is infinity, which is no finite number"},
        {"Northing", 2e12, "2e12",
         "the Northing computed for the Point row with Id 1 is 2000000000000, which is out of the range of a "
         "coordinate or a length, -1e12 to 1e12 metres"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column + std::string(" ") + c.sql);
        const std::string expected = std::string(c.said) + "; nothing was written";
        EXPECT_EQ(refusalOf([&] {
                      db.prepareBound(fmt::format("UPDATE Point SET {0}=:{0} WHERE Id=:Id", c.column), SvDb::Point)
                          .execute(c.value, 1);
                  }),
                  expected);
        EXPECT_EQ(
            refusalOf([&] { db.executeStatement(fmt::format("UPDATE Point SET {}={} WHERE Id=1", c.column, c.sql)); }),
            expected);
        EXPECT_EQ(refusalOf([&] {
                      const std::array<std::string_view, 1> columns{c.column};
                      SqlBatchUpdate batch(*db.getConnection(), "Point", columns, false);
                      batch.add(1, std::array{c.value});
                      batch.write();
                  }),
                  expected);
    }
    // A text or no value is no number, bound or computed.
    for (const char* sql :
         {"UPDATE Point SET Northing=:Northing WHERE Id=:Id", "UPDATE Point SET Northing=? WHERE Id=?"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(refusalOf([&] { db.prepareBound(sql, SvDb::Point).execute("abc", 1); }),
                  "the Northing computed for the Point row with Id 1 is \"abc\", which is no number; nothing was "
                  "written");
    }
    EXPECT_EQ(db.queryValue<double>("SELECT Northing FROM Point WHERE Id=1"), 0);
}

// A length is told in the unit that the caller names, its value and the ends of its domain alike.
TEST_F(WrittenValueCheckTest, ALengthIsToldInTheUnitAsked) {
    const WriteRefusal refusal{.table = "Point",
                               .column = "Northing",
                               .row = "the Point row with Id 1",
                               .value = 1219200000000.0,
                               .domain = &SvDb::Point.domainOf("Northing")};
    EXPECT_EQ(describeWriteRefusal(refusal, {0.3048, "ft"}),
              "the Northing computed for the Point row with Id 1 is 4000000000000, which is out of the range of a "
              "coordinate or a length, -3280839895013.123 to 3280839895013.123 ft; nothing was written");
}

// A stored value that a write leaves as it is, odd or not, is its readers' to judge; what the write changes is checked.
TEST_F(WrittenValueCheckTest, AnUpdateIsCheckedOnlyInTheColumnsWhoseValuesItChanges) {
    db.getConnection()->executeScript("UPDATE Point SET Monument=-5, NetworkId=7 WHERE Id=1");
    EXPECT_EQ(refusalOf([&] {
                  db.executeStatement("UPDATE Point SET NetworkId=0 WHERE NetworkId=7");
                  db.executeStatement("UPDATE Point SET Monument=Monument, Revision=Revision+1 WHERE Id=1");
              }),
              "written");
    EXPECT_THAT(refusalOf([&] { db.executeStatement("UPDATE Point SET Monument=Monument-1 WHERE Id=1"); }),
                HasSubstr("the Monument computed for the Point row with Id 1 is -6"));
}

// Rows whose values were checked as they were bound are not looked at again as they are written; the others are.
TEST_F(WrittenValueCheckTest, TheRowsOfAStatementCheckedAsItsValuesWereBoundAreNotLookedAtAgain) {
    const SqlConnection& connection = *db.getConnection();
    const std::uint64_t before = connection.rowsCheckedAsWritten();
    const std::array<RecordId, 3> ids{10, 11, 12};
    {
        SqlTransaction transaction = db.beginTransaction();
        db.prepareBound("INSERT INTO Point (Id,Number) VALUES (:Id,:Number)", SvDb::Point).execute(2, 2);
        db.prepareBound(
              "INSERT INTO List (Id,ListOwnerId,ListName,ProcessOrder) SELECT value,:ListOwnerId,'G',"
              ":ProcessOrder+key FROM json_each(:Id)",
              SvDb::List)
            .execute(1, 1, std::span<const RecordId>(ids));
        transaction.commit();
    }
    EXPECT_EQ(connection.rowsCheckedAsWritten(), before);
    db.executeStatement("INSERT INTO Point (Id,Number) VALUES (3,3)");
    db.executeStatement("UPDATE Point SET Northing=Northing+1 WHERE Id IN (2,3)");
    EXPECT_EQ(connection.rowsCheckedAsWritten(), before + 3);
}

// Outside a transaction nothing can undo the row: the refusal says that it was kept, once.
TEST_F(WrittenValueCheckTest, ARowThatNoTransactionCanUndoIsToldAsKept) {
    EXPECT_THAT([&] { db.executeStatement("UPDATE Point SET Northing=5e12 WHERE Id=1"); },
                testing::ThrowsMessage<QorvMgdMeasureOverflow>(
                    testing::EndsWith("; the row was written all the same, since no transaction was open to undo it")));
    db.executeStatement("UPDATE Point SET Northing=1 WHERE Id=1");
    EXPECT_EQ(db.queryValue<double>("SELECT Northing FROM Point WHERE Id=1"), 1);
}

// Whatever cuts short the work that had the check paused, the check is back once it ends.
TEST_F(WrittenValueCheckTest, ACheckPausedByWorkThatFailedIsBackOnceItEnds) {
    {
        SqlTransaction abandoned = db.beginTransaction();
        EXPECT_THROW(db.executeStatement("INSERT OR ROLLBACK INTO Point (Id) VALUES (1)"), QorvMgdException);
        EXPECT_THROW(db.getConnection()->executeScript("UPDATE Point SET Northing=1"), QorvMgdException);
    }
    EXPECT_THROW(db.executeStatement("UPDATE Point SET Northing=5e12 WHERE Id=1"), QorvMgdMeasureOverflow);
}

// A failure inside the engine's step comes back after it, as it was thrown; nothing unwinds through the engine.
TEST_F(WrittenValueCheckTest, AFailureOfAWatcherOfWritesIsThrownAfterTheStep) {
    db.getConnection()->watchWrites(
        SvDb::Point, [](RecordId id) { throw std::runtime_error(fmt::format("the watcher failed at {}", id)); });
    EXPECT_THAT([&] { db.executeStatement("INSERT INTO Point (Id,Number) VALUES (5,5)"); },
                testing::ThrowsMessage<std::runtime_error>("the watcher failed at 5"));
    // Within a transaction it stands until the work is undone, so that no commit keeps what the watcher missed.
    {
        SqlTransaction transaction = db.beginTransaction();
        EXPECT_THROW(db.executeStatement("INSERT INTO Point (Id,Number) VALUES (7,7)"), std::runtime_error);
        EXPECT_THROW(transaction.commit(), std::runtime_error);
    }
    EXPECT_EQ(db.queryValue<std::int64_t>("SELECT count(*) FROM Point WHERE Id=7"), 0);
    db.getConnection()->watchWrites(SvDb::Point, {});
    db.executeStatement("INSERT INTO Point (Id,Number) VALUES (6,6)");
}

// Another program that changes the layout of a table while this one has it open is never taken for the layout learnt,
// outside a transaction as well as in one: a column added, moved or renamed into another's place, each value is held to
// the domain of its own column.
TEST_F(WrittenValueCheckTest, ALayoutChangedByAnotherProgramIsRelearntAndNeverGoesUnchecked) {
    for (const char* change :
         {"ALTER TABLE Point ADD COLUMN Extra TEXT",
          "ALTER TABLE Point DROP COLUMN Monument; ALTER TABLE Point ADD COLUMN Monument INTEGER",
          "ALTER TABLE Point RENAME COLUMN Monument TO Kept; ALTER TABLE Point RENAME COLUMN ParseUnit TO Monument"}) {
        SCOPED_TRACE(change);
        {
            QorvSvDataSource other(db.getDatabasePath());
            ASSERT_TRUE(other.connect());
            other.getConnection()->executeScript(change);
        }
        EXPECT_THAT([&] { db.executeStatement("UPDATE Point SET Monument=-5 WHERE Id=1"); },
                    testing::ThrowsMessage<QorvMgdMeasureOverflow>(
                        HasSubstr("the Monument computed for the Point row with Id 1 is -5")));
    }
}

// A trigger that another program put on a table writes rows that no caller bound: they are looked at whole, however
// the statement that fired it was checked.
TEST_F(WrittenValueCheckTest, TheRowsThatAnotherProgramsTriggerWritesAreChecked) {
    db.getConnection()->executeScript(
        "CREATE TRIGGER odd AFTER UPDATE OF Northing ON Point BEGIN UPDATE Point SET Monument=-5 WHERE Id=NEW.Id; END");
    const auto batch = [&](bool raiseRevision) {
        const std::array<std::string_view, 1> columns{"Northing"};
        SqlBatchUpdate update(*db.getConnection(), "Point", columns, raiseRevision);
        update.add(1, std::array{3.0});
        update.write();
    };
    const std::function<void()> writes[] = {
        [&] { db.prepareBound("UPDATE Point SET Northing=:Northing WHERE Id=:Id", SvDb::Point).execute(2.0, 1); },
        [&] { batch(true); },
        [&] { batch(false); },
        [&] { db.executeStatement("UPDATE Point SET Northing=4 WHERE Id=1"); },
    };
    for (const auto& write : writes)
        EXPECT_THAT(refusalOf(write), HasSubstr("the Monument computed for the Point row with Id 1 is -5"));
}

}  // namespace
}  // namespace qorv::test
