/*
 * Takes points through their whole life: set, written to the project's database, read back,
 * renamed, deleted, searched by location and filed into a drawing. The tests mostly change a point
 * object, call commit() or saveNew(), and then read through a second object or a plain query, so
 * that a value merely remembered by the first object cannot pass. Names, numbers and name keys run
 * through many of them: a point without a number of its own is stored under a key from
 * kPointNameKeyBit upwards.
 */
#include "drawing/filer.h"
#include "points/import_scope.h"
#include "points/point_array.h"
#include "points/point_cache.h"
#include "points_fixture.h"
#include "settings/project_settings.h"

namespace qorv {
namespace {

using Point = test::PointsTest;
using testing::ElementsAre;

TEST_F(Point, OnlyRealChangesOfStoredValuesMarkIt) {
    QorvSvPoint point = addPoint(1, "P1");
    point.setName("  P1 ");
    point.setEasting(10);
    // The easting differs by 1e-12 only, which counts as no change, yet the call still answers
    // true: its result says that the position was accepted, not that it changed.
    EXPECT_TRUE(point.setPosition({10 + 1e-12, 20, 30}));
    point.setIsFakePoint(true);
    point.setParseUnit(HostUnit::Inch);
    // Converting rewrites the coordinates in memory, 30 m becoming about 98.43 ft, without marking
    // the point, since it still stands for the same stored place.
    point.convertToUnit(SvCoordinateUnit::Foot);
    EXPECT_FALSE(point.isDirty());
    EXPECT_DOUBLE_EQ(point.getElevation(), 30 / 0.3048);
    // Names are compared with their case here, although a lookup by name ignores it.
    point.setName("p1");
    EXPECT_TRUE(point.isDirty());
}

TEST_F(Point, EveryColumnSurvivesAReopen) {
    QorvSvPoint point(&project, 7, {1.5, 2.5, kSvUnsetValue}, "EP B");
    // A new point is not dirty by itself, and commit() skips a point that is not; setters such as
    // this one make sure that a row is written.
    point.setName("Nörth");
    point.setLandXml(" <a/> ");
    point.setIsNessPoint(true);
    point.setIsFakePoint(true);
    point.setMonument(3);
    point.setNetworkId(44);
    point.setInitialObservationId(55);
    ASSERT_OK(point.commit());
    reopen();

    const QorvSvPoint read = stored(7);
    EXPECT_EQ(read.position(), point.position());
    // Asks the column directly, since a write and a read that both swapped the axes would cancel
    // out in the check above.
    EXPECT_EQ(*project.queryValue<double>("SELECT Northing FROM Point"), 2.5);
    EXPECT_THAT((std::vector{read.getName(), read.getOriginalName(), read.getDescription(), read.getLandXml()}),
                ElementsAre("Nörth", "Nörth", "EP B", "<a/>"));
    EXPECT_THAT((std::vector{read.isControlPoint(), read.isSetupPoint(), read.isNessPoint(), read.isFakePoint()}),
                ElementsAre(false, false, true, true));
    EXPECT_THAT((std::vector{read.getMonument(), read.getNetworkId(), read.getInitialObservationId(),
                             read.getOriginalNumber(), read.getRevision()}),
                ElementsAre(3, 44, 55, 7, 0));
    // Neither value was set above: the process order falls back to its none value, and the parse
    // unit follows the project's distance unit.
    EXPECT_EQ(read.getProcessOrder(), kNoProcessOrder);
    EXPECT_EQ(read.getParseUnit(), linearUnitToHostUnit(project.getSettings()->getDistanceUnit()));
}

TEST_F(Point, AWriteFindsItsRowByNumberAndRefreshesTheCache) {
    const RecordId id = addPoint(1).getId();
    QorvSvPoint copy = stored(1);
    copy.setElevation(31);
    ASSERT_OK(copy.commit());
    // stored() loads by number after the commit, so an outdated cached point would still answer
    // 30.
    EXPECT_EQ(stored(1).getElevation(), 31);
    EXPECT_EQ(stored(1).getRevision(), 1U);

    // Saving a new object under a number already in use updates that row: the id stays the same,
    // and no second row appears.
    EXPECT_EQ(addPoint(1, "", {0, 0, 32}).getId(), id);
    EXPECT_EQ(stored(1).getElevation(), 32);

    EXPECT_OK(QorvSvPoint(&project, 2, {1, 2, 3}).commit()) << "it is not dirty";
    EXPECT_FALSE(QorvSvPoint(&project, 3).saveNew()) << "it has no position";
    // Without a number a point needs a name to get one from; this one has neither.
    EXPECT_FALSE(QorvSvPoint(&project, 0, {1, 2, 3}).saveNew());
    EXPECT_EQ(countRows("Point"), 1);
}

TEST_F(Point, NamesGetTheLowestFreeKeyAndLeadBackToIt) {
    // A name that reads as a number becomes the number itself and takes no key.
    EXPECT_EQ(addPoint(0, "1042").getNumber(), 1042U);
    EXPECT_EQ(addPoint(0, "bm1").getNumber(), kPointNameKeyBit);
    EXPECT_EQ(addPoint(0, "BM2").getNumber(), kPointNameKeyBit + 1);
    // The case of a name does not matter when it is looked up, so "BM1" is the point saved as
    // "bm1" and no new key is used.
    EXPECT_EQ(addPoint(0, "BM1").getNumber(), kPointNameKeyBit);
    ASSERT_OK(stored(kPointNameKeyBit).erase());
    EXPECT_EQ(project.parsePointNumber("BM1"), 0U);
    // The erased point gave its key back, and the lowest free key is handed out first.
    EXPECT_EQ(addPoint(0, "BM3").getNumber(), kPointNameKeyBit);

    QorvSvPoint renamed = stored(kPointNameKeyBit + 1);
    renamed.setName("Church");
    ASSERT_OK(renamed.commit());
    EXPECT_EQ(project.parsePointNumber("BM2"), 0U);
    EXPECT_EQ(project.parsePointNumber(" church "), kPointNameKeyBit + 1);
    EXPECT_EQ(project.formatPointNumber(kPointNameKeyBit + 1, QorvSvProject::QuoteName::Yes), "\"CHURCH\"");
    // No point has this key yet, so its plain value is shown: 536870912 + 5 = 536870917.
    EXPECT_EQ(project.formatPointNumber(kPointNameKeyBit + 5), "536870917");

    // The row is written past the point classes. The name must be found all the same, so the
    // failed lookup just before may not be remembered as final.
    project.executeStatement("INSERT INTO Point (Id,Number,Name) VALUES (999,?,'LATE')", kPointNameKeyBit + 5);
    EXPECT_EQ(project.formatPointNumber(kPointNameKeyBit + 5), "LATE");
}

TEST_F(Point, TheNextNumberIsFreeInItsOwnProject) {
    for (const PointNumber number : {1, 2, 4}) addPoint(number);
    // A second open project, empty of points, would answer differently if the numbering were
    // shared between projects.
    QorvSvProject other(folder / "Other", "Other");
    ASSERT_OK(other.open());
    project.getSettings()->setAutoPointNumbering(false);
    // Without automatic numbering the lowest gap in 1, 2, 4 is taken. With it, the search starts
    // at the set number: 4 is in use, so 5 follows.
    EXPECT_EQ(project.getNextPointNumber(), 3U);
    project.getSettings()->setAutoPointNumbering(true);
    project.getSettings()->setAutoPointNumber(4);
    EXPECT_EQ(project.getNextPointNumber(), 5U);
    other.close();
}

TEST_F(Point, AFailedWriteIsReportedAndLeavesNoTrace) {
    const auto event = addEvent("site.csv");
    const QorvSvScopeImportEvent scope(event.get());
    failOn("INSERT ON Point");
    QorvSvPoint point(&project, 5, {1, 2, 3});
    point.setName("A");

    EXPECT_EQ(point.commit(), QorvSvStatus::DatabaseError);
    // The point stays dirty after the failure, so a later commit() would try the write again.
    EXPECT_TRUE(point.isDirty());
    EXPECT_FALSE(point.saveNew());
    // The name is registered before the bulk insert fails, so the insert has to take it out again;
    // otherwise "A" would lead to point 5, which has no row.
    project.addPointName("A", 5);
    EXPECT_FALSE(QorvSvPointRecordBulkInsertCommand(project).insertPoint(point));
    EXPECT_FALSE(project.pointNumberExists(5));
    EXPECT_EQ(project.parsePointNumber("A"), 0U);
    EXPECT_TRUE(project.getProcessManager().getQueuedPointIds().empty());
}

TEST_F(Point, DeletionTakesOnlyThePointsAndTheirListRows) {
    QorvSvPointGroup group(&project);
    QorvSvIdList ids;
    for (const PointNumber number : {1, 2, 3, 4}) ids.add(addPoint(number).getId());
    ASSERT_OK(group.commit());
    ASSERT_OK(group.addMembers(ids));
    // This row has the group's id as its member, and that id is also among the doomed ones. It has
    // to survive, because the group is not a point.
    ASSERT_OK(project.addListRow("Other", 77, group.getId()));
    EXPECT_TRUE(stored(2).isGroupMember());
    const QorvSvIdList doomed{ids.getAt(3), ids.getAt(0), ids.getAt(1), group.getId()};

    // Erasing the points from a drawing needs a drawing, so the call is refused without one.
    EXPECT_EQ(project.deletePoints(doomed, DrawingPointFate::Erase, nullptr), QorvSvStatus::Refused);
    ASSERT_OK(project.deletePoints(doomed, DrawingPointFate::Erase, &drawing));
    EXPECT_EQ(group.getMemberMarker().value, QorvSvPointMarker{3});
    // Of four member rows and the "Other" row, those of points 4, 1 and 2 go, which leaves point 3
    // and "Other".
    EXPECT_EQ(countRows("List"), 2);
    EXPECT_FALSE(project.pointNumberExists(2));
    EXPECT_FALSE(project.getPointCache().getObject(ids.getAt(1)));
}

TEST_F(Point, IsFoundNearALocation) {
    addPoint(9);
    project.getSettings()->setCoordinateDifference(0.01);
    double elevation = 0;
    PointNumber number = 0;
    ASSERT_OK(FindPointAtLocation(10.005, 20, elevation, number));
    EXPECT_EQ(std::pair(number, elevation), std::pair(9U, 30.0));
    // 0.02 away is beyond the tolerance of 0.01. Finding nothing is no failure: the status is Ok,
    // the number 0 and the elevation unset, so a caller has to look at the number.
    ASSERT_OK(FindPointAtLocation(10.02, 20, elevation, number));
    EXPECT_EQ(std::pair(number, elevation), std::pair(0U, kSvUnsetValue));
}

TEST_F(Point, ArraysFileTheirPointsAndStopAtDamage) {
    QorvSvPointArray array;
    array.add(makeRef<QorvSvPoint>(addPoint(1, "A")));
    array.add(makeRef<QorvSvPoint>(addPoint(2, "B")));
    array[1]->setAuxCode(SvAuxCode::Setup);
    array[1]->setIsSetupPoint(true);
    FilerWriter out;
    ASSERT_EQ(array.dwgOutFields(out), DrawingStatus::Ok);

    // What a plain array files, an indexed one reads, so both must keep to one layout.
    QorvSvIndexedPointArray read;
    FilerReader in(out.bytes());
    ASSERT_EQ(read.dwgInFields(in, kCurrentObjectVersion), DrawingStatus::Ok);
    const QorvSvPoint* second = read.findById(array[1]->getId());
    ASSERT_TRUE(second);
    EXPECT_EQ(std::tuple(second->getName(), second->position(), second->getAuxCode(), second->isSetupPoint()),
              std::tuple("B", Point3d{10, 20, 30}, SvAuxCode::Setup, true));
    read.removeById(second->getId());
    // Removal by id has to clear the index by number too.
    EXPECT_FALSE(read.findByNumber(2));

    FilerWriter damaged;
    // The count promises four billion points and no bytes follow. The read must fail and also
    // empty the array, which still holds point 1 from before.
    damaged.writeUInt32(4'000'000'000);
    FilerReader shortFile(damaged.bytes());
    EXPECT_NE(read.dwgInFields(shortFile, kCurrentObjectVersion), DrawingStatus::Ok);
    EXPECT_TRUE(read.empty());
}

TEST_F(Point, TheOldestFiledLayoutHasNoName) {
    FilerWriter out;
    out.writeUInt32(1);
    ASSERT_EQ(addPoint(8, "NEW").dwgOutFields(out), DrawingStatus::Ok);
    QorvSvPoint point(&project);
    // The bytes come from a point named "NEW", but a read at version 476 takes no name from them
    // and must leave the one already set.
    point.setName("KEPT");
    FilerReader in(out.bytes());
    ASSERT_EQ(point.dwgInFields(in, 476), DrawingStatus::Ok);
    EXPECT_EQ(std::pair(point.getNumber(), point.getName()), std::pair(8U, std::string("KEPT")));
}

}  // namespace
}  // namespace qorv
