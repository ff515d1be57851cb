/*
 * Exercises the SQLite data source against a real database file: nested transactions, the ranges
 * its columns are held to, reading and mapping of stored values, query plans and the search for
 * the nearest point. The fixture gives each of its tests a fresh file with an empty Point table,
 * so no state passes from one test to the next. A transaction object that is left without a commit
 * undoes its work in its destructor, and many tests end a block for just that effect. Values that
 * the checked statements would refuse are put in place by plain scripts, on this connection or on
 * a second one.
 */
#include "storage/data_source.h"

#include <cmath>
#include <optional>
#include <random>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "base/flags.h"
#include "storage/record_reading.h"
#include "storage/typed_value.h"
#include "support/temp_folder.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Storage : public testing::Test {
protected:
    // The support tables do not count as content: the database is still empty after them and stops
    // being so with the first table of its own. An expectation that fails here is recorded and
    // construction goes on, because the ASSERT macros cannot be used in a constructor.
    Storage() {
        EXPECT_TRUE(QorvSvDataSource::createDatabaseFile(db.getDatabasePath()) && db.connect());
        db.createSupportTables();
        EXPECT_TRUE(db.isEmptyDatabase());
        db.createTable(SvDb::Point);
        EXPECT_FALSE(db.isEmptyDatabase());
    }

    // The id fills both Id and Number through ?1, and the two plain marks then take the next free
    // numbers, 2 and 3, so three arguments serve four columns. An id that is already there makes
    // it throw.
    void addPoint(RecordId id, double easting = 0, double northing = 0) {
        db.executeStatement("INSERT INTO Point (Id,Number,Easting,Northing) VALUES (?1,?1,?,?)", id, easting, northing);
    }
    std::vector<RecordId> ids() const { return db.queryColumn<RecordId>("SELECT Id FROM Point"); }
    // Gives id 0 when no point lies within the tolerance, which the tests compare with as "none
    // found".
    RecordId nearest(double easting, double northing, double tolerance) {
        return db.findNearestPoint(easting, northing, tolerance).value_or(LocatedPoint()).id;
    }

    /// Runs `sql` on the file as another program would, unchecked.
    void writeAsAnotherProgram(const std::string& sql) const {
        // The connection is a temporary that is closed again at the end of the statement. It is
        // separate from `db`, so it would meet the file's lock if `db` had an open write
        // transaction.
        SqlConnection(db.getDatabasePath(), SqlConnection::Access::ReadWrite).executeScript(sql);
    }

    // Declared before `db`, so that it is destroyed after it and the file's folder outlasts the
    // connection.
    TempFolder folder;
    // A colon after "file" and a question mark have a meaning in SQLite's URI names. Here they
    // belong to an ordinary file name, which has to be opened as it is spelled.
    QorvSvDataSource db{folder / "file:test?.sqlite"};
};

TEST_F(Storage, AFailureInAnInnerTransactionLeavesTheOuterOneIntact) {
    SqlTransaction outer = db.beginTransaction();
    addPoint(1);
    {
        // Never committed: the end of the block undoes point 2 and the Figure table together, so a
        // change of schema is undone like a change of rows.
        const SqlTransaction inner = db.beginTransaction();
        addPoint(2);
        db.createTable(SvDb::Figure);
        EXPECT_THROW(addPoint(1), QorvMgdSQLiteException);
    }
    addPoint(3);
    outer.commit();
    // Closing and connecting again makes the checks read what the file holds, not what the old
    // connection remembered.
    db.closeDatabase();

    ASSERT_TRUE(db.connect());
    EXPECT_THAT(ids(), ElementsAre(1, 3));
    EXPECT_FALSE(db.tableExists("Figure"));
}

