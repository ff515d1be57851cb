/*
 * Checks how an edited shot travels through a network update, and how repeated shots are compared
 * and averaged. An edit is written first and leaves its network in need of an update;
 * updateDrawing then moves the points, works through the setups that stand on them and reaches
 * later networks that use them. The tolerance checks compare a shot with earlier ones, with known
 * coordinates or with an orientation, and the settings decide whether flagged shots still join a
 * mean. Both test suites share one fixture, and several tests depend on which network is current.
 */
#include <cmath>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "network/means.h"
#include "network_fixture.h"

namespace qorv {
namespace {

using Update = test::NetworkTest;
using Checks = test::NetworkTest;
using test::degrees;
using test::isNear;

TEST_F(Update, AnEditedShotMovesItsPointAndAllThatWasMeasuredFromThere) {
    const auto first = addSetup(1, 2);
    const auto shot = addShot(*first, 10, 90, 50);
    // This shot and the one to point 1 below contradict control on purpose: they would put 2 at
    // 2099 north and 1 at 1060 - 55 = 1005 east. Control must stay where it is.
    addShot(*first, 2, 0, 99);
    const auto second = addSetup(10, 1);
    addShot(*second, 1, 0, 55);
    addShot(*second, 11, 90, 20);
    shot->setData1(60);
    ASSERT_OK(shot->write());
    ASSERT_OK(network().updateDrawing(nullptr));

    EXPECT_TRUE(isAt(10, {1060, 2000, 100}));
    // The second setup stands on 10 and sights 1 in the west, so its angle of 90 points north.
    // Point 11 therefore follows the 10 units that its station moved.
    EXPECT_TRUE(isAt(11, {1060, 2020, 100}));
    EXPECT_TRUE(isAt(1, {1000, 2000, 100}));
    EXPECT_TRUE(isAt(2, {1000, 2100, 100}));
    EXPECT_EQ(countRows("Network WHERE NeedsUpdate"), 0);
}

TEST_F(Update, ItMarksTheLaterNetworksThatUseItsPointsAndUpdatesTheAutomaticOnes) {
    const Ref<QorvSvNetwork> main(&network());
    const auto shot = addShot(*addSetup(1, 2), 10, 90, 50);
    // Each later network stands on point 10 of the first one and adds a point of its own. It is
    // updated at once, so that a mark found later can come only from the edit.
    const auto addLater = [&](std::string_view name, PointNumber point) {
        addNetwork(name);
        addShot(*addSetup(10, 1), point, 90, 20);
        EXPECT_OK(network().updateDrawing(nullptr));
        return Ref(&network());
    };
    const auto manual = addLater("Manual", 20);
    const auto automatic = addLater("Automatic", 30);
    automatic->setAutomaticUpdate(true);
    // A network that uses none of the points must stay unmarked. It is also the current one during
    // the update, which is therefore called on the first network through its reference.
    addNetwork("Apart");
    addKnownPoint(40, {0, 0, 0});
    ASSERT_OK(network().updateDrawing(nullptr));

    shot->setData1(60);
    ASSERT_OK(shot->write());
    ASSERT_OK(main->updateDrawing(nullptr));
    EXPECT_TRUE(isAt(20, {1050, 2020, 100}));
    EXPECT_TRUE(isAt(30, {1060, 2020, 100}));
    EXPECT_TRUE(manual->getNeedsUpdate());
    // The one marked network is the manual one: the automatic one was updated along with the
    // first, and the first has cleared its own mark.
    EXPECT_EQ(countRows("Network WHERE NeedsUpdate"), 1);
}

TEST_F(Update, APointOfAnotherNetworkStaysWhereItIs) {
    addShot(*addSetup(1, 2), 10, 90, 50);
    addNetwork("Check");
    // Point 10 belongs to the first network, so a differing distance of 51 measured here does not
    // move it.
    addShot(*addSetup(1, 2), 10, 90, 51);
    ASSERT_OK(network().updateDrawing(nullptr));
    EXPECT_TRUE(isAt(10, {1050, 2000, 100}));
}

TEST_F(Update, OneThatFailsMovesNothingAndIsStillNeeded) {
    const auto shot = addShot(*addSetup(1, 2), 10, 90, 50);
    shot->setData1(60);
    ASSERT_OK(shot->write());
    // The failure strikes while points are being written. The mark has to survive both in memory
    // and in the table, or the pending change would be forgotten.
    failOn("UPDATE ON Point");
    EXPECT_EQ(network().updateDrawing(nullptr), QorvSvStatus::DatabaseError);
    EXPECT_TRUE(isAt(10, {1050, 2000, 100}));
    EXPECT_TRUE(network().getNeedsUpdate());
    EXPECT_EQ(countRows("Network WHERE NeedsUpdate"), 1);
}

TEST_F(Checks, AnOutlierIsFlaggedAndLeftOutOfTheMean) {
    settings().setUseDistanceDifference(true);
    settings().setDistanceDifference(0.05);
    settings().setIncludeToleranceErrorsInCalculations(false);
    const auto setup = addSetup(1, 2);
    const auto first = addShot(*setup, 10, 90, 50);
    const auto outlier = addShot(*setup, 10, 90, 53);
    const auto third = addShot(*setup, 10, 90, 50.02);

    // The first shot has nothing to be compared with, so its value stays unset. The third is
    // measured against 50 and not against 51.5, because the outlier of 53 is already left out. The
    // mean is (50 + 50.02) / 2 = 50.01.
    EXPECT_TRUE(isUnset(first->getToleranceValue1()));
    EXPECT_TRUE(outlier->hasToleranceError1());
    EXPECT_NEAR(third->getToleranceValue1(), 0.02, 1e-9);
    EXPECT_FALSE(third->hasToleranceError());
    ASSERT_OK(network().updateDrawing(nullptr));
    EXPECT_TRUE(isAt(10, {1050.01, 2000, 100}));
}

TEST_F(Checks, TheShotsOfASetupCheckedInOnePassGetWhatEachGetsChecked) {
    settings().setUseAngularDifference(true);
    settings().setUseDistanceDifference(true);
    settings().setUseCoordinateDifference(true);
    settings().setUseElevationDifference(true);
    settings().setAngularDifference(degrees(2.5));
    settings().setDistanceDifference(0.05);
    settings().setCoordinateDifference(0.05);
    settings().setElevationDifference(0.5);
    settings().setIncludeToleranceErrorsInCalculations(false);
    addKnownPoint(3, {1050, 2000, 100.2});
    // Point 10 is measured first from another setup, which is what the position of its shots is compared with.
    addShot(*addSetup(2, 1), 10, 180, 100);
    const auto setup = addSetup(1, 2);
    // Shots to several points are interleaved, with good ones, outliers and angles on both sides
    // of north, so a single pass has to keep separate running results for each point.
    for (const auto& [point, angle, distance] : std::vector<std::tuple<PointNumber, double, double>>{{10, 90, 50},
                                                                                                     {3, 90, 50.1},
                                                                                                     {10, 90, 53},
                                                                                                     {11, 359, 20},
                                                                                                     {10, 91, 50.02},
                                                                                                     {11, 1, 20.2},
                                                                                                     {11, 4, 20},
                                                                                                     {2, 0, 100},
                                                                                                     {10, 90, 50.01}}) {
        addShot(*setup, point, angle, distance);
    }
    // Results are copied here because the pass below writes its own into the same observations.
    std::vector<ToleranceResults> alone;
    const QorvSvIdList ids = setup->getObservationIds();
    for (const RecordId id : ids) {
        network().getObservation(id)->checkObservationTolerances();
        alone.push_back(network().getObservation(id)->getTolerances());
    }

    setup->checkShotTolerances();
    std::size_t errors = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const ToleranceResults& together = network().getObservation(ids.getAt(i))->getTolerances();
        SCOPED_TRACE(i);
        for (const auto member : {&ToleranceResults::angle, &ToleranceResults::distance, &ToleranceResults::coordinates,
                                  &ToleranceResults::elevation}) {
            // The values are compared exactly, so both ways have to take in the shots in the same
            // order and with the same arithmetic.
            EXPECT_EQ((together.*member).value, (alone[i].*member).value);
            EXPECT_EQ((together.*member).isError, (alone[i].*member).isError);
            errors += (together.*member).isError ? 1 : 0;
        }
    }
    // Without a few real errors the comparison could succeed on results that are all empty.
    EXPECT_GE(errors, 3U);
}

TEST_F(Checks, AnglesAreComparedAndAveragedAcrossNorth) {
    settings().setUseAngularDifference(true);
    settings().setAngularDifference(degrees(2.5));
    const auto setup = addSetup(1, 2);
    addShot(*setup, 10, 359, 50);
    // From 359 to 1 is 2 degrees, not 358. The mean of the two is 0, so the next shot at 3 lies 3
    // degrees off, beyond the 2.5 allowed.
    EXPECT_NEAR(addShot(*setup, 10, 1, 52)->getToleranceValue2(), degrees(2), 1e-12);
    const auto third = addShot(*setup, 10, 3, 51);
    EXPECT_NEAR(third->getToleranceValue2(), degrees(3), 1e-12);
    EXPECT_TRUE(third->hasToleranceError2());

    const auto mean = AverageObservations(network(), 1, 2, 10);
    ASSERT_OK(mean.status);
    EXPECT_EQ(mean.value.angleCount, 3);
    // The three angles average to 1 degree and the distances 50, 52 and 51 to 51. The flagged
    // third shot is part of both.
    EXPECT_TRUE(isNear(mean.value.position, {1000 + 51 * std::sin(degrees(1)), 2000 + 51 * std::cos(degrees(1)), 100}));
    EXPECT_EQ(AverageObservations(network(), 1, 2, 99).status, QorvSvStatus::NetworkNotFound);

    // A setup on the same station that sights another backsight joins the mean only when its azimuth does not come
    // from that backsight.
    addKnownPoint(5, {1100, 2000, 100});
    const auto other = addSetup(1, 5);
    addShot(*other, 10, 1, 51);
    EXPECT_EQ(AverageObservations(network(), 1, 2, 10).value.angleCount, 3);
    other->setAzimuthFlag(true);
    ASSERT_OK(other->write());
    EXPECT_EQ(AverageObservations(network(), 1, 2, 10).value.angleCount, 4);
}

// An instrument with a collimation error c reads a level backsight c short of the orientation on face 1 and c past it
// on face 2 (less half a circle), so its two faces lie 2c apart, as each of them lies c from the orientation. A setup
// without an orientation has nothing but the two readings to compare.
TEST_F(Checks, TheTwoFacesOfABacksightLieAsFarApartAsTheyWereRead) {
    // The collimation error is 20 seconds and the tolerance 30. Each face alone is within
    // tolerance of the orientation, but the 40 seconds between the faces are not, so a check
    // against the orientation alone would miss the error.
    constexpr double kCollimation = 20.0 / 3600;
    struct Circle {
        VerticalAngleType type;
        double levelOnFace1;
        double levelOnFace2;
    };
    // A level sight reads differently on each kind of circle, and the two faces lie half a circle
    // apart: 90 and 270 from the zenith, 0 and 180 from the horizon, 270 and 90 from the nadir.
    constexpr Circle kCircles[] = {{VerticalAngleType::Zenith, 90, 270},
                                   {VerticalAngleType::Horizon, 0, 180},
                                   {VerticalAngleType::Nadir, 270, 90}};
    settings().setUseAngularDifference(true);
    settings().setAngularDifference(degrees(30.0 / 3600));
    for (const Circle& circle : kCircles) {
        for (const bool oriented : {true, false}) {
            const auto setup = addSetup(1, 2);
            if (oriented) setup->setOrientation(degrees(40));
            setup->setEquipmentVerticalAngleType(circle.type);
            ASSERT_OK(setup->write());
            const auto read = [&](double angle, AngleKind face, double vertical) {
                QorvSvObservation shot(setup.get());
                aim(shot, 2, angle, 100, face);
                shot.setData2(degrees(vertical));
                shot.setVerticalType(VerticalKind::Angle);
                EXPECT_OK(shot.write());
                return network().getObservation(shot.getId());
            };
            const auto face1 = read(40 - kCollimation, AngleKind::Face1, circle.levelOnFace1);
            const auto face2 = read(220 + kCollimation, AngleKind::Face2, circle.levelOnFace2);
            const std::string label = fmt::format("circle {}, {}", toUnderlying(circle.type),
                                                  oriented ? "oriented" : "without an orientation");
            EXPECT_NEAR(face2->getToleranceValue2(), degrees(2 * kCollimation), 1e-12) << label;
            EXPECT_TRUE(face2->hasToleranceError2()) << label;
            // Face 1 is read first, without a partner to differ from, so the error falls on face 2
            // alone.
            EXPECT_FALSE(face1->hasToleranceError()) << label;
        }
    }
}

TEST_F(Checks, AShotWhoseSetupIsGoneEndsTheMeanWithoutAPosition) {
    const auto setup = addSetup(1, 2);
    addShot(*setup, 10, 90, 50);
    addShot(*setup, 10, 90, 52);
    const RecordId orphaned = addSetup(1, 2)->getId();
    addShot(*network().getSetup(orphaned), 10, 90, 60);
    const RecordId main = network().getId();
    // The row is deleted directly in the table, which leaves the third shot behind without its
    // setup. The network is then reopened so that no setup held in memory can hide the gap.
    project.executeStatement("DELETE FROM Setup WHERE Id=?", orphaned);
    reopenNetwork();
    const Ref<QorvSvNetwork> other = project.getNetworkCache().getObject(addNetwork("Other"));

    // The network that is averaged is not the current one, and averaging must not switch to it.
    const auto mean = AverageObservations(*project.getNetworkCache().getObject(main), 1, 2, 10);
    ASSERT_OK(mean.status);
    // The 60 of the orphaned shot is not taken in: (50 + 52) / 2 = 51. The call still succeeds, so
    // the null position is what tells a caller that none could be computed.
    EXPECT_EQ(mean.value.horizontalDistanceCount, 2);
    EXPECT_NEAR(mean.value.horizontalDistance, 51, 1e-9);
    EXPECT_EQ(mean.value.position, kNullPoint3d);
    EXPECT_EQ(QorvSvNetwork::getCurrentNetwork(), other.get());
}

TEST_F(Checks, KnownCoordinatesAreTheReferenceAndWinOverAMean) {
    settings().setUseCoordinateDifference(true);
    settings().setUseElevationDifference(true);
    settings().setCoordinateDifference(0.05);
    settings().setElevationDifference(0.5);
    addKnownPoint(3, {1050, 2000, 100.2});
    const auto shot = addShot(*addSetup(1, 2), 3, 90, 50.1);
    // The shot ends at 1050.1 east and 100 high against the known 1050 and 100.2. That is 0.1 off
    // in plan, over the 0.05 allowed, and 0.2 in height, within the 0.5. The average returns the
    // known position unchanged.
    EXPECT_NEAR(shot->getToleranceValue0(), 0.1, 1e-9);
    EXPECT_NEAR(shot->getToleranceValue3(), 0.2, 1e-9);
    EXPECT_TRUE(shot->hasToleranceError0());
    EXPECT_FALSE(shot->hasToleranceError3());
    EXPECT_EQ(AverageObservations(network(), 1, 2, 3).value.position, (Point3d{1050, 2000, 100.2}));
}

TEST_F(Checks, AnAzimuthIsFoundInEitherSenseAndAnAngleNever) {
    addShot(*addSetup(1, 2), 10, 90, 50);
    // A direction recorded from 3 to 9 also answers for 9 to 3, turned by half a circle. The shot
    // to 10 was measured as an angle from a backsight and is no azimuth, so it is not found.
    addDirection(3, 9, 30);
    EXPECT_EQ(AzimuthBetweenPointsFromObservations(3, 9), degrees(30));
    EXPECT_NEAR(AzimuthBetweenPointsFromObservations(9, 3).value_or(0), degrees(210), 1e-12);
    EXPECT_FALSE(FindObservationBetweenPoints(1, 10));
}

TEST_F(Update, ThePointsOfALaterNetworkDoNotJoinTheOneThatSetOffItsUpdate) {
    const RecordId main = network().getId();
    const auto shot = addShot(*addSetup(1, 2), 3, 90, 50);
    addNetwork("Detail");
    addShot(*addSetup(3, 1), 4, 180, 20);
    network().setAutomaticUpdate(true);

    // The update starts from the first network and runs the later one as a consequence. Afterwards
    // the first must be current again, and point 4 must not have slipped into its point list.
    QorvSvNetwork::setCurrentNetwork(main);
    shot->setData1(60);
    ASSERT_OK(shot->write());
    ASSERT_OK(network().updateDrawing(nullptr));
    // Station 3 moves from 1050 to 1060 east, and the later setup's shot carries on 20 further
    // east.
    EXPECT_TRUE(isAt(4, {1080, 2000, 100}));
    EXPECT_EQ(network().getId(), main);
    EXPECT_FALSE(project.getListIdsOfOwner(kPointList, main).value.contains(stored(4).getId()));
}

TEST_F(Update, ABacksightThatOrientsTheSetupKeepsItsLineHoweverOftenItRuns) {
    addPoint(10, {}, {1050, 2000, 100});
    const auto setup = addSetup(1, 10);
    setup->setOrientation(0);
    ASSERT_OK(setup->write());
    // The backsight shot is slightly off the line, by 0.01 degrees. Its distance moves point 10 to
    // 49.9, but its angle must not turn the line; otherwise the station's own backsight would
    // drift from run to run, and point 11 with it.
    addShot(*setup, 10, 0.01, 49.9);
    addShot(*setup, 11, 90, 20);
    for (int run = 0; run < 3; ++run) ASSERT_OK(network().updateDrawing(nullptr));
    EXPECT_TRUE(isAt(10, {1049.9, 2000, 100}));
    EXPECT_TRUE(isAt(11, {1000, 1980, 100}));
}

TEST_F(Update, AnUpdateAfterATranslationLeavesThePointsWhereThatPutThem) {
    addShot(*addSetup(1, 2), 3, 90, 50);
    // Point 99 has no coordinates, so the second setup is oriented by this recorded direction
    // alone. The translation has to turn it from 90 to 180 degrees; left at 90, the update would
    // put 4 at (1030, 1970).
    addDirection(3, 99, 90);
    addShot(*addSetup(3, 99), 4, 0, 20);
    ASSERT_OK(project.translateDatabase({1000, 2000}, 10, 20, 1, degrees(90)));
    ASSERT_OK(network().updateDrawing(nullptr));
    // Point 3 lies 50 east of the base point. A clockwise quarter turn puts it 50 south, and the
    // shift of 10, 20 and 1 then gives (1010, 1970, 101).
    EXPECT_TRUE(isAt(3, {1010, 1970, 101}));
    EXPECT_TRUE(isAt(4, {1010, 1950, 101}));
}

TEST_F(Update, AShotByAzimuthOrBearingTurnsWithTheProject) {
    const auto setup = addSetup(1, 2);
    // Neither shot depends on the backsight, so turning the points is not enough: the stored
    // directions must turn as well, or the second update would put the points back.
    addShot(*setup, 3, 90, 50, AngleKind::Azimuth);
    addShot(*setup, 4, 45, 20, AngleKind::BearingSouthEast);
    ASSERT_OK(network().updateDrawing(nullptr));
    ASSERT_OK(project.translateDatabase({1000, 2000}, 0, 0, 0, degrees(90)));
    ASSERT_OK(network().updateDrawing(nullptr));
    // South 45 east turned clockwise by 90 degrees becomes south 45 west, in another quadrant.
    // Both legs are 20 times the root of one half, about 14.14, and the easting changes its sign.
    const double leg = 20 * std::sqrt(0.5);
    EXPECT_TRUE(isAt(3, {1000, 1950, 100}));
    EXPECT_TRUE(isAt(4, {1000 - leg, 2000 - leg, 100}));
}

}  // namespace
}  // namespace qorv
