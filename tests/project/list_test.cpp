/*
 * Exercises the List table and the queries and counters around it against a real project database.
 * The tests change rows through the project or, to set up states it would not produce itself, by
 * raw SQL, and then compare what the project answers with what is stored. Counters live in memory
 * while the project is open, so a test that plants large values must reopen it before asking for
 * the next one. Failures are looked for twice: in the returned status and in the stored message.
 */
#include <optional>

#include <fmt/format.h>

#include "project/list_rows.h"
#include "project/observation_commands.h"
#include "project/process_manager.h"
#include "support/project_fixture.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Lists : public ProjectTest {
protected:
    /// "member>owner" for each row, in table order.
    std::vector<std::string> rows() const {
        // A row that is deleted and inserted anew goes to the end, so this shows replacement as
        // well as content.
        return project.queryColumn<std::string>("SELECT Id||'>'||ListOwnerId FROM List ORDER BY rowid");
    }
    // Goes straight to the connection, past the project's own checks and counters.
    void run(const std::string& sql) { project.getConnection()->executeScript(sql); }
};

using Queries = Lists;

TEST_F(Lists, AddAndRemoveWithinOneListOnly) {
    // The quote would end an SQL literal early, so the list name has to be bound or escaped.
    const std::string_view list = "it's";
    EXPECT_OK(project.addListRow(list, 10, 3));
    EXPECT_OK(project.addListRow(list, 10, 3));
    // Owner 0 is accepted but stores no row, which is why 4 has no owner further down.
    EXPECT_OK(project.addListRow(list, 0, 4));
    EXPECT_OK(project.addListRows(list, 10, {2, 0, 1, 5, 5}));
    EXPECT_OK(project.addListRows(list, 11, {2}));
    EXPECT_OK(project.addListRows(kNestedFigureList, 12, {3, 2}));
    EXPECT_FALSE(project.writeListRows({0}, 10, list));
    // This list now holds 3, 2, 1, 5, 5 under 10 and 2 under 11. The first query sorts by id and
    // keeps both 5s. The second keeps the stored order and leaves out 2, which 11 shares, and 5,
    // which has two rows; the row of 3 under 12 is in another list and does not count.
    EXPECT_THAT(project.getListIdsOfOwner(list, 10).value, ElementsAre(1, 2, 3, 5, 5));
    EXPECT_THAT(project.getListIdsOwnedOnlyBy(list, 10).value, ElementsAre(3, 1));
    EXPECT_THAT(project.getNestedFigureLists().value, ElementsAre(12));
    EXPECT_EQ(project.getListOwnerOfId(list, 2).value, 10);
    EXPECT_EQ(project.getListOwnerOfId(list, 4).status, QorvSvStatus::FigureNotFound);

    // Both rows of 2 in this list, under 10 and 11, become one row under 13. Deleting owner 12
    // from this list removes nothing, because its rows are in the nested figure list.
    EXPECT_OK(project.setListOwner(list, 13, 2));
    EXPECT_OK(project.deleteListRow(list, 10, 5));
    EXPECT_OK(project.removeIdsFromList(list, 10, {3}));
    EXPECT_OK(project.deleteListRowsOfOwner(list, 12));
    EXPECT_THAT(rows(), ElementsAre("1>10", "3>12", "2>12", "2>13"));
    EXPECT_OK(project.deleteListRowsOfOwner(kNestedFigureList, 12));
    EXPECT_THAT(rows(), ElementsAre("1>10", "2>13"));
}