// However a value is written, by a bound parameter, by SQL that computes it or by a batch, one outside its column's
// domain is refused by table, column and value; its savepoint undoes it, and nothing that holds it is committed.
TEST_F(Storage, AWrittenValueOutsideItsDomainIsRefusedByNameAndNeverCommitted) {
    addPoint(1);
    // The second write shows why the parameter alone cannot be checked: 6e11 is within the limit
    // of 1e12, but the statement doubles it to 1.2e12.
    const struct {
        const char* sql;
        double value;
    } writes[] = {
        {"UPDATE Point SET Northing=? WHERE Id=1", 7e12},
        {"UPDATE Point SET Northing=?*2 WHERE Id=1", 6e11},
        {"INSERT INTO Point (Id,Number,Northing) VALUES (2,2,?)", -7e12},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.sql);
        SqlTransaction outer = db.beginTransaction();
        // Valid work done before the refusal, which has to survive it.
        addPoint(3);
        {
            const SqlTransaction inner = db.beginTransaction();
            EXPECT_THAT([&] { db.executeStatement(write.sql, write.value); },
                        testing::ThrowsMessage<QorvMgdException>(HasSubstr(" for the Point row with Id ")));
            // One that is told and taken no notice of is still not kept.
            EXPECT_THROW(outer.commit(), QorvMgdException);
        }
        // The same transaction whose commit was just refused can commit now, since the end of the
        // inner block took the value away.
        outer.commit();
        EXPECT_EQ(db.queryValue<double>("SELECT Northing FROM Point WHERE Id=1"), 0);
        // Points 1 and 3; the row with Id 2 from the third write is gone.
        EXPECT_EQ(db.queryValue<int>("SELECT COUNT(*) FROM Point"), 2);
        // Without this the next round's addPoint(3) would fail on a duplicate key.
        db.executeStatement("DELETE FROM Point WHERE Id=3");
    }
    // No savepoint this time, so nothing undoes the statement before the commit is tried.
    SqlTransaction work = db.beginTransaction();
    EXPECT_THAT(
        [&] { db.executeStatement("UPDATE Point SET Northing=2e12 WHERE Id=1"); },
        testing::ThrowsMessage<QorvMgdException>(
            "the Northing computed for the Point row with Id 1 is 2000000000000, which is out of the range of a "
            "coordinate or a length, -1e12 to 1e12 metres; nothing was written"));
    EXPECT_THROW(work.commit(), QorvMgdException);
}

TEST_F(Storage, WorkIsSettledOnceWhenTheOutermostTransactionEnds) {
    std::vector<std::string> settled;
    // The name is captured by value because the callback may run long after this call has
    // returned. `settled` is captured by reference and has to outlive every callback.
    const auto note = [&](std::string name) {
        db.getConnection()->whenSettled([&settled, name](SqlConnection&, bool committed) {
            settled.push_back(name + (committed ? " kept" : " dropped"));
        });
    };
    // With no transaction open there is nothing to wait for, and it is told as kept without any
    // commit.
    note("alone");
    {
        SqlTransaction outer = db.beginTransaction();
        note("committed");
        {
            // This savepoint is dropped without a commit, yet its note is later told as kept: the
            // flag speaks for the outermost transaction, not for the savepoint in which the note
            // was made.
            const SqlTransaction inner = db.beginTransaction();
            note("in a savepoint");
        }
        // The end of the inner block settles nothing; both notes wait for the outer commit.
        EXPECT_THAT(settled, ElementsAre("alone kept"));
        outer.commit();
    }
    {
        const SqlTransaction abandoned = db.beginTransaction();
        note("rolled back");
    }
    SqlTransaction cut = db.beginTransaction();
    note("closed");
    // Closing under an open transaction settles its work as dropped. `cut` is destroyed only after
    // this, when its connection is already closed.
    db.getConnection()->close();
    EXPECT_THAT(settled, ElementsAre("alone kept", "committed kept", "in a savepoint kept", "rolled back dropped",
                                     "closed dropped"));
}

TEST_F(Storage, NothingIsWrittenOnceTheEngineHasAbandonedTheTransaction) {
    {
        SqlTransaction transaction = db.beginTransaction();
        addPoint(1);
        // On a conflict OR ROLLBACK makes SQLite end the whole transaction by itself, while the
        // C++ object still stands. A write let through after that would be committed at once on
        // its own, so both the next write and the commit have to be refused.
        EXPECT_THROW(db.executeStatement("INSERT OR ROLLBACK INTO Point (Id) VALUES (1)"), QorvMgdException);
        EXPECT_THROW(addPoint(2), QorvMgdException);
        EXPECT_THROW(transaction.commit(), QorvMgdException);
    }
    // Once the object is gone the connection takes writes again. Point 1 went with the engine's
    // rollback, so only 3 remains.
    addPoint(3);
    EXPECT_THAT(ids(), ElementsAre(3));
}

