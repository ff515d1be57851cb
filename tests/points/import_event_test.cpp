/*
 * Follows import events from creation to deletion, together with the groups, points and figures
 * they bring. An event is stored first; while a scope on it is open, what gets written is stamped
 * with it, and this stamp decides later what a deletion removes. Several tests change the tables
 * by SQL to reach states the classes would not produce, or make a statement fail, and then count
 * rows.
 */
#include "points/drawing_points.h"
#include "points/import_scope.h"
#include "points/point_resolution.h"
#include "points_fixture.h"
#include "settings/project_settings.h"

namespace qorv {
namespace {

using testing::ElementsAre;

class ImportEvent : public test::PointsTest {
protected:
    /// With a group and a figure of its own.
    Ref<QorvSvImportEvent> import(std::string_view name, std::initializer_list<PointNumber> numbers) {
        // The scope has to be open before the group and points are written, and it closes on
        // return. The group is committed before it gets members, because an unstored group refuses
        // them. The figure row goes in by plain SQL, which no scope can stamp, so it names its
        // event itself.
        const auto event = addEvent(name);
        const QorvSvScopeImportEvent scope(event.get());
        QorvSvPointGroup group(&project);
        EXPECT_OK(group.commit());
        for (const PointNumber number : numbers) EXPECT_OK(group.addMember(addPoint(number).getId()));
        project.executeStatement("INSERT INTO Figure (Id,ImportEventId) VALUES (?,?)", project.newObjectId(),
                                 event->getId());
        return event;
    }