TEST_F(Lists, ManyRowsKeepTheirOrder) {
    QorvSvIdList members;
    for (RecordId id = 25'000; id > 0; --id) members.add(id);
    ASSERT_OK(project.addListRows(kGroupList, 30'000, members));
    // Ids go in from 25000 down to 1 while orders count up from 1, so each pair adds up to 25001.
    EXPECT_EQ(project.queryValue<int>("SELECT COUNT(*) FROM List WHERE Id+ProcessOrder=25001"), 25'000);
    EXPECT_EQ(project.getProcessManager().nextProcessOrder(SvDb::List), 25'001);

    members.remove(7);
    ASSERT_OK(project.removeIdsFromAllLists(members));
    EXPECT_THAT(rows(), ElementsAre("7>30000"));
}

TEST_F(Lists, RemovalFromAllListsWaitsForTheOutermostDeferral) {
    ASSERT_TRUE(project.writeListRows({1, 2}, 0, kPointList));
    ASSERT_OK(project.addListRows(kGroupList, 9, {2}));
    {
        const ListRemovalDeferral outer(project);
        {
            const ListRemovalDeferral inner(project);
            // 1 goes as a member and 9 as an owner. 0 must be ignored, because the point list has
            // rows under owner 0 and 2>0 has to stay.
            for (const RecordId id : {1, 9, 0}) EXPECT_OK(project.removeFromAllLists(id));
        }
        // The inner scope has ended, but the outer one still holds the removals back.
        EXPECT_EQ(rows().size(), 3);
    }
    EXPECT_OK(project.removeFromAllLists(0));
    EXPECT_THAT(rows(), ElementsAre("2>0"));
}

TEST_F(Lists, AFailedChangeIsReportedAndLeavesNothingHalfDone) {
    ASSERT_OK(project.addListRow(kGroupList, 9, 2));
    // The trigger refuses to insert id 2. Id 1 goes in before it and must be rolled back with it,
    // and setListOwner must keep the old row 2>9 when the new one fails.
    run("CREATE TRIGGER full BEFORE INSERT ON List WHEN NEW.Id=2 BEGIN SELECT RAISE(ABORT,'no room'); END");
    EXPECT_EQ(project.addListRows(kGroupList, 8, {1, 2}), QorvSvStatus::DatabaseError);
    EXPECT_EQ(project.setListOwner(kGroupList, 8, 2), QorvSvStatus::DatabaseError);
    EXPECT_EQ(project.addListRow(kGroupList, 8, 2), QorvSvStatus::DatabaseError);
    EXPECT_THAT(rows(), ElementsAre("2>9"));
    EXPECT_THAT(takeStorageFailure(), HasSubstr("no room"));

    project.setReadOnly(true);
    reopen();
    EXPECT_EQ(project.deleteListRow(kGroupList, 9, 2), QorvSvStatus::NotWritable);
    // There is no status to return here, so 0 reports the refusal.
    EXPECT_EQ(project.newObjectId(), 0);
}

TEST_F(Queries, IdsAndOrdersContinueTwoAboveTheLargestStored) {
    EXPECT_EQ(project.newObjectId(), 1);
    EXPECT_EQ(project.getProcessManager().nextProcessOrder(SvDb::List), 1);
    run("INSERT INTO List VALUES (41,1,'Group',7); INSERT INTO Network (Id,[Order]) VALUES (5,3);"
        "INSERT INTO Point (Id,ProcessOrder) VALUES (6,-1)");
    // The counter is already running, so rows added behind it count only after reopening: 41 + 2 =
    // 43 for ids, 7 + 2 = 9 and 3 + 2 = 5 for orders. The -1 in Point gives 1, the same start as
    // an empty table.
    EXPECT_EQ(project.newObjectId(), 2);

    reopen();
    EXPECT_EQ(project.newObjectId(), 43);
    EXPECT_EQ(project.newObjectId(), 44);
    QorvSvProjectProcessManager& manager = project.getProcessManager();
    EXPECT_EQ(manager.nextProcessOrder(SvDb::List), 9);
    EXPECT_EQ(manager.nextProcessOrder(SvDb::List), 10);
    EXPECT_EQ(manager.nextProcessOrder(SvDb::Network), 5);
    EXPECT_EQ(manager.nextProcessOrder(SvDb::Point), 1);
}

TEST_F(Queries, IdsAndOrdersStopAtTheTopOfTheirRangeWithoutWrapping) {
    struct Case {
        std::int64_t largestId;
        std::vector<std::int64_t> ids;  ///< Handed out before the refusal.
    };
    // The top is 4,294,967,295. From 4,294,967,292 the next id is two higher, so two fit. From
    // 4,294,967,294 the sum would be one past the top, so nothing is handed out although the top
    // value is unused.
    const Case cases[] = {
        {4'294'967'292, {4'294'967'294, 4'294'967'295}},
        {4'294'967'294, {}},
        {4'294'967'295, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.largestId);
        run(fmt::format("DELETE FROM NetworkGroup; INSERT INTO NetworkGroup (Id,Name) VALUES ({},'X')",
                        test.largestId));
        reopen();
        for (const std::int64_t id : test.ids) EXPECT_EQ(project.newObjectId(), id);
        // Asking twice shows that a refusal does not move the counter round to small ids.
        for (int again = 0; again < 2; ++again) {
            EXPECT_THROW(static_cast<void>(project.newObjectId()), QorvMgdException);
        }
    }

    struct Orders {
        std::int64_t largest;
        std::size_t run;
        std::optional<std::int32_t> first;  ///< None when refused.
    };
    // The top is 2,147,483,647. After 2,147,483,644 a run starts at 2,147,483,646, so two values
    // fit and three do not. A refused run must not use up part of the range, hence the unchanged
    // current value.
    const Orders orders[] = {
        {2'147'483'644, 2, 2'147'483'646}, {2'147'483'644, 3, std::nullopt}, {2'147'483'645, 1, 2'147'483'647},
        {2'147'483'646, 1, std::nullopt},  {2'147'483'647, 1, std::nullopt},
    };
    for (const Orders& test : orders) {
        SCOPED_TRACE(fmt::format("{} + {}", test.largest, test.run));
        run(fmt::format("DELETE FROM List; INSERT INTO List VALUES (1,1,'Group',{})", test.largest));
        reopen();
        QorvSvTableProcessOrder& counter = project.getProcessManager().getCounter(SvDb::List);
        if (test.first) {
            EXPECT_EQ(counter.nextRun(test.run), *test.first);
            EXPECT_THROW(static_cast<void>(counter.next()), QorvMgdException);
        } else {
            const std::int32_t before = counter.getCurrent();
            EXPECT_THROW(static_cast<void>(counter.nextRun(test.run)), QorvMgdException);
            EXPECT_EQ(counter.getCurrent(), before);
        }
    }
    // Another writer's value beyond the range of the column is refused by its row, as every reader of it refuses it.
    run("DELETE FROM List; INSERT INTO List VALUES (1,1,'Group',4294967295)");
    reopen();
    // The value fits 32 bits only without a sign and would turn into -1 if cast. The lambda covers
    // getCounter as well as nextRun, so either may throw.
    EXPECT_THAT([&] { static_cast<void>(project.getProcessManager().getCounter(SvDb::List).nextRun(1)); },
                testing::ThrowsMessage<QorvMgdException>(
                    testing::HasSubstr("the column ProcessOrder of the List row with Id 1 holds 4294967295")));
}

TEST_F(Queries, FindTheirRowsInTheirOrder) {
    run("INSERT INTO Point (Id,Number,NetworkId,ImportEventId) VALUES (1,30,7,9),(2,10,0,9),(3,20,7,0);"
        "INSERT INTO List VALUES (1,4,'Group',1),(2,7,'Point',2);"
        "INSERT INTO PointGroup (Id,Name,ImportEventId,ImportEventPrimary) VALUES (4,'B',9,0),(5,'c',0,0),(6,'a',9,1);"
        "INSERT INTO Observation (Id,NetworkId,SetupId,StationPoint,Point,Mask) VALUES "
        "(11,6,0,10,30,1025),(12,7,0,10,30,1024),(13,7,0,10,20,1024),(14,7,8,10,30,1024)");
    // Argument 0 picks 4 and 5, whose primary flag is 0, even though 4 has import 9. For import 9
    // the group 'a' precedes 'B', which plain byte order would reverse.
    EXPECT_THAT(project.getPointGroupIdsOfImport(0).value, ElementsAre(4, 5));
    EXPECT_THAT(project.getPointGroupIdsOfImport(9).value, ElementsAre(6, 4));
    // Point 1 is in a group and 3 has no import; 2 is only in a Point list, which does not count
    // as grouped.
    EXPECT_THAT(project.getUngroupedImportedPointIds().value, ElementsAre(2));
    // The answer holds point numbers, once each and ascending, not row ids; 10 occurs only as a
    // station.
    EXPECT_THAT(project.getObservedPointIds().value, ElementsAre(20, 30));
    // 11 has another network and mask, and 14 has a setup. 13 precedes 12 because its point 20 is
    // below 30.
    EXPECT_THAT(runObservationIdsForNetworkSetupMask(project, 7).value, ElementsAre(13, 12));
    EXPECT_EQ(project.getObservationNetworkId(10, 30).value, 7);
    EXPECT_EQ(project.getSetupIdOfObservation(1), 0);
    EXPECT_THAT(project.getPointIdsByNumber().value, ElementsAre(2, 3, 1));
    EXPECT_THAT(project.getPointNumbers(7).value, ElementsAre(20, 30));
    // Both translations sort their result and leave out the unknown 99: number 10 is id 2 and 30
    // is id 1, yet 1 comes first.
    EXPECT_THAT(project.getPointIdsOfNumbers({10, 30, 99}).value, ElementsAre(1, 2));
    EXPECT_THAT(project.getPointNumbersOfIds({1, 2, 99}).value, ElementsAre(10, 30));
    EXPECT_TRUE(project.pointNumberExists(20));
    EXPECT_FALSE(project.pointNumberExists(21));
}

TEST_F(Queries, AFailedQueryIsNoEmptyAnswer) {
    run("DROP TABLE Figure");
    EXPECT_EQ(project.countFigures().status, QorvSvStatus::DatabaseError);
    EXPECT_EQ(project.getFigureIdsByName().status, QorvSvStatus::DatabaseError);
    // A bare 0 cannot tell a failure from an absent figure, so the stored message has to; taking
    // it also clears it.
    EXPECT_EQ(project.getNetworkIdOfFigure(1), 0);
    EXPECT_THAT(takeStorageFailure(), HasSubstr("no such table"));
    EXPECT_THAT(takeStorageFailure(), IsEmpty());
}

}  // namespace
}  // namespace qorv::test