TEST_F(Storage, ACommandRunsAgainWhileItsReaderIsOpenAndFailsAfterTheClose) {
    for (const RecordId id : {1, 2, 3}) addPoint(id);
    const SqlCommand above = db.prepare("SELECT Id FROM Point WHERE Id>?");
    std::vector<std::size_t> counts;
    // The command is run again inside the loop over its own reader, so the inner run must not
    // reset or rebind the outer one. Above 1 there are two ids, above 2 one and above 3 none. The
    // column is also found as "id" although the statement spells it Id.
    for (SqlReader row = above.query(0); row.next();)
        counts.push_back(above.queryColumn<RecordId>(row.get<RecordId>("id")).size());
    EXPECT_THAT(counts, ElementsAre(2, 1, 0));

    // Left open on purpose across the close, which has to work with a reader still alive.
    SqlReader open = above.query(0);
    EXPECT_THROW(open.get<int>("Missing"), QorvMgdException);
    db.closeDatabase();
    EXPECT_THROW(above.query(0), QorvMgdException);
}

struct Switches {
    RecordId id = 0;
    // 7 is never stored, so a 7 after a read means that the read did not touch the member.
    std::int16_t curvature = 7;
    // One mapping serves both the insert and the read. An optional column that the table lacks is
    // passed over in both directions, where a plain one is required.
    void mapRow(ColumnMap& column) {
        column("Id", id);
        column.optional("FlagCurvatureAndRefraction", curvature);
    }
};

TEST_F(Storage, MappedColumnsFollowTheTableThatIsReallyThere) {
    // Made by hand with the key alone, to stand for a table without the optional column.
    db.getConnection()->executeScript("CREATE TABLE Observation(Id INTEGER PRIMARY KEY)");
    const auto read = [&](RecordId id) {
        Switches switches;
        SqlReader row = db.commands(SvDb::Observation).select.query(id);
        EXPECT_TRUE(row.next());
        row.read(switches);
        return switches.curvature;
    };
    Switches first{1, 1};
    // Succeeds although the member has no column to go to; its value 1 is simply not stored.
    db.commands(SvDb::Observation).insert.write(first);
    EXPECT_EQ(read(1), 7);

    db.addColumn(SvDb::Observation, "FlagCurvatureAndRefraction");
    Switches second{2, 1};
    // The commands are asked for again after the column was added, and this time they write it.
    db.commands(SvDb::Observation).insert.write(second);
    // The row that was there before the column reads as -1: neither the member's initial 7 nor the
    // 1 that was offered when it was inserted.
    EXPECT_EQ(read(1), -1);
    EXPECT_EQ(read(2), 1);
    EXPECT_THROW(db.addColumn(SvDb::Observation, "FlagCurvatureAndRefraction"), QorvMgdException);
    EXPECT_THROW(db.commands(SvDb::Point).insert.write(second), QorvMgdException);
}

