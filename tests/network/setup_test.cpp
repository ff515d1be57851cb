/*
 * Checks how a survey setup takes its azimuth, equipment and backsight, how it is written, reread
 * and erased, and how its shots become point coordinates. Tests build setups and shots through the
 * fixture, change them in memory, write them, and then compare the objects with the stored rows.
 * The expected positions rest on control point 1 at (1000, 2000, 100) and point 2 at (1000, 2100,
 * 100), so an angle of 90 from a setup on 1 that sights 2 runs due east. Where a stored value
 * matters, the network is reopened first so that it is read from the table.
 */
#include "network_fixture.h"

namespace qorv {
namespace {

using Setups = test::NetworkTest;
using test::degrees;
using test::isNear;
using testing::ElementsAre;

TEST_F(Setups, TheAzimuthIsTheTypedOneElseAReferenceElseFromCoordinates) {
    const auto setup = addSetup(2, 1);
    EXPECT_EQ(setup->getStationCoordinates(), (Point3d{1000, 2100, 100}));
    EXPECT_NEAR(setup->getAzimuth(), degrees(180), 1e-12);
    EXPECT_FALSE(setup->getAzimuthFlag());

    // The reference is recorded from 1 to 2, but the setup looks from 2 to 1, so 350 degrees is
    // turned by half a circle to 170. It also wins over the 180 degrees that the coordinates give.
    addDirection(1, 2, 350);
    setup->computeBacksightAzimuth();
    EXPECT_NEAR(setup->getAzimuth(), degrees(170), 1e-12);
    EXPECT_TRUE(setup->getAzimuthFlag());

    // With a user azimuth, moving the station must not bring back a computed value, so the typed 1
    // (in radians) outlives the new easting.
    setup->setUserAzimuth(true);
    setup->setAzimuth(1);
    setup->setEasting(990);
    EXPECT_EQ(setup->getAzimuth(), 1);
}

TEST_F(Setups, AnUnknownStationAndBacksightAreRecordedOnce) {
    QorvSvSetup setup(&network());
    setup.setStation(5);
    setup.setBacksight(6);
    setup.setStationCoordinates({10, 20, 30});
    setup.setAzimuth(degrees(90));
    ASSERT_OK(setup.write());
    // The second write has to update the records that the first one made for points 5 and 6;
    // adding new ones would give more than the two rows counted below.
    setup.setNorthing(25);
    setup.setAzimuth(degrees(180));
    ASSERT_OK(setup.write());

    EXPECT_EQ(countRows("Observation WHERE Point IN (5, 6)"), 2);
    EXPECT_TRUE(isAt(5, {10, 25, 30}));
    EXPECT_TRUE(stored(5).isSetupPoint());
    // The backsight is known by direction alone, so it gets an observation row but no point. Its
    // position is made up on demand, 80 units out along the azimuth: due south of (10, 25) that is
    // (10, -55).
    EXPECT_FALSE(project.pointNumberExists(6));
    EXPECT_EQ(network().getReferenceAzimuth(5, 6), degrees(180));
    EXPECT_TRUE(isNear(setup.resolveBacksightPoint()->position(), {10, 25 - 80, 30}));
    addShot(setup, 7, 90, 12);
    EXPECT_NEAR(setup.getSightRadius(), 12, 1e-9);
}

TEST_F(Setups, EquipmentComesFromTheNetworkFirstAndIsThenTheSetupsOwn) {
    network().getDefaultEquipment().edmPpm = 2;
    RecordId id = 0;
    {
        // The inner scope ends this setup before the network is reopened, so what is read
        // afterwards comes from the row.
        QorvSvSetup setup(&network());
        setup.setStation(1);
        setup.setTheodolite(1.5);
        // Set before the first write, this 9 gives way to the network's default of 2. Equipment
        // changed after that write belongs to the setup and is kept, with the blanks around the
        // name trimmed.
        setup.setEquipmentEdmPpm(9);
        ASSERT_OK(setup.write());
        setup.setEquipmentName(" Old red ");
        setup.setEquipmentLeftAngles(true);
        ASSERT_OK(setup.write());
        id = setup.getId();
    }
    reopenNetwork();
    const auto read = network().getSetup(id);
    EXPECT_EQ(read->getEquipmentEdmPpm(), 2);
    EXPECT_EQ(read->getEquipmentName(), "Old red");
    EXPECT_TRUE(read->getEquipmentLeftAngles());
    // The instrument elevation is the station's 100 plus the instrument height of 1.5.
    EXPECT_EQ(read->getInstrument(), 101.5);
    EXPECT_FALSE(read->isDirty());
}

// The flag describes the latest write, so each case writes a settled setup first and applies a
// single change before the second write. Changes that can shift the shots count as geometry; the
// equipment name does not, nor does a write without a change.
TEST_F(Setups, AnUpdateNotesWhetherItMovedOrTurnedTheSetup) {
    const struct {
        const char* change;
        void (*apply)(QorvSvSetup&);
        bool moved;
    } cases[] = {
        {"station", [](QorvSvSetup& setup) { setup.setStation(2); }, true},
        {"easting", [](QorvSvSetup& setup) { setup.setEasting(1001); }, true},
        {"face 2", [](QorvSvSetup& setup) { setup.setFace2(1); }, true},
        {"orientation", [](QorvSvSetup& setup) { setup.setOrientation(1); }, true},
        {"instrument height", [](QorvSvSetup& setup) { setup.setTheodolite(1.6); }, true},
        {"equipment", [](QorvSvSetup& setup) { setup.setEquipmentName("Old red"); }, false},
        {"nothing", [](QorvSvSetup&) {}, false},
    };
    for (const auto& [change, apply, moved] : cases) {
        SCOPED_TRACE(change);
        const auto setup = addSetup(1, 2);
        setup->setAzimuthFlag(true);
        ASSERT_OK(setup->write());
        apply(*setup);
        ASSERT_OK(setup->write());
        EXPECT_EQ(setup->hasStoredGeometryChanged(), moved);
    }
}

// The shot object is held from before the change, so it must be reduced again without being
// reloaded. With angles counted to the left, 90 from north points west: 1000 - 50 = 950.
TEST_F(Setups, ChangedEquipmentReducesTheShotsInMemoryAgain) {
    const auto setup = addSetup(1, 2);
    const auto shot = addShot(*setup, 10, 90, 50);
    setup->setEquipmentLeftAngles(true);
    ASSERT_OK(setup->write());
    EXPECT_TRUE(isNear(shot->getComputedCoordinates(), {950, 2000, 100}));
}

TEST_F(Setups, AnEquipmentColumnThatTheTableLacksHasItsDefaultAndOneThatCannotBeReadRefusesTheRow) {
    const auto setup = addSetup(1, 2);
    setup->setEquipmentEdmPpm(9);
    setup->setEquipmentPrismStd(0.5);
    ASSERT_OK(setup->write());
    SvEquipmentValues defaults;

    // Reading has to cope with a table that lacks an equipment column: the missing value falls
    // back to its default, the other columns keep theirs, and no storage failure is reported.
    project.executeStatement("ALTER TABLE Setup DROP COLUMN EquipmentPrismStd");
    reopenNetwork();
    const auto reread = network().getSetup(setup->getId());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->getEquipmentPrismStd(), defaults.prismStd);
    EXPECT_EQ(reread->getEquipmentEdmPpm(), 9);
    EXPECT_EQ(takeStorageFailure(), "");

