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

        settings().setScaleFactorCorrection(true);
        ASSERT_OK(settings().save());
        EXPECT_TRUE(test::isNear(shot->getComputedCoordinates(), Point3d{1099.96, 2000, 100}));
    }
    reopenNetwork();
    EXPECT_TRUE(network().getNeedsUpdate());
    EXPECT_TRUE(isAt(3, {1100, 2000, 100}));
}

}  // namespace
}  // namespace qorv