    // Primary group names end in the event's name, as in "0x0000001A:a". The last character
    // therefore compares events and groups alike, provided that the events have one-letter names.
    std::vector<std::string> namesInOrder(const std::string& from) {
        return project.queryColumn<std::string>("SELECT substr(Name,-1) FROM " + from + " ORDER BY ProcessOrder");
    }
};

using Group = test::PointsTest;

TEST_F(Group, KeepsItsFieldsAndMembers) {
    QorvSvPointGroup trees(&project), oaks(&project);
    // Names are cut to 255 characters, not bytes: the é is the 255th and must survive whole
    // although it takes two bytes in UTF-8.
    trees.setName(std::string(254, 'x') + "é and more");
    EXPECT_EQ(trees.addMembers({1}), QorvSvStatus::ImportEventNotStored);
    ASSERT_OK(trees.commit());
    ASSERT_OK(oaks.commit());
    ASSERT_OK(trees.addMembers({903, 901, 902}));
    // Adding a member again succeeds without a second entry.
    ASSERT_OK(trees.addMember(901));
    ASSERT_OK(oaks.addMember(902));
    // Members come sorted by id. The exclusive ones leave out 902, which the other group also
    // holds, and keep the order in which they were added.
    EXPECT_THAT(trees.getMemberObjects().value, ElementsAre(901, 902, 903));
    EXPECT_THAT(trees.getExclusiveMemberObjects().value, ElementsAre(903, 901));

    QorvSvPointGroup read(&project);
    read.setId(trees.getId());
    EXPECT_EQ(read.getName(), std::string(254, 'x') + "é");
    EXPECT_EQ(read.getRevision(), 1U);

    ASSERT_OK(fetchGroup(project, GroupKind::Point, trees.getId())->erase());
    EXPECT_FALSE(fetchGroup(project, GroupKind::Point, trees.getId()));
    // The one list row left is the other group's. An object whose row was erased elsewhere must
    // not store itself again, so the commit fails.
    EXPECT_EQ(countRows("List"), 1);
    EXPECT_EQ(trees.commit(), QorvSvStatus::ImportEventNotStored);
}

TEST_F(ImportEvent, IsStoredWithItsTimeAndThreePrimaryGroups) {
    const Time noon = Time(std::chrono::seconds(1'600'000'000));
    const StoppedClock clock(noon);
    const RecordId id = addEvent("site.txt", 100)->getId();
    // Takes away a primary group and puts -1 into two columns. After reopening, the event must
    // still offer a group of every kind, take the project's distance unit and process linework.
    project.executeStatement("DELETE FROM NetworkGroup");
    project.executeStatement("UPDATE ImportEvent SET SourceUnit=-1, ProcessLinework=-1");
    reopen();

    const auto event = findImportEventById(&project, id).value;
    EXPECT_EQ(event->getDateTimeStamp(), noon);
    EXPECT_EQ(event->getPointIdOffset(), 100);
    EXPECT_TRUE(event->getProcessLinework());
    EXPECT_EQ(event->getSourceUnit(), linearUnitToHostUnit(project.getSettings()->getDistanceUnit()));
    for (const GroupKind kind : kGroupKinds)
        EXPECT_EQ(event->getPrimaryGroup(kind).value->getName(), fmt::format("0x{:08X}:site.txt", id));
    EXPECT_EQ(project.lookupIdName(id), "site.txt");
}

TEST_F(ImportEvent, WithoutARowGetsNoGroups) {
    QorvSvImportEvent missing(&project);
    missing.setId(99);
    // An id without a row is not inserted as new. Neither this failure nor the failed insert below
    // may leave groups behind.
    EXPECT_EQ(missing.commit(), QorvSvStatus::RecordNotFound);
    failOn("INSERT ON ImportEvent");
    EXPECT_EQ(QorvSvImportEvent(&project).commit(), QorvSvStatus::DatabaseError);
    EXPECT_EQ(countRows("PointGroup"), 0);
}

TEST_F(ImportEvent, IsFoundByNameAndByFile) {
    const auto first = addEvent("Day 1");
    first->setFilePath("/data/day.csv");
    // Names the same file by a detour and in other case; the search by path has to count both
    // events and return the first.
    addEvent("Day 2")->setFilePath("/data/x/../DAY.csv");
    EXPECT_EQ(QorvSvImportEvent::validateName(&project, "  "), QorvSvStatus::ImportEventNameEmpty);
    // Names are compared without regard to case. The id passed along exempts the event itself, so
    // it may keep its own name in another spelling.
    EXPECT_EQ(QorvSvImportEvent::validateName(&project, "DAY 2", first->getId()),
              QorvSvStatus::ImportEventNameDuplicate);
    EXPECT_OK(QorvSvImportEvent::validateName(&project, "day 1", first->getId()));
    const auto matches = QorvSvImportEvent::findByFilePath(&project, "/data/day.csv").value;
    EXPECT_EQ(matches.first, first);
    EXPECT_EQ(matches.count, 2U);
}

TEST_F(ImportEvent, MovesWithItsPrimaryGroups) {
    const auto a = addEvent("a"), b = addEvent("b"), c = addEvent("c");
    // A null predecessor means the front, giving c, a, b. Placing b after c gives c, b, a, and c
    // after b gives b, c, a; the groups of the three kinds must follow.
    ASSERT_OK(project.moveImportEvent(*c, nullptr));
    EXPECT_THAT(namesInOrder("ImportEvent"), ElementsAre("c", "a", "b"));
    ASSERT_OK(project.moveImportEvent(*b, c.get()));
    ASSERT_OK(project.moveImportEvent(*c, b.get()));
    for (const char* table : {"ImportEvent", "PointGroup", "FigureGroup", "NetworkGroup"})
        EXPECT_THAT(namesInOrder(table), ElementsAre("b", "c", "a")) << table;
}

TEST_F(ImportEvent, RenumberingClosesTheGapsOfDeletedEventsInTheirOrder) {
    const auto a = addEvent("a"), b = addEvent("b"), c = addEvent("c");
    ASSERT_OK(project.moveImportEvent(*c, nullptr));
    ASSERT_OK(a->erase());
    // After the move the order is c 0, a 1, b 2. Deleting a leaves a gap, which closes as c 0, b
    // 1; sorting by name instead would put b first.
    ASSERT_OK(project.renumberImportEventOrder());
    EXPECT_THAT(project.queryColumn<std::string>("SELECT Name || ProcessOrder FROM ImportEvent ORDER BY Name"),
                ElementsAre("b1", "c0"));
}

TEST_F(ImportEvent, ScopesNestAndStampWhatIsWritten) {
    const auto outer = addEvent("outer"), inner = addEvent("inner");
    QorvSvImportConflictHandler handler(&project);
    QorvSvProjectProcessManager& process = project.getProcessManager();
    {
        const QorvSvScopeImportEvent outerScope(outer.get(), &handler);
        QorvSvPoint point = addPoint(1);
        {
            // Opened by id and without a handler. When it ends, the outer event and its handler
            // must be current again, so point 3 belongs to the outer event.
            const QorvSvScopeImportEvent innerScope(&project, inner->getId());
            addPoint(2);
        }
        EXPECT_EQ(process.getConflictHandler(), &handler);
        addPoint(3);
        point.setDescription("AGAIN");
        // The empty description does not replace the one just set: "AGAIN" is what gets stored.
        point.setDescription("");
        ASSERT_OK(point.commit());
        process.trackImportedId(500);
    }
    EXPECT_FALSE(process.hasCurrentImportEvent());
    EXPECT_EQ(process.getConflictHandler(), nullptr);

    EXPECT_THAT(outer->getPrimaryMembers(GroupKind::Point).value, ElementsAre(stored(1).getId(), stored(3).getId()));
    EXPECT_THAT(inner->getPointIds().value, ElementsAre(stored(2).getId()));
    EXPECT_EQ(stored(1).getDescription(), "AGAIN");
    EXPECT_EQ(stored(2).getParseUnit(), HostUnit::UsSurveyFoot);
    // The order counts writes across both scopes: 1, 2 and 3 come first, and the second write of
    // point 1 is the fourth, replacing its earlier place.
    EXPECT_THAT(outer->getOriginalNumberOrder().value, testing::UnorderedElementsAre(std::pair(3, 3), std::pair(1, 4)));
    EXPECT_THAT(process.getImportEventsOfNetwork(500).value, ElementsAre(outer.get()));
}

TEST_F(ImportEvent, DeletingRemovesExactlyWhatItBrought) {
    addPoint(1);
    const auto doomed = import("doomed", {2, 3});
    const auto other = import("other", {4});
    ASSERT_OK(project.insertPointsIntoDrawing(&drawing, true));
    EXPECT_EQ(doomed->getPrimaryFigureGroup().value->getMemberCount(), 1U);

    // The data goes first, while the event is still there to tell what belongs to it; the drawn
    // points go with it.
    ASSERT_OK(doomed->eraseImportedData(CreatedNetworks::Delete));
    ASSERT_OK(doomed->erase());
    EXPECT_EQ(project.getPointNumbers().value, (QorvSvPointMarker{1, 4}));
    EXPECT_FALSE(isPointNumberInDrawing(2, &drawing));
    EXPECT_TRUE(isPointNumberInDrawing(4, &drawing));
    EXPECT_THAT(*project.getImportEvents().value, ElementsAre(other));
    // What stays belongs to the other event: its figure, its primary group and own group, its
    // figure group, and point 4 listed once in each of the two point groups.
    EXPECT_THAT(
        (std::vector{countRows("Figure"), countRows("PointGroup"), countRows("FigureGroup"), countRows("List")}),
        ElementsAre(1, 2, 1, 2));
    EXPECT_EQ(doomed->erase(), QorvSvStatus::Refused);
}

TEST_F(ImportEvent, AnEventWhoseRowIsGoneStillTakesItsGroupsAndUngroupedPoints) {
    const auto stale = import("stale", {2, 3});
    ASSERT_OK(stale->eraseImportedData(CreatedNetworks::Delete));
    addPoint(4);
    // Leaves a point that carries the event's id but is in no group, so clearing the groups'
    // members alone would miss it.
    project.executeStatement("UPDATE Point SET ImportEventId=? WHERE Number=4", stale->getId());
    project.executeStatement("DELETE FROM ImportEvent WHERE Id=?", stale->getId());

    // Refused because the row is gone, yet the call still clears away the leftovers.
    EXPECT_EQ(stale->erase(), QorvSvStatus::Refused);
    EXPECT_THAT(
        (std::vector{countRows("PointGroup"), countRows("FigureGroup"), countRows("NetworkGroup"), countRows("Point")}),
        ElementsAre(0, 0, 0, 0));
}

TEST_F(ImportEvent, ErasingTheEventAloneSparesGroupedPointsAndTheDrawing) {
    const auto event = import("site", {1, 2});
    ASSERT_OK(project.insertPointsIntoDrawing(&drawing, true));
    // Made outside the import, so this group is not the event's. Point 2 survives through it,
    // while point 1, held just by the event's groups, loses its record but stays drawn.
    QorvSvPointGroup own(&project);
    ASSERT_OK(own.commit());
    ASSERT_OK(own.addMember(stored(2).getId()));

    ASSERT_OK(event->erase());
    EXPECT_EQ(project.getPointNumbers().value, QorvSvPointMarker{2});
    EXPECT_TRUE(isPointNumberInDrawing(1, &drawing));
}

TEST_F(ImportEvent, AFailedDeletionLeavesEverything) {
    const auto event = import("site", {1, 2});
    failOn("DELETE ON PointGroup");
    EXPECT_EQ(event->eraseImportedData(CreatedNetworks::Delete), QorvSvStatus::DatabaseError);
    // Four list rows are two points in two groups. Nothing deleted before the failing statement
    // may stay deleted.
    EXPECT_THAT((std::vector{countRows("Point"), countRows("Figure"), countRows("List")}), ElementsAre(2, 1, 4));
    // Asks the project rather than the table, so its own view of the numbers must be intact too.
    EXPECT_TRUE(project.pointNumberExists(2));
}

}  // namespace
}  // namespace qorv
