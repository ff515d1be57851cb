/*
 * Writes a network as a field book and compares the text. Records of known points and directions
 * come first, then the setups with their shots. A condition such as the prism height or the scale
 * factor stays in force for the shots after it, so the writer puts one out only when it changes
 * and has to end it explicitly when a shot has none.
 */
#include <sstream>

#include "network_fixture.h"

namespace qorv {
namespace {

using NetworkFieldBook = test::NetworkTest;
using test::degrees;

TEST_F(NetworkFieldBook, ListsRecordsThenSetupsAndRepeatsNoCondition) {
    settings().setDistanceUnit(QorvSvDistanceUnit::Meter);
    settings().setAngleUnit(QorvSvAngleUnit::Dms);
    addKnownPoint(3, {5, 6, kSvUnsetValue}, CoordinateKind::Sideshot);
    // Angles are written as degrees, a point, then minutes and seconds: 45.5 degrees is 45 degrees
    // 30 minutes, hence 45.30 in the book. Likewise 90.25 becomes 90.15.
    addDirection(2, 4, 45.5);
    network().getReferencePair() = {20, 760};
    const auto setup = addSetup(1, 2);
    const auto sloped = addShot(*setup, 10, 90.25, 50);
    sloped->setData2(degrees(89));
    sloped->setVerticalType(VerticalKind::Angle);
    sloped->setPointDescription("Iron pin");
    ASSERT_OK(sloped->write());
    // The prism height is the same as for shot 10, so no second PRISM line may appear. The
    // quadrant south east is written as 2.
    addShot(*setup, 11, 30, 25, AngleKind::BearingSouthEast);
    // A stadia reading has no prism, which gives the PRISM NULL line, and its scale factor is the
    // first in this setup, which gives the SF line.
    const auto stadia = addShot(*setup, 12, 120, 0.5, AngleKind::Azimuth);
    stadia->setTargetType(TargetKind::Stadia);
    stadia->setScaleFactor(0.9996);
    ASSERT_OK(stadia->write());

    std::ostringstream out;
    ASSERT_OK(network().writeFieldBook(out));
    EXPECT_EQ(out.str(),
              "NEZ 1 2000.00000000 1000.00000000 100.00000000 \"\"\n"
              "NEZ 2 2100.00000000 1000.00000000 100.00000000 \"\"\n"
              "NE SS 3 6.00000000 5.00000000 \"\"\n"
              "AZ 2 4 45.30000000\n"
              "\n" +
                  std::string(79, '!') + "\n! " + setup->getDisplayName() +
                  "\n"
                  "STN 1 1.50000000 \"\"\n"
                  "  BS 2 NULL\n"
                  "  TEMP 20.00000000 C\n"
                  "  PRESS 760.00000000 MM\n"
                  "  PRISM 1.50000000\n"
                  "  AD VA 10 90.15000000 50.00000000  89.00000000 \"Iron pin\"\n"
                  "  BD  11 30.00000000 2.000000 25.00000000   \n"
                  "  SF 0.99960000\n"
                  "  PRISM NULL\n"
                  "! Warning: a stadia reading cannot have an azimuth\n"
                  "  STADIA  12 120.00000000 0.50000000 1.50000000  \n"
                  "\n\n");
    // Adding shots leaves a network in need of an update, so writing the book must have brought it
    // up to date.
    EXPECT_FALSE(network().getNeedsUpdate());
}

TEST_F(NetworkFieldBook, AShotWithoutATargetHeightEndsTheLastOneWhateverItsKind) {
    settings().setDistanceUnit(QorvSvDistanceUnit::Meter);
    const auto setup = addSetup(1, 2);
    addShot(*setup, 10, 90, 50);
    const auto bare = addShot(*setup, 11, 180, 40);
    bare->setData3(kSvUnsetValue);
    ASSERT_OK(bare->write());
    // The target is still of the height kind, only without a value. Were the writer to go by the
    // kind alone, the 1.5 of shot 10 would carry over to shot 11.
    ASSERT_TRUE(bare->getObservationType().has(ObservationType::TargetHeight));

    std::ostringstream out;
    ASSERT_OK(network().writeFieldBook(out));
    EXPECT_THAT(out.str(), testing::HasSubstr("  PRISM NULL\n  AD  11 "));
}

}  // namespace
}  // namespace qorv
