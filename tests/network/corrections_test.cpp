/*
 * Checks when a changed correction setting reaches shots that exist already. A scale correction is
 * applied to cached shots as soon as the settings are saved, while the stored points wait for the
 * next update. Curvature and refraction is a switch kept on the shot, so the project's setting
 * leaves an old shot alone until setKeptCorrections changes it.
 */
#include "network_fixture.h"

namespace qorv {
namespace {

using Corrections = test::NetworkTest;

TEST_F(Corrections, ASavedChangeReducesCachedShotsAgainAndLeavesTheirPointsToTheUpdate) {
    settings().setScaleFactor(0.9996);
    {
        const auto shot = addShot(*addSetup(1, 2), 3, 90, 100);
        network().setNeedsUpdate(false);
        ASSERT_OK(settings().save());
        EXPECT_FALSE(network().getNeedsUpdate());

        // The shot is 100 m long, so its cached end moves from 1100 to 1000 + 100 * 0.9996 =
        // 1099.96. The stored point still reads 1100 after the reopening below.
        settings().setScaleFactorCorrection(true);
        ASSERT_OK(settings().save());
        EXPECT_TRUE(test::isNear(shot->getComputedCoordinates(), Point3d{1099.96, 2000, 100}));
    }
    reopenNetwork();
    EXPECT_TRUE(network().getNeedsUpdate());
    EXPECT_TRUE(isAt(3, {1100, 2000, 100}));
}

TEST_F(Corrections, AShotKeepsItsCurvatureSwitchUntilItIsSetOnTheShot) {
    settings().setCurvatureAndRefractionCorrection(false);
    ASSERT_OK(settings().save());
    const auto setup = addSetup(1, 2);
    QorvSvObservation level(setup.get());
    level.setPoint(3);
    level.setData0(test::degrees(90));
    level.setAngleType(AngleKind::Angle);
    level.setData1(1000);
    level.setDistanceType(DistanceKind::Slope);
    level.setData2(test::degrees(90));
    level.setVerticalType(VerticalKind::Angle);
    level.setData3(1.5);
    level.setTargetType(TargetKind::Height);
    ASSERT_OK(level.write());
    // A vertical angle of 90 degrees and a target as high as the instrument, both 1.5, leave the
    // station's elevation of 100.
    const double withoutCurvature = 100;

    settings().setCurvatureAndRefractionCorrection(true);
    ASSERT_OK(settings().save());
    ASSERT_OK(network().updateDrawing(nullptr));
    EXPECT_NEAR(stored(3).getElevation(), withoutCurvature, 1e-9);

    // With 0 for the setup id the call still reaches this setup's shot. The count is of shots
    // changed, so setting the same switch again gives 0.
    const auto changed = network().setKeptCorrections(0, true, std::nullopt);
    ASSERT_OK(changed.status);
    EXPECT_EQ(changed.value, 1U);
    EXPECT_TRUE(network().getNeedsUpdate());
    EXPECT_EQ(network().setKeptCorrections(setup->getId(), true, false).value, 0U);
    ASSERT_OK(network().updateDrawing(nullptr));
    // (1 - 0.13) d^2 / 2R for the default refraction coefficient and spheroid radius.
    EXPECT_NEAR(stored(3).getElevation(), withoutCurvature + 0.87 * 1000 * 1000 / (2 * settings().getSpheroidRadius()),
                1e-3);
    reopenNetwork();
    EXPECT_TRUE(network().getObservation(level.getId())->getFlagCurvatureAndRefraction());
}

}  // namespace
}  // namespace qorv
