/*
 * Exercises observations through a project's database: shots are written from a setup, then the
 * points, setups and records they touch are read back. Most cases stand on point 1 at (1000, 2000,
 * 100) and sight point 2, 100 m due north, so a shot turned 90° over 50 m lands at (1050, 2000,
 * 100). Writing a shot creates its point if none is stored, while a later shot to a stored point
 * leaves it in place. Cases that compare several positions therefore use a new point number for
 * each, or ask the setup or the record for the position it computes.
 */
#include <cmath>
#include <numbers>

#include "network_fixture.h"

namespace qorv {
namespace {

using Observation = test::NetworkTest;
using test::degrees;
using test::isNear;
using Role = ObservationRole;

TEST_F(Observation, AShotCreatesItsPointButNeverMovesAStoredOne) {
    const auto setup = addSetup(1, 2);
    // Cleared after the setup is added, so that the flag found set at the end can only come from
    // writing the shot.
    network().setNeedsUpdate(false);
    QorvSvObservation shot(setup.get());
    aim(shot, 10, 90, 50);
    shot.setPointName("peg");
    shot.setPointDescription("Iron pin");
    ASSERT_OK(shot.write());

    const QorvSvPoint point = stored(10);
    EXPECT_TRUE(isAt(10, {1050, 2000, 100}));
    EXPECT_EQ(point.getName(), "PEG");
    EXPECT_EQ(point.getDescription(), "Iron pin");
    EXPECT_EQ(point.getInitialObservationId(), shot.getId());
    EXPECT_EQ(point.getNetworkId(), network().getId());
    EXPECT_FALSE(point.isFakePoint() || point.isControlPoint());
    EXPECT_TRUE(network().getNeedsUpdate());

    // Writing the same record again passes the new description on to the point but not the new
    // position: the record computes 1060 while the stored point keeps 1050.
    shot.setData1(60);
    shot.setPointDescription("Nail");
    ASSERT_OK(shot.write());
    EXPECT_TRUE(isNear(shot.getComputedCoordinates(), {1060, 2000, 100}));
    EXPECT_TRUE(isAt(10, {1050, 2000, 100}));
    EXPECT_EQ(stored(10).getDescription(), "Nail");
}

TEST_F(Observation, TheFirstWriteFreezesTheConditionsOfTheDay) {
    const auto setup = addSetup(1, 2);
    network().getReferencePair() = {30, 700};
    network().getDefaultEquipment().prismConstant = -0.03;
    settings().setAtmosphericConditionsCorrection(true);
    settings().setEDMPrismEccentricityCorrection(true);
    settings().setScaleFactorCorrection(true);
    settings().setScaleFactor(0.9996);
    const RecordId id = addShot(*setup, 10, 90, 1000)->getId();
    // The prism constant gives 1000 - 0.03 = 999.97, the weather at 30 °C and 700 adds 44.467 ppm,
    // and the scale brings the distance to 999.6145, so the point lies at x = 1999.6145.
    const Point3d corrected{1000 + 999.97 * (1 + (287.96 - 105.45 * 700 / 303.15) * 1e-6) * 0.9996, 2000, 100};
    EXPECT_TRUE(isAt(10, corrected));

    // Everything the first write drew on is now changed. The eccentricity and scale corrections
    // stay switched on, so the same result needs the -0.03 and the 0.9996 kept with the shot, not
    // the emptied equipment or the new factor of 1.
    settings().setAtmosphericConditionsCorrection(false);
    settings().setScaleFactor(1);
    network().clearChildCaches(QorvSvNetwork::Notify::No);
    network().getReferencePair() = {};
    network().getDefaultEquipment() = {};
    const auto read = network().getObservation(id);
    EXPECT_TRUE(isNear(read->getComputedCoordinates(), corrected));
    EXPECT_DOUBLE_EQ(read->getStd1(), std::hypot(0.005, 0.005));
    EXPECT_EQ(read->getStationPoint(), 1U);
    EXPECT_EQ(read->getBacksightPoint(), 2U);
}

// The 10° reading becomes the orientation and the 11° one does not replace it: 100° - 10° turns
// the last shot exactly 90°. The query has no condition, so it relies on this setup being the only
// one.
TEST_F(Observation, TheFirstAngleToTheBacksightOrientsTheSetup) {
    const auto setup = addSetup(1, 2);
    addShot(*setup, 2, 10, 100);
    addShot(*setup, 2, 11, 100);
    addShot(*setup, 10, 100, 50);
    EXPECT_EQ(project.queryValue<double>("SELECT Orientation FROM Setup"), degrees(10));
    EXPECT_TRUE(isAt(10, {1050, 2000, 100}));
}

// A backsight that no point stands for yet is made by the first angle to it, which is then its own zero: the new point
// lies on the backsight's line, where the shot puts it, and not where the angle alone turned it before it oriented.
TEST_F(Observation, TheFirstAngleToABacksightThatItMakesPlacesItOnTheLine) {
    // Point 3 does not exist, so no azimuth can be computed from coordinates, and the setup needs
    // the 90° given by the user.
    QorvSvSetup added(&network());
    added.setStation(1);
    added.setBacksight(3);
    added.setUserAzimuth(true);
    added.setAzimuth(degrees(90));
    added.setTheodolite(1.5);
    ASSERT_OK(added.write());
    const auto setup = network().getSetup(added.getId());
    // The reading of 30° is its own zero, so nothing is turned from the azimuth of 90°, and 50 m
    // leads due east. Had the orientation still counted as 0 when the point was placed, it would
    // lie at an azimuth of 120°.
    const auto shot = addShot(*setup, 3, 30, 50);
    EXPECT_EQ(setup->getOrientation(), degrees(30));
    EXPECT_TRUE(isNear(shot->reduceObservation().position, {1050, 2000, 100}));
    EXPECT_TRUE(isAt(3, {1050, 2000, 100}));
    addShot(*setup, 3, 31, 60);
    EXPECT_TRUE(isAt(3, {1050, 2000, 100}));
}

// Face 1 turns 120° - 30° = 90°, to the east, and face 2 turns 35° - 215° = -180°, to the south.
// The face-2 zero is deliberately not 30° + 180° = 210°, so using the wrong face's reading would
// show as a 5° error.
TEST_F(Observation, CircleReadingsFollowTheBacksightReadingOfTheirFace) {
    const auto setup = addSetup(1, 2);
    const auto zero = addShot(*setup, 2, 30, 100, AngleKind::Face1);
    const auto otherFace = addShot(*setup, 2, 215, 100, AngleKind::Face2);
    addShot(*setup, 10, 120, 50, AngleKind::Face1);
    addShot(*setup, 11, 35, 50, AngleKind::Face2);
    EXPECT_TRUE(isAt(10, {1050, 2000, 100}));
    EXPECT_TRUE(isAt(11, {1000, 1950, 100}));

    // With the zero at 120° the face-1 shot is turned by nothing and lies due north. The setup is
    // asked rather than the stored point, which stays where the first write put it.
    zero->setData0(degrees(120));
    ASSERT_OK(zero->write());
    EXPECT_TRUE(isNear(*setup->getObservedPointCoordinates(10), {1000, 2050, 100}));
    // Then the face-2 reading serves, half a circle away at 35°: the shot is turned 85°. Without it, the orientation.
    ASSERT_OK(zero->erase());
    EXPECT_NEAR(setup->getObservedPointCoordinates(10)->y, 2000 + 50 * std::cos(degrees(85)), 1e-9);
    ASSERT_OK(otherFace->erase());
    // Readings by face left the orientation at 0, so the whole 120° is turned: 2000 + 50 cos 120°
    // = 1975.
    EXPECT_NEAR(setup->getObservedPointCoordinates(10)->y, 1975, 1e-9);
}

// Whichever face the backsight was read on, the circle reading of a point 90° from it is turned 90°, and is placed so
// when it is entered. The instrument's circle reads 40° where the backsight lies; with collimation c, each reading
// holds c / sin z of its own zenith, taken from face 1 and added to face 2, which the correction takes out.
TEST_F(Observation, ACircleReadingIsTurnedFromTheBacksightReadOnEitherFace) {
    constexpr double kCollimation = 1e-4;
    constexpr double kBacksightZenith = 1.5;
    constexpr double kZenith = 1.3;
    network().getDefaultEquipment().horizontalCollimation = kCollimation;
    const auto read = [](QorvSvObservation& shot, bool face2, double direction, double zenith, double collimation) {
        const double error = collimation / std::sin(zenith);
        shot.setAngleType(face2 ? AngleKind::Face2 : AngleKind::Face1);
        shot.setData0(face2 ? direction + std::numbers::pi + error : direction - error);
        shot.setVerticalType(VerticalKind::Angle);
        shot.setData2(face2 ? 2 * std::numbers::pi - zenith : zenith);
    };

    PointNumber point = 10;
    for (const bool collimated : {false, true}) {
        settings().setHorizontalCollimationCorrection(collimated);
        // The error goes into the readings only while its correction is on, so both passes must
        // give the same point.
        const double collimation = collimated ? kCollimation : 0;
        for (const bool backsightOnFace2 : {false, true}) {
            for (const bool face2 : {false, true}) {
                // Each combination gets a setup of its own, so that no backsight reading of an
                // earlier one can serve as the zero.
                const auto setup = addSetup(1, 2);
                QorvSvObservation backsight(setup.get());
                backsight.setPoint(2);
                read(backsight, backsightOnFace2, degrees(40), kBacksightZenith, collimation);
                ASSERT_OK(backsight.write());
                QorvSvObservation shot(setup.get());
                aim(shot, ++point, 0, 50);
                // This must follow aim, whose angle and vertical value it replaces; the 50 stays
                // as a horizontal distance, which at a zenith of 1.3 rises 50 / tan 1.3 = 13.88.
                read(shot, face2, degrees(130), kZenith, collimation);
                ASSERT_OK(shot.write());
                EXPECT_TRUE(isAt(point, {1050, 2000, 100 + 50 / std::tan(kZenith)}))
                    << "face " << (face2 ? 2 : 1) << " against the backsight on face " << (backsightOnFace2 ? 2 : 1)
                    << (collimated ? ", collimated" : "");
            }
        }
    }
}

TEST_F(Observation, ABacksightRowOfAFaceWithoutItsReadingIsNoZero) {
    // Another program may store a face without its reading. The backsight's reading of the other face serves then, as
    // where no row of that face was stored, or the orientation where the backsight has no reading at all.
    PointNumber point = 10;
    for (const bool otherFaceRead : {true, false}) {
        for (const AngleKind face : {AngleKind::Face1, AngleKind::Face2}) {
            const bool onFace2 = face == AngleKind::Face2;
            const auto setup = addSetup(1, 2);
            QorvSvObservation unread(setup.get());
            aim(unread, 2, 0, 100, face);
            unread.setData0(kSvUnsetValue);
            ASSERT_OK(unread.write());
            if (otherFaceRead)
                addShot(*setup, 2, onFace2 ? 30 : 210, 100, onFace2 ? AngleKind::Face1 : AngleKind::Face2);
            // Beside the other face, face 1 turns 120° - (210° - 180°) = 90° and face 2 turns 300°
            // - (30° + 180°) = 90°. Alone, the orientation of 0 leaves 120° on either face, which
            // puts the point at (1043.30, 1975).
            addShot(*setup, ++point, onFace2 ? 300 : 120, 50, face);
            const Point3d expected =
                otherFaceRead ? Point3d{1050, 2000, 100}
                              : Point3d{1000 + 50 * std::sin(degrees(120)), 2000 + 50 * std::cos(degrees(120)), 100};
            EXPECT_TRUE(isAt(point, expected))
                << "face " << (onFace2 ? 2 : 1) << (otherFaceRead ? " beside the other" : " alone");
        }
    }
}

// Each reading to point 3 is the only one of its face. Zeroed against the other face, 215° would
// be 5° past 30° + 180° and swing the point about 17 m aside at 200 m. The second update shows
// that the first left nothing behind that shifts the result.
TEST_F(Observation, TheOnlyReadingToABacksightDoesNotTurnIt) {
    addKnownPoint(3, {1000, 2200, 100}, CoordinateKind::Sideshot);
    const auto setup = addSetup(1, 3);
    addShot(*setup, 3, 30, 200, AngleKind::Face1);
    addShot(*setup, 3, 215, 200, AngleKind::Face2);
    addShot(*setup, 10, 120, 50, AngleKind::Face1);
    for (int pass = 0; pass < 2; ++pass) ASSERT_OK(network().updateDrawing(nullptr));
    EXPECT_TRUE(isAt(3, {1000, 2200, 100}));
    EXPECT_TRUE(isAt(10, {1050, 2000, 100}));
}

// Here setups use point 10, and the stored point follows the edit to 1100, unlike in the first
// case. From there point 1 lies due west, at 270°, and from point 2 the new place lies 100 east
// and 100 south, at 135°.
TEST_F(Observation, AnEditedShotMovesAndTurnsTheLaterSetupsThatUseItsPoint) {
    const auto shot = addShot(*addSetup(1, 2), 10, 90, 50);
    const auto standing = addSetup(10, 1);
    const auto sighting = addSetup(2, 10);
    shot->setData1(100);
    ASSERT_OK(shot->write());
    ASSERT_OK(standing->reload());
    EXPECT_TRUE(isNear(standing->getStationCoordinates(), {1100, 2000, 100}));
    EXPECT_NEAR(standing->getAzimuth(), degrees(270), 1e-12);
    EXPECT_TRUE(isAt(10, {1100, 2000, 100}));
    EXPECT_NEAR(sighting->getAzimuth(), degrees(135), 1e-12);
}

// Known coordinates are held as an observation whose first distance field is the x value. With
// point 1 at x = 900, point 2 lies 100 east and 100 north of it, hence 45°.
TEST_F(Observation, AnEditedControlRecordMovesItsPointAndTheSetupsOnIt) {
    const auto setup = addSetup(1, 2);
    const auto control = network().getObservation(network().findPointCoordinateRecordId(1));
    control->setData1(900);
    ASSERT_OK(control->write());
    EXPECT_TRUE(isAt(1, {900, 2000, 100}));
    EXPECT_TRUE(stored(1).isControlPoint());
    EXPECT_NEAR(setup->getAzimuth(), degrees(45), 1e-12);
}

TEST_F(Observation, ControlInPlanOnlyKeepsTheElevationOfThePointAndOfTheSetupsOnIt) {
    addPoint(5, {}, {500, 600, 42.5});
    const auto setup = addSetup(5, 1);
    // The unset elevation must count as not given: x and y are replaced, while 42.5 survives in
    // the point and in the setup standing on it.
    addKnownPoint(5, {501, 601, kSvUnsetValue});
    EXPECT_TRUE(isAt(5, {501, 601, 42.5}));
    ASSERT_OK(setup->reload());
    EXPECT_TRUE(isNear(setup->getStationCoordinates(), {501, 601, 42.5}));
}

// A shot with point number 0 is resolved by its name when written. Names match regardless of case,
// a new name gets a key with the name bit range, and a name that is a number, such as "77",
// becomes that point number.
TEST_F(Observation, ANameWithoutANumberGetsAKeyOfItsOwn) {
    const auto setup = addSetup(1, 2);
    const auto shootAt = [&](std::string_view name) {
        QorvSvObservation shot(setup.get());
        aim(shot, 0, 90, 50);
        shot.setPointName(name);
        // The fatal form of this check cannot be used here, because it returns without a value and
        // the lambda returns a point number.
        EXPECT_OK(shot.write());
        return shot.getPoint();
    };
    const PointNumber oak = shootAt("oak");
    EXPECT_GE(oak, kPointNameKeyBit);
    EXPECT_EQ(stored(oak).getName(), "OAK");
    EXPECT_NE(shootAt("elm"), oak);
    EXPECT_EQ(shootAt("Oak"), oak);
    EXPECT_EQ(shootAt("77"), 77U);
}

// Naming the quadrant converts the 30° already set: 30°, 180° - 30°, 180° + 30° and 360° - 30°.
// Whichever quadrant was named, the type reads back as a plain bearing.
TEST_F(Observation, ABearingKeepsItsAngleAndMovesIntoTheQuadrantNamed) {
    for (const auto& [kind, azimuth] : {std::pair{AngleKind::BearingNorthEast, 30},
                                        {AngleKind::BearingSouthEast, 150},
                                        {AngleKind::BearingSouthWest, 210},
                                        {AngleKind::BearingNorthWest, 330}}) {
        QorvSvObservation shot(&network());
        shot.setData0(degrees(30));
        shot.setAngleType(kind);
        EXPECT_NEAR(shot.getData0(), degrees(azimuth), 1e-12);
        EXPECT_EQ(shot.getObservationType(), ObservationTypes(ObservationType::Bearing));
    }
}

TEST_F(Observation, ErasingKnownCoordinatesTakesThePointButErasingAShotDoesNot) {
    const auto shot = addShot(*addSetup(1, 2), 10, 90, 50);
    ASSERT_OK(shot->erase());
    ASSERT_OK(network().getObservation(network().findPointCoordinateRecordId(2))->erase());
    EXPECT_TRUE(project.pointNumberExists(10));
    EXPECT_FALSE(project.pointNumberExists(2));

    // The object outlives its row, but writing it must fail rather than insert the shot anew. The
    // one row left is the known-coordinate record of point 1.
    EXPECT_EQ(shot->erase(), QorvSvStatus::ObservationNotFound);
    shot->setData1(1);
    EXPECT_EQ(shot->write(), QorvSvStatus::ObservationNotFound);
    EXPECT_EQ(countRows("Observation"), 1);
}

TEST_F(Observation, AShotWhosePointCannotBeStoredLeavesNothingAndCanBeWrittenAgain) {
    const auto setup = addSetup(1, 2);
    QorvSvObservation shot(setup.get());
    aim(shot, 10, 90, 50);
    // The point's insert fails after the shot was accepted for writing, so the observation must be
    // undone with it, and the object must stay fit for a first write once the trigger is dropped.
    failOn("INSERT ON Point");
    EXPECT_EQ(shot.write(), QorvSvStatus::DatabaseError);
    EXPECT_TRUE(setup->getObservationIds().empty());

    project.getConnection()->executeScript("DROP TRIGGER broken");
    ASSERT_OK(shot.write());
    EXPECT_EQ(setup->getObservationIds().size(), 1U);
    EXPECT_TRUE(isAt(10, {1050, 2000, 100}));
}

TEST_F(Observation, TheBulkInsertWritesRecordsOfTheNetworkAndLeavesThePointsAlone) {
    // This point exists only in memory, and its unset elevation is why the record is marked as
    // holding plan coordinates alone. The orphan belongs to no network, so the command refuses to
    // bind it.
    const QorvSvPoint point(&project, 30, {5, 6, kSvUnsetValue});
    QorvSvObservation orphan(&project);
    ASSERT_OK(project.transact([&] {
        QorvSvObservationRecordBulkInsertCommand insert(project);
        EXPECT_TRUE(insert.insertKnownPoint(network(), point, CoordinateKind::Sideshot));
        EXPECT_FALSE(insert.bindRecord(orphan));
    }));
    const auto record = network().getObservation(network().findPointSsRecordId(30));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getMask(), (ObservationMask{Role::Sideshot, Role::PlanCoordinates}));
    EXPECT_EQ(record->getComputedCoordinates(), point.position());
    EXPECT_FALSE(project.pointNumberExists(30));
}

}  // namespace
}  // namespace qorv
