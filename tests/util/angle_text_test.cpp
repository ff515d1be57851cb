/*
 * Checks the conversion of typed angles to radians and back, and the text shown for angles,
 * bearings and distances. Packed angles hold degrees before the point and minutes and seconds in
 * the digits after it, so 12.3456 means 12 degrees 34 minutes 56 seconds. The conversion tests run
 * tables of inputs against radians built separately by a small helper. The text tests concentrate
 * on rounding that carries and on directions that lie on, or a hair beside, a cardinal one.
 */
#include "project/util/angle_text.h"

#include <cmath>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "project/util/angle_units.h"
#include "project/util/unset.h"

namespace qorv {
namespace {

using enum QorvSvAngleUnit;
using enum AngleForm;

// Minutes and seconds may exceed 59: dms(0, 90) is one and a half degrees. For a negative angle,
// negate the whole result, since dms(-30, 30) would give -29.5 degrees.
constexpr double dms(double degrees, double minutes = 0, double seconds = 0) {
    return (degrees + minutes / 60 + seconds / 3600) * kPi / 180;
}

// The validity is kept as the plain number behind the enum. The same input can earn different
// numbers from different functions: 370 packed degrees gives 0 in the first table and 12 in the
// second.
struct CheckCase {
    double value;
    QorvSvAngleUnit unit;
    double radians;
    int validity;
};

void expectChecked(const CheckedAngle& angle, const CheckCase& expected) {
    EXPECT_NEAR(angle.radians, expected.radians, 1e-12) << expected.value;
    EXPECT_EQ(static_cast<int>(angle.validity), expected.validity) << expected.value;
}

TEST(AngleUnits, TypedAnglesAreConvertedAndChecked) {
    // Sixty minutes or seconds carry and are flagged: 10.6 becomes 11 degrees with 10, and 10.0060
    // becomes 10 degrees 1 minute with 11. Too large an angle is usually reduced, 450 decimal
    // degrees to 90, but 400 grads stays a full turn.
    const CheckCase cases[] = {
        {12.3456, Dms, dms(12, 34, 56), 0},
        {-30.3, Dms, -dms(30, 30), 0},
        {370, Dms, dms(10), 0},
        {10.6, Dms, dms(11), 10},
        {10.0060, Dms, dms(10, 1), 11},
        {INFINITY, Dms, kSvUnsetValue, 12},
        {400, Grads, kTwoPi, 13},
        {450, DecimalDegrees, dms(90), 16},
        {1600, Mils, dms(90), 0},
        {6, Radians, 6, 0},
        {7, Radians, 7 - kTwoPi, 15},
        {kSvUnsetValue, Grads, kSvUnsetValue, 0},
    };
    for (const CheckCase& c : cases) expectChecked(dmsToRadiansChecked(c.value, c.unit), c);
    EXPECT_LT(dmsToRadiansChecked(1e30, Dms).radians, kTwoPi);
}

TEST(AngleUnits, ATypedAngleStaysBelowAFullCircleInEveryUnit) {
    // Here 370 degrees is still reduced to 10 but is flagged, and -400 keeps its sign as -40. A
    // full circle in grads or mils stays one full turn, with a flag.
    const CheckCase cases[] = {
        {359.5959, Dms, dms(359, 59, 59), 0},   {370, Dms, dms(10), 12},  {-400, Dms, -dms(40), 12},
        {399.9, Grads, dms(359.91), 0},         {400, Grads, kTwoPi, 13}, {6400, Mils, kTwoPi, 14},
        {kSvUnsetValue, Dms, kSvUnsetValue, 0},
    };
    for (const CheckCase& c : cases) expectChecked(typedAngleToRadians(c.value, c.unit), c);
}

TEST(AngleUnits, TypedBearingsStopAtARightAngle) {
    // A bearing past the right angle is flagged but not reduced: 90.0001 stays 90 degrees and 1
    // second. A negative one loses its sign.
    const CheckCase cases[] = {
        {90.0001, Dms, dms(90, 0, 1), 12}, {45.6, Dms, dms(46), 10}, {-10, DecimalDegrees, dms(10), 12},
        {100, Grads, dms(90), 0},          {1600, Mils, dms(90), 0}, {1.6, Radians, 1.6, 15},
    };
    for (const CheckCase& c : cases) expectChecked(bearingAngleToRadiansChecked(c.value, c.unit), c);
}

TEST(AngleUnits, EveryWholeMinuteSurvivesNumberAndText) {
    // The step of 11 shares no factor with 60, so each minute from 0 to 59 still occurs. Minute
    // 671, for example, is packed as 11.11.
    for (int minute = 0; minute < 360 * 60; minute += 11) {
        const int degrees = minute / 60;
        const double packed = degrees + (minute % 60) / 100.0;
        ASSERT_NEAR(radiansToUnitValue(dmsToRadians(packed), Dms), packed, 1e-11);
        ASSERT_NEAR(roundAngleViaText(dms(0, minute), Dms, 6), packed, 1e-11);
    }
    EXPECT_NEAR(radiansToUnitValue(-0.5, Dms), -28.3852403, 1e-7);
}

TEST(AngleText, RoundsSecondsAndCarries) {
    const DisplayFormat fine{.anglePrecision = 6};
    EXPECT_EQ(formatAngleText(dms(12, 3, 7.25), Dms, Symbols, fine), "12%%d03'07.25\"");
    // At two decimals 59.996 seconds becomes 60.00, which has to carry through the minutes into
    // the degrees.
    EXPECT_EQ(formatAngleText(dms(29, 59, 59.996), Dms, Dashes, fine), "30-00-00.00");
    // A negative angle that rounds to zero must not show a minus sign.
    EXPECT_EQ(formatAngleText(-1e-12, Dms, Dashes, {}), "0-00-00");
    EXPECT_EQ(formatAngleText(dms(90), Grads, Dashes, {}), "100.0000");
    EXPECT_EQ(formatAngleDmsText(dms(12, 3, 7.25), Dms, 6, Packed), "12.030725");
    EXPECT_EQ(formatAngleDmsText(0.041597013839198185, Dms, 2, Packed), "2.2300");
    EXPECT_EQ(formatAngleDmsText(-dms(1), Dms, 4, Dashes), "-1-00-00");
    EXPECT_EQ(formatAngleDmsText(kSvUnsetValue, Dms, 4, Dashes), "");
    // Just below a full turn the text rounds up to 360, while 360 itself shows as zero.
    EXPECT_EQ(formatAngleDms(359.99999, 4, Dashes, {}), "360-00-00");
    EXPECT_EQ(formatAngleDms(360, 4, Dashes, {}), "00-00-00");
    EXPECT_EQ(formatAngleDms(-5.9999, 2, Symbols, {}), "-06%%d00'");
    EXPECT_EQ(formatAngleDms(5.5, 0, Symbols, {}), "06%%d");
    EXPECT_EQ(formatArcSeconds(3725.5, {}), "1.02055");
    EXPECT_EQ(formatDistance(12.3456789, {.distanceUnit = QorvSvDistanceUnit::Meter, .linearPrecision = 2}), "12.3457");
}

TEST(AngleText, LinesShowAsBearingsOrAzimuths) {
    // The formatter takes a direction counterclockwise from east, so azimuth 100 is passed as its
    // equivalent, 10 degrees below east. South azimuths add half a turn, giving 280, and have no
    // effect on a quadrant bearing.
    const double direction = swapAzimuthAndDirection(dms(100));
    EXPECT_EQ(formatBearingNormalized(direction, Dms, Dashes, {}), "S 80-00-00 E");
    EXPECT_EQ(formatBearingNormalized(direction, Dms, Dashes, {.southAzimuths = true}), "S 80-00-00 E");
    EXPECT_EQ(formatBearingNormalized(direction, Dms, Dashes, {.azimuths = true}), "100-00-00");
    EXPECT_EQ(formatBearingNormalized(direction, Dms, Dashes, {.azimuths = true, .southAzimuths = true}), "280-00-00");
    EXPECT_EQ(formatDirectionWords(dms(355), Dms, Dashes, {}), "N 05-00-00 W");
    // A line that shows as a cardinal direction reads as that direction does.
    const struct {
        double azimuth;
        const char* words;
    } cardinals[] = {
        {-1e-12, "N 00-00-00 E"},
        {-0.0, "N 00-00-00 E"},
        {kHalfPi - 1e-12, "S 90-00-00 E"},
        {kPi - 1e-12, "S 00-00-00 W"},
        {kPi + kHalfPi - 1e-12, "N 90-00-00 W"},
        {-dms(0, 0, 0.6), "N 00-00-01 W"},
        {dms(0, 0, 0.4), "N 00-00-00 E"},
    };
    for (const auto& test : cardinals) {
        SCOPED_TRACE(test.azimuth);
        EXPECT_EQ(formatDirectionWords(test.azimuth, Dms, Dashes, {}), test.words);
    }
    EXPECT_EQ(formatBearingBetweenPoints({0, 0}, {0, -1}, 0, 4, Dashes, {}), "S 00-00-00 E");
    // The line points 45 degrees above east; less the reference of -60 that is 105, or 15 degrees
    // west of north.
    EXPECT_EQ(formatBearingBetweenPoints({0, 0}, {1, 1}, -dms(60), 4, Dashes, {}), "N 15-00-00 W");
    EXPECT_NEAR(quadrantBearingDmsToDirection(Quadrant::SouthWest, 30), dms(240), 1e-12);
}

TEST(AngleText, ALineAlongTheReferenceReadsFromTheSideItsTurnFallsOn) {
    // These lines lie on an axis or within rounding of it, so the last bits of the turn from the
    // reference decide between north and south.
    const struct {
        Point2d to;
        double reference;
        const char* bearing;
    } cases[] = {
        {{1, 0}, 0, "N 90-00-00 E"},
        {{1, 0}, -0.0, "N 90-00-00 E"},
        {{1, 0}, 2 * kPi, "N 90-00-00 E"},
        {{1, 0}, -2 * kPi, "N 90-00-00 E"},
        // Below the reference by less than rounding can tell: a whole turn, north.
        {{1, 0}, 1e-17, "N 90-00-00 E"},
        // Below it by a little more: just short of a turn, south.
        {{1, 0}, 1e-15, "S 90-00-00 E"},
        // A hair short of a turn that rounds up to two: one is taken, and a whole turn reads south.
        {{1, -6.4324905987065464e-16}, -2 * kPi, "S 90-00-00 E"},
        {{1, 0}, 4 * kPi, "N 90-00-00 E"},
        {{0, 1}, -4 * kPi, "N 00-00-00 E"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(fmt::format("to {},{} against {}", test.to.x, test.to.y, test.reference));
        EXPECT_EQ(formatBearingBetweenPoints({0, 0}, test.to, test.reference, 4, Dashes, {}), test.bearing);
    }
}

}  // namespace
}  // namespace qorv