TEST_F(Storage, ValuesComeBackExactly) {
    // The apostrophe would end an SQL string if the name were pasted into a statement. Every call
    // reuses the one name, so a value also has to replace a predecessor of another type.
    const auto roundTrip = [&]<class T>(const T& value) {
        db.setNamedValue("it's", value);
        EXPECT_EQ(db.getNamedValue<T>("it's"), value);
    };
    roundTrip(Guid::generate());
    // The sum is 0.30000000000000004, which is lost if fewer than 17 digits are kept.
    roundTrip(0.1 + 0.2);
    roundTrip(4'000'000'000U);
    roundTrip(-1);
    roundTrip(std::string());
    // Would come back as "7" if the text were turned into a number on its way.
    roundTrip(std::string("007"));
    roundTrip(Blob{0, 255});
    EXPECT_EQ(db.getNamedValue<bool>("absent"), std::nullopt);

    // Here the trip goes through text. The byte 65 has to be written as a number, not as the
    // letter A, and UINT64_MAX is beyond any signed 64-bit integer.
    for (const TypedValue& value :
         {TypedValue(true), TypedValue(std::uint8_t{65}), TypedValue(0.1F), TypedValue(1 / 3.0), TypedValue(UINT64_MAX),
          TypedValue(FileTime{1'700'000'000'123'456'789})})
        EXPECT_EQ(parseTypedValue(typeName(value), toText(value)), value) << toText(value);
    // Above 32767, so it gives no value instead of wrapping round to -25536.
    EXPECT_EQ(parseTypedValue("Int16", "40000"), std::nullopt);
}

TEST_F(Storage, AnIntegerThatDoesNotFitTheTypeAskedForIsRefused) {
    enum class Code : std::uint8_t {};
    enum class Bit : std::uint32_t {};
    struct Case {
        std::int64_t stored;
        bool fitsInt32, fitsUInt32, fitsUInt8;
        std::optional<std::uint32_t> bits;  ///< What a word of 32 bits reads, stored signed or unsigned.
    };
    // The rows sit on both sides of each limit: 2147483648 is one too many for a signed word,
    // 4294967296 one too many for an unsigned one. Flags accept either form of 32 bits, so
    // -2147466943 is read as itself plus 2^32, 2147500353 or 0x80004141.
    const Case cases[] = {
        {-1, true, false, false, 0xFFFF'FFFF},
        {255, true, true, true, 255},
        {256, true, true, false, 256},
        {-2'147'466'943, true, false, false, 0x8000'4141},
        {2'147'483'648, false, true, false, 0x8000'0000},
        {4'294'967'295, false, true, false, 0xFFFF'FFFF},
        {4'294'967'296, false, false, false, std::nullopt},
        {-2'147'483'649, false, false, false, std::nullopt},
        {INT64_MIN, false, false, false, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stored);
        db.setNamedValue("n", test.stored);
        // Either the value itself or a refusal, never another value.
        const auto fits = [&]<class T>(T) {
            try {
                EXPECT_EQ(static_cast<std::int64_t>(db.getNamedValue<T>("n").value()), test.stored);
                return true;
            } catch (const QorvMgdException& failure) {
                EXPECT_THAT(failure.what(), HasSubstr(std::to_string(test.stored)));
                return false;
            }
        };
        EXPECT_EQ(fits(std::int32_t()), test.fitsInt32);
        EXPECT_EQ(fits(std::uint32_t()), test.fitsUInt32);
        // An enumeration is held to the range of its underlying type, so 255 fits and 256 does
        // not.
        EXPECT_EQ(fits(Code()), test.fitsUInt8);
        EXPECT_TRUE(fits(std::int64_t()));
        // A flag is 0, or 1 or -1 for true; any other value would be true where it is read and false to SQL.
        if (test.stored == -1)
            EXPECT_EQ(db.getNamedValue<bool>("n"), true);
        else
            EXPECT_THROW(static_cast<void>(db.getNamedValue<bool>("n")), QorvMgdException);
        if (test.bits) {
            EXPECT_EQ(db.getNamedValue<Flags<Bit>>("n")->bits(), *test.bits);
        } else {
            EXPECT_THROW(static_cast<void>(db.getNamedValue<Flags<Bit>>("n")), QorvMgdException);
        }
    }
    // A refusal names the row and the column it read, and quotes the name as any message quotes what it read.
    for (const auto& [name, shown] :
         {std::pair{"AngleUnit", "AngleUnit"}, {"Angle\x1b[31mUnit", "Angle\\x1B[31mUnit"}}) {
        // The escape character is stored as given and only the message spells it out. The shift is
        // done in 64 bits, as 2^40 does not fit an int.
        db.setNamedValue(name, std::int64_t{1} << 40);
        try {
            static_cast<void>(db.getNamedValue<std::int32_t>(name));
            // Reached only if the read did not throw.
            ADD_FAILURE();
        } catch (const QorvMgdException& failure) {
            EXPECT_EQ(failure.what(), fmt::format("the column Value of the NamedValue row with Name {} holds "
                                                  "1099511627776, which is out of the range -2147483648 to 2147483647",
                                                  shown));
        }
    }
}

// Read to be deleted, a value comes back as it is stored or not at all: a member that cannot hold it is left as it
// was, and the map says so, where a read to compute on refuses it. A key that cannot be read is refused all the same.
TEST_F(Storage, ReadToBeDeletedAValueIsAsStoredOrLeftUnread) {
    // Each initial value differs from the 0 that the row holds elsewhere, so a member that still
    // has it was left unread.
    struct Row {
        std::int32_t monument = 70;
        std::uint32_t importEventId = 71;
        bool control = true;
        double northing = 72;
        RecordId networkId = 73;
        void mapRow(ColumnMap& column) {
            column("Monument", monument);
            column("ImportEventId", importEventId);
            column("IsControlPoint", control);
            column("Northing", northing);
            column("NetworkId", networkId);
        }
        bool operator==(const Row&) const = default;
    };
    // A `read` equal to a fresh Row marks a case that is refused even for deletion, as with the
    // key NetworkId. 9e999 overflows to infinity in SQLite, which the column's range does not
    // admit.
    const struct {
        const char* stored;
        Row read;  ///< What is read to be deleted, from a row that holds 0 elsewhere.
        bool unread;
    } cases[] = {
        {"Monument=-5", {-5, 0, false, 0, 0}, false},   {"ImportEventId=5000000000", {0, 71, false, 0, 0}, true},
        {"IsControlPoint=7", {0, 0, true, 0, 0}, true}, {"Northing='abc'", {0, 0, false, 72, 0}, true},
        {"Northing=9e999", {0, 0, false, 72, 0}, true}, {"NetworkId=5000000000", {}, false},
    };
    addPoint(1);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.stored);
        // The first statement clears what the previous case left, so that exactly one column is
        // odd.
        writeAsAnotherProgram(
            fmt::format("UPDATE Point SET Monument=0, ImportEventId=0, IsControlPoint=0, Northing=0, "
                        "NetworkId=0; UPDATE Point SET {}",
                        test.stored));
        Row row;
        const auto read = [&] {
            // Starts over each time, since the same row is read twice per case and values from the
            // first attempt would hide what the second left unread.
            row = Row();
            SqlReader reader = db.executeQuery("SELECT * FROM Point WHERE Id=1");
            EXPECT_TRUE(reader.next());
            ColumnMap column = reader.columns();
            row.mapRow(column);
            return column.leftValuesUnread();
        };
        EXPECT_THROW(read(), QorvMgdStoredValueRefused);

        // Lasts to the end of this round, so the first read of the next case is an ordinary one
        // again.
        const RecordReadingScope deleting(RecordReading::Deleting);
        if (test.read == Row()) {
            EXPECT_THROW(read(), QorvMgdStoredValueRefused);
            continue;
        }
        EXPECT_EQ(read(), test.unread);
        EXPECT_TRUE(row == test.read);
    }
}

// An update is held to the domains of the columns whose values it changes: another writer's odd value that it leaves
// as stored keeps no other column from being written.
TEST_F(Storage, AnUpdateIsCheckedInTheColumnsThatItChanges) {
    addPoint(1);
    writeAsAnotherProgram("UPDATE Point SET Monument=-5, Northing='abc'");
    // Monument is named but keeps its value and Northing is not named at all, so neither odd value
    // is checked.
    db.executeStatement("UPDATE Point SET Easting=?, Monument=Monument WHERE Id=1", 5.0);
    // Joined as text, this shows all three columns at once: -5 and abc untouched, and the new 5.0.
    EXPECT_EQ(db.queryValue<std::string>("SELECT Monument || Northing || Easting FROM Point"), "-5abc5.0");
    const SqlTransaction work = db.beginTransaction();
    // -6 is no worse than the -5 already there, but it is a change, and so the column is checked.
    EXPECT_THAT([&] { db.executeStatement("UPDATE Point SET Monument=-6 WHERE Id=1"); },
                testing::ThrowsMessage<QorvMgdException>(HasSubstr("the Monument computed for the Point row with Id 1 "
                                                                   "is -6")));
}

TEST_F(Storage, ReadOnlyHoldsByRequestAndByModeBits) {
    // The first round asks for read-only on a writable file, the second withdraws the request and
    // takes the write permission from the file instead. Connecting succeeds in both.
    for (const bool byRequest : {true, false}) {
        db.closeDatabase();
        db.setReadOnly(byRequest);
        setReadOnly(db.getDatabasePath(), !byRequest);
        ASSERT_TRUE(db.connect());
        EXPECT_FALSE(db.isWritable());
        EXPECT_THROW(addPoint(1), QorvMgdException);
    }
}

TEST_F(Storage, AQuotedNameStaysOneIdentifier) {
    EXPECT_NO_THROW(db.executeQuery("SELECT * FROM Point ORDER BY " + quoteIdentifier("Number")));
    // The bracket and the backtick each close one of the quotes that SQLite accepts. If one ended
    // the name early, the rest would run as "Id DESC" with a comment after it, and nothing would
    // throw. "Missing" covers another trap: SQLite can take an unknown name in double quotes for a
    // string, and sorting by a constant would pass unnoticed.
    for (const char* name : {"Id] DESC --", "Id` DESC --", "Missing"})
        EXPECT_THROW(db.executeQuery("SELECT * FROM Point ORDER BY " + quoteIdentifier(name)), QorvMgdException);
}

TEST_F(Storage, ThePlannerSearchesByTheMostTellingColumn) {
    for (const TableDefinition* table : {&SvDb::Observation, &SvDb::Setup}) db.createTable(*table);
    // Each pair holds what follows SELECT * FROM and a piece of the plan that has to appear. The
    // test itself adds no rows: it looks at the chosen search, not at results.
    const std::pair<std::string, std::string> cases[] = {
        {"Observation WHERE NetworkId=1 AND (SetupId!=0 OR StationPoint!=0) AND Point=2", "Point=?"},
        {"Observation WHERE NetworkId=1 AND SetupId=0 AND Point=2 ORDER BY Id", "Point=?"},
        {"Observation WHERE NetworkId=1 AND SetupId=0 AND StationPoint=2", "StationPoint=?"},
        {"Observation WHERE SetupId=5 ORDER BY Id", "SetupId=?"},
        {"Setup WHERE NetworkId=1 AND Station=2 ORDER BY ProcessOrder", "Station=?"},
        {"Setup WHERE NetworkId=1 AND (Station=2 OR Backsight=2)", "Backsight=?"},
        {"Point WHERE Name!='' ORDER BY Number", "PointNameIndex"},
        {"List WHERE ListOwnerId IN (SELECT value FROM json_each('[1]'))", "ListOwnerId=?"},
        {"List WHERE Id=1 AND ListName='Group'", "Id=?"},
    };
    for (const auto& [query, expected] : cases) {
        std::string plan;
        for (SqlReader row = db.executeQuery("EXPLAIN QUERY PLAN SELECT * FROM " + query); row.next();)
            plan += row.get<std::string>("detail");
        EXPECT_THAT(plan, HasSubstr(expected)) << query;
    }
}

TEST_F(Storage, TheNearestPointIsThatOfAnExhaustiveSearch) {
    // A fixed seed, so that a failure can be repeated.
    std::mt19937 random(1);
    // Steps of an eighth from -25 to 24.875, which a double holds exactly. On so coarse a grid
    // equal distances turn up, and the rule for ties is tested too.
    const auto coordinate = [&] { return static_cast<double>(random() % 400) / 8 - 25; };
    const SqlTransaction transaction = db.beginTransaction();
    addPoint(1, -1e20, -1e20);
    for (RecordId id = 2; id < 600; ++id) {
        addPoint(id, coordinate(), coordinate());
        // The first rounds only fill the table; moves, deletions and searches begin once there are
        // some hundreds of points.
        if (id < 300) continue;
        // The id is drawn from 2 to id+1, so point 1 is never moved, and a draw may hit an id that
        // is deleted or not yet used, which changes nothing.
        db.executeStatement("UPDATE Point SET Easting=? WHERE Id=?", coordinate(), 2 + random() % id);
        if (id % 3 == 0) db.executeStatement("DELETE FROM Point WHERE Id=?", 2 + random() % id);

        const double easting = coordinate();
        const double northing = coordinate();
        const double tolerance = id % 2 ? 1.3 : 7.3;
        // The reference answer measures every point. It compares squares, counts a point exactly
        // at the tolerance as found, and gives the lowest Id among equally near ones. Only Id, the
        // first column of the first row, is read.
        const auto expected = db.queryValue<RecordId>(
            "SELECT Id, (Easting-?1)*(Easting-?1)+(Northing-?2)*(Northing-?2) AS d FROM Point WHERE d<=?3*?3 "
            "ORDER BY d, Id",
            easting, northing, tolerance);
        ASSERT_EQ(nearest(easting, northing, tolerance), expected.value_or(0)) << id;
    }
}

TEST_F(Storage, TheNearestPointFollowsARollback) {
    addPoint(1, 10, 10);
    {
        const SqlTransaction transaction = db.beginTransaction();
        db.executeStatement("UPDATE Point SET Easting=50");
        // A tolerance of 0 still finds a point that lies exactly there, and the search sees the
        // move before any commit.
        EXPECT_EQ(nearest(50, 10, 0), 1);
    }
    // Whatever the search learnt inside the transaction must not outlast it: the point is back at
    // 10, 10 and nothing is near 50.
    EXPECT_EQ(nearest(50, 10, 1), 0);
    EXPECT_EQ(nearest(10, 10, 1), 1);
}

// A database is made where it is named, never at the end of a link, also one that leads nowhere.
TEST(StorageFile, ANewDatabaseFileIsNeverMadeThroughALink) {
    const TempFolder folder;
    const Path target = folder / "elsewhere.sqlite";
    // The target is never created, so the link leads nowhere; following it would make the file
    // elsewhere.
    std::filesystem::create_symlink(target, folder / "Survey.sqlite");
    EXPECT_FALSE(QorvSvDataSource::createDatabaseFile(folder / "Survey.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(QorvSvDataSource::createDatabaseFile(folder / "new.sqlite"));
    EXPECT_TRUE(QorvSvDataSource::createDatabaseFile(folder / "new.sqlite")) << "one that exists is kept";
}

// Another writer may have stored a name as binary data: every reader finds its value.
TEST_F(Storage, ANamedValueStoredUnderABinaryNameIsFoundByEveryReader) {
    // In SQLite a blob never equals a text, even with the same bytes, so a plain comparison with
    // the name as text would miss this row.
    db.executeStatement("INSERT INTO NamedValue VALUES (?,?)", bytesOf("Key"), std::string("value"));
    EXPECT_EQ(db.getNamedValue<std::string>("Key"), "value");
    // The free function reads through the bare connection, a second way in that has to find the
    // same row.
    EXPECT_EQ(readNamedValue<std::string>(*db.getConnection(), "Key"), "value");
}

// A number that SQL computes from stored values has no column, and so no domain that could refuse it: every stored
// value that another writer may have left beyond its column's domain is refused, naming the column, however it is read.
TEST_F(Storage, ANumberIsReadFromItsStoredColumnAndNeverThroughAnExpression) {
    // Only the second row is spoilt below; the first keeps a valid 10.
    db.executeStatement("INSERT INTO Point (Id,Number,Elevation) VALUES (1,1,10), (2,2,20)");
    constexpr std::string_view kComputed = "is computed by the statement";
    const struct {
        const char* columns;
        std::string_view refusal;
    } readings[] = {
        {"Elevation,Id", "the column Elevation of the Point row with Id 2"},
        // The engine gives a sub-select alone the column that it reads.
        {"(SELECT Elevation FROM Point WHERE Id=2)", "the column Elevation of the Point row"},
        {"IFNULL((SELECT Elevation FROM Point WHERE Id=2),0)", kComputed},
        {"COALESCE(Elevation,0)", kComputed},
        {"MIN(Elevation)", kComputed},
        {"MAX(Elevation)", kComputed},
        {"SUM(Elevation)", kComputed},
        {"AVG(Elevation)", kComputed},
        {"Elevation+0", kComputed},
        {"CASE WHEN Id=2 THEN Elevation END", kComputed},
        {"CAST(Elevation AS REAL)", kComputed},
    };
    // Two numbers beyond the range on either side, a text and a blob, so that range and type are
    // both covered.
    for (const char* hostile : {"1e300", "-1e13", "'abc'", "x'00'"}) {
        SCOPED_TRACE(hostile);
        db.getConnection()->executeScript(fmt::format("UPDATE Point SET Elevation={} WHERE Id=2", hostile));
        for (const auto& reading : readings) {
            SCOPED_TRACE(reading.columns);
            const auto read = [&] {
                // Rows come in the order of Id, so for a plain column the valid 10 is read first
                // and the refusal comes at the second row.
                static_cast<void>(
                    db.queryColumn<double>(fmt::format("SELECT {} FROM Point ORDER BY Id", reading.columns)));
            };
            EXPECT_THAT(read, testing::ThrowsMessage<QorvMgdException>(HasSubstr(std::string(reading.refusal))));
        }
    }
    // What a statement counts or finds is its own.
    EXPECT_EQ(db.queryValue<std::int64_t>("SELECT COUNT(*) FROM Point"), 2);
    // The answer is whether a row exists, so the spoilt Elevation in that row does not matter.
    EXPECT_EQ(db.queryValue<bool>("SELECT EXISTS(SELECT 1 FROM Point WHERE Id=2)"), true);
}

}  // namespace
}  // namespace qorv::test
