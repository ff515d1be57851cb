/*
 * Checks how an imported point gets its final number and name. An import event, held in a scope,
 * supplies the offset, a conflict handler decides what happens when a number or name is taken, and
 * the resolve call changes the point in place and answers a status. The manager hands out free
 * numbers and free name keys.
 */
#include "points/id_and_name_manager.h"
#include "points/import_scope.h"
#include "points/point_resolution.h"
#include "points_fixture.h"

namespace qorv {
namespace {

using Resolution = test::PointsTest;
using testing::ElementsAre;

constexpr PointNumber kKey = kPointNameKeyBit;

struct Decided : QorvSvImportConflictHandler {
    // The handler gives the same answer to every conflict, whatever the record says, so a case can
    // name its decision directly.
    Decided(QorvSvProject& project, ConflictDecision decision) : QorvSvImportConflictHandler(&project) {
        decision_ = decision;
    }
    ConflictDecision decide(const QorvSvImportRecordSource*, const QorvSvImportConflictRecord&) override {
        return decision_;
    }
};

TEST_F(Resolution, FreeNumbersFillTheGapsFirst) {
    for (const PointNumber number : {1U, 2U, 5U, 9U, kKey + 2}) addPoint(number);
    QorvSvPointIdAndNameManager manager(&project);
    manager.loadFromDatabase();
    // Saved after the manager loaded, yet 7 is missing from the numbers expected below: the
    // manager has to learn of points saved later.
    addPoint(7);
    const auto take = [&](PointNumberRange range, std::size_t count) {
        std::vector<PointNumber> numbers(count);
        // A number counts as taken once it is handed out, though no point is saved with it;
        // otherwise the loop would return 3 six times.
        for (PointNumber& number : numbers) number = manager.getNextAvailableNumber(range);
        return numbers;
    };
    EXPECT_THAT(take(PointNumberRange::Numbers, 6), ElementsAre(3, 4, 6, 8, 10, 11));
    EXPECT_THAT(take(PointNumberRange::NameKeys, 3), ElementsAre(kKey, kKey + 1, kKey + 3));
}

TEST_F(Resolution, FollowsTheOffsetAndTheDecision) {
    using enum ConflictDecision;
    using enum QorvSvStatus;
    addPoint(125);
    addPoint(126, "125.1");
    addPoint(127, "BM");
    // The offset comes first, then the conflict check: 25 + 100 meets the stored 125 and is
    // skipped. Renaming a taken 125 gives a name key and the first free suffix, "125.2", since
    // point 126 is named "125.1"; a free name is kept. "bm" clashes with "BM" by name only, so
    // point 1 keeps its number. kKey - 1 with an offset of 1 would land among the name keys and is
    // refused.
    const struct {
        PointNumber number;
        std::string name;
        std::int32_t offset;
        ConflictDecision decision;
        QorvSvStatus status;
        PointNumber newNumber;
        std::string newName;
    } cases[] = {
        {30, "A", 100, Skip, Ok, 130, "A.100"},
        {30, "", -5, Skip, Ok, 30, ""},
        {0, "NEW", 0, Skip, Ok, kKey + 1, "NEW"},
        {25, "", 100, Skip, PointSkipped, 25, ""},
        {1, "bm", 0, Cancel, ImportCancelled, 1, "bm"},
        {125, "", 0, Rename, Ok, kKey + 1, "125.2"},
        {125, "FREE", 0, Rename, Ok, kKey + 1, "FREE"},
        {1, "bm", 0, RenameAll, Ok, 1, "bm.1"},
        {125, "", 0, Keep, Ok, 125, "125"},
        {0, "", 0, Keep, Refused, 0, ""},
        {kKey - 1, "", 1, Keep, Refused, kKey - 1, ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        Decided handler(project, each.decision);
        const QorvSvScopeImportEvent scope(addEvent("file", each.offset).get(), &handler);
        const QorvSvPointIdAndNameManager manager(&project);
        QorvSvPoint point(&project, each.number);
        point.setName(each.name);

        EXPECT_EQ(resolveImportedPoint(project, point, CheckConflicts::Yes, nullptr), each.status);
        // Where the status is a failure, the table expects the number and name just as they came
        // in.
        EXPECT_EQ(std::pair(point.getNumber(), point.getName()), std::pair(each.newNumber, each.newName));
        if (succeeded(each.status)) {
            // The originals hold what the file said, before the offset and any renaming.
            EXPECT_EQ(std::pair(point.getOriginalNumber(), point.getOriginalName()), std::pair(each.number, each.name));
        }
    }
}

TEST_F(Resolution, ANumberRepeatedInTheFileIsReportedWithItsLine) {
    QorvSvImportConflictHandler handler(&project);
    const QorvSvScopeImportEvent scope(addEvent("site.csv").get(), &handler);
    const QorvSvPointIdAndNameManager manager(&project);
    const auto resolve = [&](QorvSvPoint& point, std::uint32_t line) {
        const QorvSvImportRecordSource source{.text = "site.csv", .line = line};
        return QorvSvPointResolutionRecordHelper(project).resolvePoint(point, CheckConflicts::Yes, &source);
    };
    QorvSvPoint first(&project, 12, {1, 2, 3});
    ASSERT_OK(resolve(first, 1));
    // Once inserted, point 12 counts as existing, so a repeat within one file is treated like a
    // clash with an older point.
    ASSERT_TRUE(QorvSvPointRecordBulkInsertCommand(project).insertPoint(first));
    QorvSvPoint second(&project, 12);
    second.setName("A");
    EXPECT_EQ(resolve(second, 8), QorvSvStatus::PointSkipped);
    EXPECT_THAT(messages, ElementsAre(testing::HasSubstr("line 8: point 12 | A already exists")));
}

TEST_F(Resolution, WithoutCheckingANameBecomesItsNumberOrAKey) {
    addPoint(4, "KNOWN");
    // Digits become the number, a known name leads to its point whatever its case, and an unknown
    // name gets the first name key.
    for (const auto& [name, number] : {std::pair{"117", 117U}, {"known", 4U}, {"B17", kKey}}) {
        QorvSvPoint point(&project);
        point.setName(name);
        ASSERT_OK(resolveImportedPoint(project, point, CheckConflicts::No, nullptr));
        EXPECT_EQ(point.getNumber(), number);
    }
}

}  // namespace
}  // namespace qorv