    // SQLite stores 9e999 as infinity. The setup is then refused with a message that names the
    // column, and the last query shows that the refused row was not overwritten.
    project.getConnection()->executeScript("UPDATE Setup SET EquipmentEdmPpm=9e999");
    reopenNetwork();
    EXPECT_FALSE(network().getSetup(setup->getId()));
    EXPECT_THAT(takeStorageFailure(), testing::HasSubstr("EquipmentEdmPpm of the Setup row with Id"));
    EXPECT_EQ(project.queryValue<int>("SELECT EquipmentEdmPpm>1e308 FROM Setup"), 1);
}

TEST_F(Setups, ReloadingTheListReadsAgainOnlyTheSetupsThatAnotherWrote) {
    const auto first = addSetup(1, 2);
    const auto second = addSetup(2, 1);
    ASSERT_OK(network().getSetups(Reload::Yes).status);
    {
        // A second object for the same row stands in for another writer, leaving the listed object
        // behind the table.
        QorvSvSetup other(&network());
        ASSERT_TRUE(other.loadById(first->getId()));
        other.setTheodolite(1.7);
        ASSERT_OK(other.write());
    }
    // This change is deliberately left unwritten: a reload that read every row again would lose
    // the 1.6 and the dirty state.
    second->setTheodolite(1.6);

    const auto setups = network().getSetups(Reload::Yes);
    ASSERT_OK(setups.status);
    ASSERT_EQ(setups.value->size(), 2U);
    EXPECT_EQ(first->getTheodolite(), 1.7);
    EXPECT_EQ(second->getTheodolite(), 1.6);
    EXPECT_TRUE(second->isDirty());
    EXPECT_FALSE(first->isDirty());
}

TEST_F(Setups, RepeatedShotsAreAveragedAndTurnedOntoAReference) {
    settings().setIncludeToleranceErrorsInCalculations(true);
    const auto setup = addSetup(1, 2);
    addShot(*setup, 10, 90, 50);
    const auto withoutHeight = addShot(*setup, 10, 90, 52);
    // A shot without a height still counts for the horizontal mean, (50 + 52) / 2 = 51, while the
    // elevation of 100 comes from the first shot alone.
    withoutHeight->setData3(kSvUnsetValue);
    ASSERT_OK(withoutHeight->write());
    EXPECT_TRUE(isNear(*setup->getObservedPointCoordinates(10), {1051, 2000, 100}));

    // The reference from 1 to 10 replaces the measured direction but not the distance: 51 due
    // south gives 2000 - 51 = 1949.
    addDirection(1, 10, 180);
    EXPECT_TRUE(isNear(*setup->getObservedPointCoordinates(10, Rebuild::Yes), {1000, 1949, 100}));
}

TEST_F(Setups, PushingMovesNeitherControlNorABacksightThatAnotherSetupPlaced) {
    const auto first = addSetup(1, 2);
    addShot(*first, 10, 90, 50);
    addShot(*first, 11, 180, 50);
    const auto second = addSetup(2, 10);
    // Each of these shots disagrees with the stored position. Point 10 is the backsight that the
    // first setup placed and point 1 is control, so both stay. Point 11 is neither, so it moves to
    // the second setup's result, 2100 - 151 = 1949.
    addShot(*second, 10, 0, 7);
    addShot(*second, 1, 180, 99, AngleKind::Azimuth);
    addShot(*second, 11, 180, 151, AngleKind::Azimuth);
    settings().setIncludeToleranceErrorsInCalculations(true);
    ASSERT_OK(second->pushPointCoordinates());
    EXPECT_TRUE(isAt(10, {1050, 2000, 100}));
    EXPECT_TRUE(isAt(1, {1000, 2000, 100}));
    EXPECT_TRUE(isAt(11, {1000, 1949, 100}));
}

TEST_F(Setups, LoadingItsShotsGivesThemItsNewBacksight) {
    addKnownPoint(3, {1100, 2000, 100});
    const auto setup = addSetup(1, 2);
    addShot(*setup, 10, 90, 50);
    setup->setBacksight(3);
    ASSERT_OK(setup->write());
    // Loading the observations is the step that hands the new backsight to the shots, so it comes
    // before the row count. Seen from point 3 in the east, the angle of 90 now points south.
    ASSERT_EQ(setup->getObservations()->size(), 1U);
    EXPECT_EQ(countRows("Observation WHERE Point=10 AND BacksightPoint=3"), 1);
    EXPECT_TRUE(isNear(*setup->getObservedPointCoordinates(10), {1000, 1950, 100}));
}

TEST_F(Setups, AReciprocalSetupStandsOnAnObservedPointAndLooksBack) {
    const auto setup = addSetup(1, 2);
    addShot(*setup, 10, 90, 50);
    // The match stands on observed point 10 and sights station 1. The next setup stands there but
    // sights 2, and the last one stands on the backsight, which was not observed by a shot.
    const auto reciprocal = addSetup(10, 1);
    addSetup(10, 2);
    addSetup(2, 1);
    QorvSvIdList candidates;
    EXPECT_THAT(setup->findReciprocalSetups(candidates).toVector(), ElementsAre(reciprocal->getId()));
}

TEST_F(Setups, ErasingTakesItsShotsOrNothingAndSparesControl) {
    const auto setup = addSetup(1, 2);
    addShot(*setup, 10, 90, 50);
    // The failure comes at the setup row itself, so the shot surviving shows that the whole erase
    // is undone together.
    failOn("DELETE ON Setup");
    EXPECT_EQ(setup->erase(), QorvSvStatus::DatabaseError);
    EXPECT_EQ(setup->getObservationIds().size(), 1U);

    project.getConnection()->executeScript("DROP TRIGGER broken");
    ASSERT_OK(setup->erase());
    EXPECT_EQ(countRows("Setup"), 0);
    // The two rows left are the records of control points 1 and 2. A repeated erase then finds no
    // row and says so.
    EXPECT_EQ(countRows("Observation"), 2);
    EXPECT_TRUE(project.pointNumberExists(1));
    EXPECT_EQ(setup->erase(), QorvSvStatus::SetupNotFound);
}

TEST_F(Setups, ErasingKeepsAStationThatOtherShotsMeasureAndTakesOneThatWasItsAlone) {
    // Point 10 is measured by this setup, so it outlives the setup that stands on it. Point 20 has
    // no such shot and goes with its setup. Neither may leave behind a station record, which is a
    // row with SetupId 0.
    addShot(*addSetup(1, 2), 10, 90, 50);
    const auto onMeasured = addSetup(10, 1);
    addShot(*onMeasured, 11, 90, 20);
    QorvSvSetup apart(&network());
    apart.setStation(20);
    apart.setBacksight(1);
    apart.setStationCoordinates({1200, 2000, 100});
    ASSERT_OK(apart.write());
    ASSERT_TRUE(project.pointNumberExists(20));

    ASSERT_OK(onMeasured->erase());
    ASSERT_OK(network().getSetup(apart.getId())->erase());
    EXPECT_TRUE(isAt(10, {1050, 2000, 100}));
    EXPECT_FALSE(project.pointNumberExists(20));
    EXPECT_EQ(countRows("Observation WHERE Point IN (10,20) AND SetupId=0"), 0);
}

TEST_F(Setups, OneWithoutARowOrAStationTouchesNoRecordOfTheNetwork) {
    QorvSvSetup setup(&network());
    EXPECT_EQ(setup.deleteObservations(), QorvSvStatus::SetupNotFound);
    EXPECT_EQ(setup.deleteRow(), QorvSvStatus::SetupNotFound);
    EXPECT_TRUE(setup.getObservations()->empty());
    // A setup without a station can be written, and written again, without making a station or
    // backsight record: the count stays at the two control rows.
    setup.setTheodolite(1.5);
    ASSERT_OK(setup.write());
    ASSERT_OK(setup.write());
    EXPECT_EQ(countRows("Observation"), 2);
}

}  // namespace
}  // namespace qorv
