/*
 * Checks unit conversion against ratios worked out by hand, one table row at a time, and then the
 * metres that one unit holds.
 */
#include "base/units.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(Units, ConversionsAreExactToTheDefinitions) {
    struct Case {
        double value;
        HostUnit from;
        HostUnit to;
        double expected;
    };
    // The last two rows pair a length with an area and with no unit at all: there is no factor
    // between them, so the 2 comes back as it went in.
    const Case cases[] = {
        {1, HostUnit::Foot, HostUnit::Inch, 12},
        {12, HostUnit::Inch, HostUnit::Foot, 1},
        {3, HostUnit::Foot, HostUnit::Yard, 1},
        {1, HostUnit::Mile, HostUnit::Foot, 5280},
        {1, HostUnit::UsSurveyFoot, HostUnit::UsSurveyInch, 12},
        {1, HostUnit::Meter, HostUnit::UsSurveyFoot, 3937.0 / 1200.0},
        {1, HostUnit::UsSurveyFoot, HostUnit::Meter, 1200.0 / 3937.0},
        {1, HostUnit::UsSurveyFoot, HostUnit::Foot, 500'000.0 / 499'999.0},
        {0.1, HostUnit::Meter, HostUnit::Millimeter, 100},
        {1, HostUnit::SquareMeter, HostUnit::SquareFoot, 1'562'500.0 / 145'161.0},
        {1, HostUnit::CubicFoot, HostUnit::CubicMeter, 0.028316846592},
        {-1e20, HostUnit::Meter, HostUnit::Foot, -3.280839895013124e20},
        {2, HostUnit::Meter, HostUnit::SquareFoot, 2},
        {2, HostUnit::None, HostUnit::Meter, 2},
    };
    for (const auto& [value, from, to, expected] : cases) {
        // The comparison is exact, so a factor rounded once too often fails its row.
        EXPECT_EQ(convertUnit(value, from, to), expected)
            << value << " from " << static_cast<int>(from) << " to " << static_cast<int>(to);
    }
    // Where multiplying by the numerator first would overflow.
    EXPECT_DOUBLE_EQ(convertUnit(1e305, HostUnit::Meter, HostUnit::Foot), 1e305 / 0.3048);
    EXPECT_EQ(metersPerUnit(HostUnit::UsSurveyFoot), 1200.0 / 3937.0);
    // An area has no length in metres, so the result tests false.
    EXPECT_FALSE(metersPerUnit(HostUnit::SquareMeter));
}

}  // namespace
}  // namespace qorv
