/*
 * Checks the shape that linework gives to figures: right turns, rectangles, extensions, fillets,
 * arcs, circles, offsets and fitted curves. Tables of worked examples pair a site with the exact
 * corners and warnings expected of it. The same sites then serve as input for a second check,
 * which turns, mirrors and moves each one and expects the figures to follow. Curves fitted through
 * many shots are tested for smoothness instead of exact corners, and a long run of random codes
 * shows that no coordinate becomes infinite or unset.
 */
#include <cmath>
#include <numbers>
#include <random>
#include <regex>

#include <gtest/gtest.h>

#include "base/text.h"
#include "geometry/arc.h"
#include "site.h"
#include "support/near.h"

namespace qorv::test {
namespace {

using enum LwStatus;

// Tests that loop over this list cover each curve fit method; a method added to the engine is
// tested only once it is listed here.
constexpr LwCurveFitMethod kMethods[] = {LwCurveFitMethod::TwoArcs, LwCurveFitMethod::Spline,
                                         LwCurveFitMethod::TangentSpline};

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

/// The bulge of an arc that turns left by `degrees`.
double left(double degrees) {
    // A bulge is the tangent of a quarter of the arc's angle, positive to the left: a half circle
    // gives 1, a quarter circle about 0.414 and a straight leg 0.
    return std::tan(radians(degrees) / 4);
}
double right(double degrees) {
    return -left(degrees);
}

const double kRoot3 = std::sqrt(3.0);
const double kRoot5 = std::sqrt(5.0);
// The cosine and the sine of 45 degrees alike; it places shots halfway round a quarter circle.
const double kCos45 = std::sqrt(0.5);

// One expected vertex. The bulge belongs to the leg that leaves this corner, as it does in the
// figures. Bulge and elevation come last, so a flat, straight figure needs only x and y.
struct Corner {
    double x;
    double y;
    double bulge = 0;
    double z = 0;
};

// The figures of an example are listed in the order in which the run yields them, offsets after
// the figure they follow.
struct Figure {
    std::string name;
    std::vector<Corner> corners;
    bool closed = false;
};

constexpr bool kClosed = true;

// A site with what it must give. In the first example of kLegs the turns 8, 4, -2 and 6 go east,
// south, east and south, since each is square to the leg before it and a negative one goes left.
// Closing adds 10, which makes a way of 30 from elevation 13 back to 10, a fall of 0.1 per unit:
// 13 - 0.8 = 12.2 after the first turn, then 11.8, 11.6 and 11.
struct WorkedExample {
    const char* title;
    Site site;
    std::vector<Figure> figures;
    // Left out, it means that the run must give no warning at all; the lists are compared in full
    // and in order.
    std::vector<LineworkWarning> warnings = {};
};

// clang-format off
const std::vector<WorkedExample> kLegs{
    {"right turns, graded back to the first shot",
     {{0, 0, "H B", 10}, {0, 10, "H RT 8 4 -2 6 C", 13}},
     {{"H", {{0, 0, 0, 10}, {0, 10, 0, 13}, {8, 10, 0, 12.2}, {8, 6, 0, 11.8}, {10, 6, 0, 11.6}, {10, 0, 0, 11}}, kClosed}}},
    {"right turns square to the arc before them",
     {{0, 0, "H B"}, {0, 10, "H CB"}, {5, 15, "H"}, {10, 10, "H CE RT 4 3"}},
     {{"H", {{0, 0}, {0, 10, right(90)}, {5, 15, right(90)}, {10, 10}, {6, 10}, {6, 13}}}}},
    {"rectangle of a width, to the left",
     {{0, 0, "H B"}, {0, 10, "H RE-5"}},
     {{"H", {{0, 0}, {0, 10}, {-5, 10}, {-5, 0}}, kClosed}}},
    {"rectangle from legs that are not quite square",
     {{0, 0, "H B"}, {0, 10, "H"}, {6, 12, "H RE"}},
     {{"H", {{0, 0}, {0, 10}, {6, 12}, {10, 0}}, kClosed}}},
    {"extend, both ways along the grade",
     {{0, 0, "W B", 10}, {0, 10, "W EXT5", 11}, {10, 15, "W EXT-4", 13.5}},
     {{"W", {{0, 0, 0, 10}, {0, 15, 0, 11.5}, {6, 15, 0, 12.7}}}}},
    {"missing elevations, two of them on one spot",
     {{0, 0, "W B", kSvUnsetValue}, {1, 0, "W", 10}, {2, 0, "W", kSvUnsetValue}, {4, 0, "W", 16},
      {4, 0, "W", kSvUnsetValue}, {4, 0, "W EXT1", 20}, {5, 0, "W", kSvUnsetValue}},
     {{"W", {{0, 0, 0, 10}, {1, 0, 0, 10}, {2, 0, 0, 12}, {4, 0, 0, 16}, {4, 0, 0, 16}, {4, 0, 0, 20}, {5, 0, 0, 20}}}}},
    {"codes that cannot be carried out",
     {{0, 0, "W B RT 5 EXT1"}, {0, 10, "W EXT EXT1e300 RP99"}, {1, 20, "W RE5 RE"}},
     {{"W", {{0, 0}, {0, 10}, {1, 20}}}},
     {{InvalidCommand, "W", 1}, {InvalidCommand, "W", 1}, {InvalidCommand, "W", 2}, {InvalidCommand, "W", 2},
      {Unavailable, "W", 2}, {InvalidCommand, "W", 3}, {InvalidCommand, "W", 3}}},
};

// A fillet moves the shots beside it to the ends of its arc. In the example on the grades, the
// legs along x = 0 and y = 0 meet at the origin, and the circle of radius 10 through the shot
// touches them at (0, -10) and (10, 0). The first leg rises 0.2 per unit, so 2 at y = -15 becomes
// 3 at y = -10. A two-point fillet keeps the shot nearer to the corner: shots 10 and 14 away from
// it give an arc that starts and ends 10 away.
const std::vector<WorkedExample> kCurves{
    {"reverse curve of three-point arcs, the second never ended",
     {{0, 0, "K B CB"}, {5, 5, "K"}, {10, 0, "K CE CB"}, {12, -2, "K"}, {14, 0, "K"}, {14, 9, "K"}},
     {{"K", {{0, 0, right(90)}, {5, 5, right(90)}, {10, 0, left(90)}, {12, -2, left(90)}, {14, 0}, {14, 9}}}}},
    {"tangent arcs at both ends",
     {{5, -15, "K B CV"}, {0, -10, "K"}, {0, 0, "K"}, {-5, 5, "K CV"}},
     {{"K", {{5, -15, right(90)}, {0, -10}, {0, 0, left(90)}, {-5, 5}}}}},
    {"two-point curves tangent to an arc between them",
     {{-2, -2, "K B CB"}, {0, 0, "K CE CB"}, {5, 5, "K"}, {10, 0, "K CE CB"}, {16, 0, "K CE"}},
     {{"K", {{-2, -2, left(90)}, {0, 0, right(90)}, {5, 5, right(90)}, {10, 0, left(180)}, {16, 0}}}}},
    {"fillet through one shot, its ends on the grades of the legs",
     {{0, -20, "K B", 1}, {0, -15, "K", 2}, {10 - 10 * kCos45, 10 * kCos45 - 10, "K CV", 4}, {15, 0, "K", 6}, {20, 0, "K", 7}},
     {{"K", {{0, -20, 0, 1}, {0, -10, right(45), 3}, {10 - 10 * kCos45, 10 * kCos45 - 10, right(45), 4}, {10, 0, 0, 5},
             {20, 0, 0, 7}}}}},
    {"two-point fillet keeps its first shot",
     {{0, -30, "K B"}, {0, -10, "K CB"}, {7 * kRoot3, 7, "K CE"}, {15 * kRoot3, 15, "K"}},
     {{"K", {{0, -30}, {0, -10, right(60)}, {5 * kRoot3, 5}, {15 * kRoot3, 15}}}}},
    {"two-point fillet keeps its second shot",
     {{0, -30, "K B"}, {0, -14, "K CV"}, {10, 0, "K CV"}, {30, 0, "K"}},
     {{"K", {{0, -30}, {0, -10, right(90)}, {10, 0}, {30, 0}}}}},
    {"two-point fillet whose corner lies halfway along the leg after it",
     {{20, 5, "K B"}, {25, 0, "K CB"}, {0, 10, "K CE"}, {25, 15, "K"}},
     {{"K", {{20, 5}, {21.5138781887, 3.4861218113, -3.9877990746}, {0, 10}, {25, 15}}}}},
    {"fillet shot just across its leg",
     {{0, -20, "K B"}, {0, -15, "K"}, {6, 2, "K CV"}, {15, 0, "K"}, {20, 0, "K"}},
     {{"K", {{0, -20}, {0, -8 - std::sqrt(24.0), right(77.0121239)}, {6, 2, right(32.3335307)}, {8 + std::sqrt(24.0), 0}, {20, 0}}}}},
    {"near fit through a shot on the line of its chord",
     {{20, 20, "K B"}, {25, 25, "K"}, {25, 5, "K CV"}, {25, 10, "K"}, {5, 15, "K"}},
     {{"K", {{20, 20}, {25, 25, 0.37454416384}, {25, 5, 0.08267778584}, {25, 10}, {5, 15}}}}},
    {"nose between parallel legs, by one shot",
     {{0, -10, "K B"}, {0, -5, "K"}, {3, 3, "K CV"}, {6, -4, "K"}, {6, -10, "K"}},
     {{"K", {{0, -10}, {0, 0, right(90)}, {3, 3, right(90)}, {6, 0}, {6, -10}}}}},
    {"nose between parallel legs, by two shots",
     {{0, -10, "K B"}, {0, -2, "K CB"}, {6, 0, "K CE"}, {6, -10, "K"}},
     {{"K", {{0, -10}, {0, 0, right(180)}, {6, 0}, {6, -10}}}}},
    {"bulb between spreading legs, shot off its middle",
     {{-kRoot3, -17, "K B"}, {-3 * kRoot3, -11, "K"}, {10, 0, "K CV"}, {3 * kRoot3, -11, "K"}, {kRoot3, -17, "K"}},
     {{"K", {{-kRoot3, -17}, {-5 * kRoot3, -5, right(210)}, {10, 0, right(30)}, {5 * kRoot3, -5}, {kRoot3, -17}}}}},
    {"bulb by two shots",
     {{-kRoot3, -17, "K B"}, {-5 * kRoot3, -5, "K CB"}, {3 * kRoot3, -11, "K CE"}, {kRoot3, -17, "K"}},
     {{"K", {{-kRoot3, -17}, {-5 * kRoot3, -5, right(240)}, {5 * kRoot3, -5}, {kRoot3, -17}}}}},
    {"shot outside parallel legs",
     {{0, -10, "K B"}, {0, -5, "K"}, {7, 3, "K CV"}, {6, -4, "K"}, {6, -10, "K"}},
     {{"K", {{0, -10}, {0, -5}, {7, 3}, {6, -4}, {6, -10}}}},
     {{NoFillet, "K", 3}}},
    {"curve codes that make no curve",
     {{0, 0, "K B CE"}, {0, 5, "K CB"}, {0, 9, "K"}, {0, 7, "K CE"}, {5, 7, "K CB"},
      {0, 0, "L B CV"}, {1, 0, "L"}, {0, 0, "M B CB"}, {1, 0, "M CE"}},
     {{"K", {{0, 0}, {0, 5}, {0, 9}, {0, 7}, {5, 7}}}, {"L", {{0, 0}, {1, 0}}}, {"M", {{0, 0}, {1, 0}}}},
     {{UnmatchedEndCurve, "K", 1}, {NoThreePointArc, "K", 2}, {NoArcAfterSegment, "K", 5}, {NoStraightNeighbour, "L", 6},
      {NoTwoPointCurve, "M", 8}}},
};

// A circle given by a radius, or by a centre and one more shot, becomes four quarter arcs to the
// left at the centre's elevation: U stays at 3 although its second shot lies at 9. Through three
// shots it keeps those shots and their direction, and the last arc closes the ring. A radius of 0,
// a doubled shot and three shots in line give no circle. A positive offset makes the ring larger,
// from radius 5 to 6.
const std::vector<WorkedExample> kCircles{
    {"by radius, with an offset",
     {{100, 200, "T HO1 CI5", 7}, {0, 0, "U CI HO1", 3}, {0, 2, "U E", 9}},
     {{"T", {{105, 200, left(90), 7}, {100, 205, left(90), 7}, {95, 200, left(90), 7}, {100, 195, left(90), 7}}, kClosed},
      {"T.1", {{106, 200, left(90), 7}, {100, 206, left(90), 7}, {94, 200, left(90), 7}, {100, 194, left(90), 7}}, kClosed},
      {"U", {{0, 2, left(90), 3}, {-2, 0, left(90), 3}, {0, -2, left(90), 3}, {2, 0, left(90), 3}}, kClosed},
      {"U.1", {{0, 3, left(90), 3}, {-3, 0, left(90), 3}, {0, -3, left(90), 3}, {3, 0, left(90), 3}}, kClosed}}},
    {"through three shots",
     {{-5, 0, "T CI"}, {0, 5, "T"}, {5, 0, "T"}, {9, 9, "T"}},
     {{"T", {{-5, 0, right(90)}, {0, 5, right(90)}, {5, 0, right(180)}}, kClosed}}},
    {"that cannot be built",
     {{0, 0, "T CI0"}, {1, 1, "U CI"}, {1, 1, "U E"}, {0, 0, "V CI"}, {0, 9, "V"}, {0, 4, "V"}},
     {},
     {{InvalidCommand, "T", 1}, {InvalidCommand, "U", 2}, {InvalidCommand, "V", 4}}},
};

// A vertical offset stays in force for later offsets on the shot, so both HO1 and HO-2 lie at
// 0.15; after a stop it has to be given again. Where a leg meets an arc at an angle, the offset
// corner is the crossing of the two offset lines. With HO-3 the arc of radius 2 round (0, -2)
// grows to 5 and the leg moves to x = -3, which cross 4 above the centre, at (-3, 2). The arc now
// starts earlier and turns 90 + 36.87 = 126.87 degrees.
const std::vector<WorkedExample> kOffsets{
    {"two offsets along tangent legs and arcs",
     {{0, -9, "K B HO1 VO0.15 HO-2"}, {0, 0, "K CB"}, {5, 5, "K"}, {10, 0, "K CE"}, {10, -9, "K"}},
     {{"K", {{0, -9}, {0, 0, right(90)}, {5, 5, right(90)}, {10, 0}, {10, -9}}},
      {"K.1", {{1, -9, 0, 0.15}, {1, 0, right(90), 0.15}, {5, 4, right(90), 0.15}, {9, 0, 0, 0.15}, {9, -9, 0, 0.15}}},
      {"K.2", {{-2, -9, 0, 0.15}, {-2, 0, right(90), 0.15}, {5, 7, right(90), 0.15}, {12, 0, 0, 0.15}, {12, -9, 0, 0.15}}}}},
    {"all round a rectangle",
     {{0, 0, "H B HO-1"}, {0, 10, "H RE5"}},
     {{"H", {{0, 0}, {0, 10}, {5, 10}, {5, 0}}, kClosed}, {"H.1", {{-1, -1}, {-1, 11}, {6, 11}, {6, -1}}, kClosed}}},
    {"stopped, begun again and tapered",
     {{0, 0, "K B VO1"}, {0, 1, "K STOP HO9"}, {0, 2, "K"}, {0, 3, "K HO1"}, {0, 4, "K HO2"}},
     {{"K", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}}, {"K.1", {{0, 0, 0, 1}, {0, 1, 0, 1}}}, {"K.1", {{1, 3}, {2, 4}}}},
     {{InvalidCommand, "K", 2}}},
    {"corner between a leg and an arc",
     {{0, -20, "K B HO-3"}, {0, 0, "K CB"}, {2, -2, "K"}, {0, -4, "K CE"}},
     {{"K", {{0, -20}, {0, 0, right(90)}, {2, -2, right(90)}, {0, -4}}},
      {"K.1", {{-3, -20}, {-3, 2, right(126.8698976)}, {5, -2, right(90)}, {0, -7}}}}},
    {"an arc that the corner swallows runs back, not round its circle",
     {{0, -20, "K B HO8"}, {0, 0, "K CB"}, {1, 2 - kRoot3, "K"}, {2, 2, "K CE"}},
     {{"K", {{0, -20}, {0, 0, left(30)}, {1, 2 - kRoot3, left(60)}, {2, 2}}},
      {"K.1", {{8, -20}, {8, -4, right(23.1301024)}, {5, 2 - 5 * kRoot3, left(60)}, {10, 2}}}}},
    {"a right turn after an arc",
     {{0, 0, "K B HO1"}, {0, 10, "K CB"}, {5, 15, "K"}, {10, 10, "K CE RT 4 3"}},
     {{"K", {{0, 0}, {0, 10, right(90)}, {5, 15, right(90)}, {10, 10}, {6, 10}, {6, 13}}},
      {"K.1", {{1, 0}, {1, 10, right(90)}, {5, 14, right(75.5224878)}, {5 + std::sqrt(15.0), 11}, {7, 11}, {7, 13}}}}},
    {"a leg that misses the arc meets its chord",
     {{0, -20, "K B HO2"}, {0, 0, "K CB"}, {3, -3, "K"}, {0, -6, "K CE"}},
     {{"K", {{0, -20}, {0, 0, right(90)}, {3, -3, right(90)}, {0, -6}}}, {"K.1", {{2, -20}, {2, -4}, {1, -3, right(90)}, {0, -4}}}},
     {{OffsetLineMissesArc, "K.1", 2}}},
    {"wider than the radius",
     {{0, 0, "K B CB HO2"}, {1, 1, "K"}, {2, 0, "K CE"}},
     {{"K", {{0, 0, right(90)}, {1, 1, right(90)}, {2, 0}}},
      {"K.1", {{2 * kCos45, -2 * kCos45}, {1, 1 - 4 * kCos45}, {2 - 2 * kCos45, -2 * kCos45}}}},
     {{OffsetExceedsRadius, "K.1", 1}, {OffsetExceedsRadius, "K.1", 2}}},
    {"changing along an arc",
     {{0, -10, "K B HO1"}, {0, 0, "K"}, {10, 0, "K CV HO2"}},
     {{"K", {{0, -10}, {0, 0, right(180)}, {10, 0}}}, {"K.1", {{1, -10}, {1, -1.1}, {10, -2}}}},
     {{OffsetVariesOnArc, "K.1", 2}}},
    {"doubled shots",
     {{0, 0, "K B HO1"}, {0, 0, "K"}, {0, 5, "K"}, {0, 5, "K"}, {5, 5, "K"}},
     {{"K", {{0, 0}, {0, 0}, {0, 5}, {0, 5}, {5, 5}}}, {"K.1", {{1, 0}, {1, 0}, {1, 4}, {1, 4}, {5, 4}}}},
     {{OffsetLegHasNoLength, "K.1", 1}, {OffsetLegHasNoLength, "K.1", 4}}},
    // At a cusp the offsets of the two legs cross twice, equally far from the gap between them; the crossing that
    // cuts both legs short is taken, whichever way the figure runs.
    {"an arc that turns back into a leg",
     {{0, -5, "K B HO-1"}, {0, 0, "K CB"}, {5, 5, "K"}, {10, 0, "K CE"}, {10, 8, "K"}},
     {{"K", {{0, -5}, {0, 0, right(90)}, {5, 5, right(90)}, {10, 0}, {10, 8}}},
      {"K.1", {{-1, -5}, {-1, 0, right(90)}, {5, 6, right(41.8103149)}, {9, 2 * kRoot5}, {9, 8}}}}},
    {"a leg that turns back into an arc",
     {{10, 8, "K B HO1"}, {10, 0, "K CB"}, {5, 5, "K"}, {0, 0, "K CE"}, {0, -5, "K"}},
     {{"K", {{10, 8}, {10, 0, left(90)}, {5, 5, left(90)}, {0, 0}, {0, -5}}},
      {"K.1", {{9, 8}, {9, 2 * kRoot5, left(41.8103149)}, {5, 6, left(90)}, {-1, 0}, {-1, -5}}}}},
    {"an arc that turns back into an arc",
     {{0, 0, "K B CB HO-1"}, {5, 5, "K"}, {10, 0, "K CE CB"}, {12, 2, "K"}, {14, 0, "K CE"}},
     {{"K", {{0, 0, right(90)}, {5, 5, right(90)}, {10, 0, right(90)}, {12, 2, right(90)}, {14, 0}}},
      {"K.1", {{-1, 0, right(90)}, {5, 6, right(64.7912347)}, {73.0 / 7, 8 * kRoot5 / 7, right(31.5881355)}, {12, 3, right(90)},
               {15, 0}}}}},
    // Where a figure doubles back on one line, its offset turns across from one side to the other.
    {"a curve point where a closed figure doubles back, its arc straight ahead",
     {{5, 0, "K B HO2"}, {25, 0, "K CV"}, {10, 0, "K C"}},
     {{"K", {{5, 0}, {25, 0}, {10, 0}}, kClosed}, {"K.1", {{5, -2}, {25, -2}, {25, 2}, {10, 2}, {5, 2}}, kClosed}},
     {{OffsetLinesMiss, "K.1", 2}, {OffsetLinesMiss, "K.1", 1}}},
    {"a leg that doubles back",
     {{0, 0, "K B HO1"}, {0, 5, "K"}, {0, 2, "K"}},
     {{"K", {{0, 0}, {0, 5}, {0, 2}}}, {"K.1", {{1, 0}, {1, 5}, {-1, 5}, {-1, 2}}}},
     {{OffsetLinesMiss, "K.1", 2}}},
};

/// Curves that run out and back along one line: between turns to the left, and before a straight run and a turn.
const Site kHairpins[]{{{10, 0, "P B CB"}, {25, 5, "P"}, {10, 15, "P"}, {25, 5, "P"}, {20, 10, "P CE"}},
                       {{5, 25, "P B CB"}, {14, 25, "P"}, {10, 25, "P"}, {5, 25, "P"}, {0, 10, "P CE"}}};

/// A leg, a winding curve of six shots, and a three-point arc that starts where the curve ends.
const Site kWindingPath{{-10, 0, "P B HO0.5"}, {0, 0, "P CB", 1}, {10, 4, "P", 2}, {18, 13, "P", 3}, {30, 15, "P", 4},
                        {38, 8, "P", 5}, {45, 0, "P CE CB", 6}, {50, -5, "P", 7}, {55, 0, "P CE", 8}};
// clang-format on

void expectFigure(const QorvSvLwFeature& actual, const Figure& expected, double tolerance) {
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(actual.name(), expected.name);
    EXPECT_EQ(actual.isClosed(), expected.closed);
    // The loop walks both lists together, so it may start only when they are equally long.
    ASSERT_EQ(actual.vertices().size(), expected.corners.size());
    auto corner = expected.corners.begin();
    for (const QorvSvLwVertex& vertex : actual.vertices()) {
        EXPECT_TRUE(isNear(vertex.position(), {corner->x, corner->y, corner->z}, tolerance));
        // A bulge has no unit, yet it shares the tolerance of the coordinates. Callers that pass 0
        // ask for exact values.
        EXPECT_NEAR(vertex.bulge(), corner->bulge, tolerance) << "at " << corner->x << ", " << corner->y;
        ++corner;
    }
}

TEST(LineworkGeometry, MatchesTheWorkedExamples) {
    for (const auto* examples : {&kLegs, &kCurves, &kCircles, &kOffsets}) {
        for (const WorkedExample& example : *examples) {
            SCOPED_TRACE(example.title);
            const Linework result = runLinework(example.site);
            EXPECT_EQ(result.warnings, example.warnings);
            // The figures are matched by position, so a different count stops the test before
            // either list is read past its end.
            ASSERT_EQ(result.figures.size(), example.figures.size());
            for (std::size_t i = 0; i < result.figures.size(); ++i)
                expectFigure(result.figures[i], example.figures[i], 1e-7);
        }
    }
}

TEST(LineworkGeometry, MarksWhatItDidToEachVertex) {
    const Linework result = runLinework({{0, -20, "K B"},
                                         {0, -15, "K"},
                                         {3, -3, "K CV"},
                                         {15, 0, "K"},
                                         {20, 0, "K EXT1 RT 5"},
                                         {30, -9, "K CB"},
                                         {32, -7, "K"},
                                         {34, -9, "K RP1"}});
    // Stored figures keep these two words: (flags, code flags).
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{
        {0, 0},         {0x900000, 3}, {0x800000, 2}, {0x900000, 6}, {0x200000, 0},
        {0x2010000, 0}, {0x400000, 3}, {0x400000, 2}, {0x400000, 6}, {0x3000000, 0}};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> words;
    // A range of ten words for eight shots: the right turn adds the sixth vertex and the recalled
    // point the tenth.
    for (const auto& vertex : result.figures.at(0).vertices())
        words.emplace_back(vertex.flags().bits(), vertex.codeFlags().bits());
    EXPECT_EQ(words, expected);
}

/// The turn from the leg into `vertex` to the leg out of it.
double kinkAt(LwVertexList::const_iterator vertex) {
    // The bulge of a leg is kept at its first vertex, so the leg in takes it from the vertex
    // before. There must be a vertex on each side; the ends of a figure have no kink to measure.
    const Arc2d in{std::prev(vertex)->position2d(), vertex->position2d(), std::prev(vertex)->bulge()};
    const Arc2d out{vertex->position2d(), std::next(vertex)->position2d(), vertex->bulge()};
    return std::abs(turnBetween(in.tangentAt(1), out.tangentAt(0)));
}

TEST(MultiPointCurve, IsSmoothAndPassesThroughItsShots) {
    for (const LwCurveFitMethod method : kMethods) {
        SCOPED_TRACE(toUnderlying(method));
        const Linework result = runLinework(kWindingPath, method);
        EXPECT_TRUE(result.warnings.empty());
        const LwVertexList& vertices = result.figures.at(0).vertices();
        // The offset gets one vertex for each vertex of the curve, those between the shots
        // included.
        EXPECT_EQ(result.figures.at(1).vertices().size(), vertices.size());

        // The arcs that follow a spline only approximate its direction.
        const double smooth = method == LwCurveFitMethod::TwoArcs ? 1e-12 : 0.02;
        // Point numbers count from 1 and the path's indices from 0, so kWindingPath[lastShot] is
        // the shot still to come. The walk skips the straight start and ends at shot 7, where the
        // curve does.
        std::uint32_t lastShot = 1;
        for (auto vertex = std::next(vertices.begin()); lastShot < 7; ++vertex) {
            EXPECT_TRUE(vertex->hasFlags(LwVertexFlag::MultiPointCurve));
            if (vertex->kind() == LwVertexKind::ExtraCurvePoint) {
                // Elevations climb by one from shot to shot along the curve, so a vertex added
                // between two shots has to lie strictly between theirs.
                EXPECT_GT(vertex->positionElevation(), kWindingPath[lastShot - 1].z);
                EXPECT_LT(vertex->positionElevation(), kWindingPath[lastShot].z);
            } else {
                // The shot is fetched before lastShot goes up. On reaching shot 2, lastShot is
                // still 1 and index 1 holds the right entry; the order of these two lines matters.
                const Shot& shot = kWindingPath[lastShot];
                ASSERT_EQ(vertex->pointNumber(), ++lastShot);
                EXPECT_EQ(vertex->position(), (Point3d{shot.x, shot.y, shot.z}));
            }
            const bool isEnd = vertex->pointNumber() == 2 || vertex->pointNumber() == 7;
            // Inside the curve there is no kink with any method. At its ends, shots 2 and 7, the
            // curve meets the leg and the arc at an angle, except with the tangent spline, which
            // has to take up their directions.
            EXPECT_EQ(kinkAt(vertex) < smooth, !isEnd || method == LwCurveFitMethod::TangentSpline) << lastShot;
        }
        // The last three vertices are shots 7, 8 and 9, so the third from the end carries the
        // first half of the arc round (50, 0).
        EXPECT_NEAR(std::prev(vertices.end(), 3)->bulge(), left(90), 1e-12) << "the arc after the curve is kept";
    }
}

TEST(MultiPointCurve, CopesWithStraightAndDoubledShots) {
    const Site straight{{0, 0, "P B CB"}, {1, 1, "P"}, {3, 3, "P"}, {4, 4, "P CE"}};
    // Shots in line give no arcs and no added vertices, and with a tolerance of 0 the shots must
    // come back unchanged.
    expectFigure(runLinework(straight, LwCurveFitMethod::Spline).figures.at(0), {"P", {{0, 0}, {1, 1}, {3, 3}, {4, 4}}},
                 0);

    const Linework doubled = runLinework({{0, 0, "P B CB"}, {1, 1, "P"}, {1, 1, "P"}, {4, 0, "P CE"}});
    expectFigure(doubled.figures.at(0), {"P", {{0, 0}, {1, 1}, {1, 1}, {4, 0}}}, 0);
    // No curve can be fitted where a shot is doubled, so the figure keeps straight legs and the
    // failure is reported at the shot that begins the curve.
    EXPECT_EQ(doubled.warnings, (std::vector<LineworkWarning>{{CurveFitFailed, "P", 1}}));
}

// Moves a site and the figures made from it in the same way, so that the two can be compared. Its
// three operators take a point, a whole site and a finished figure, and the last two place their
// points through the first.
struct Placement {
    double heading;
    bool mirrored;
    Vector2d shift;

    Point2d operator()(Point2d p) const {
        // The order is fixed: mirror across the y axis, turn about the origin, then shift.
        // Elevations are not touched.
        return Point2d() + Vector2d{mirrored ? -p.x : p.x, p.y}.rotated(radians(heading)) + shift;
    }

    Site operator()(Site site) const {
        // In a mirror every length to the right becomes one to the left.
        static const std::regex kSideways(R"( (HO|RE|)(-?)(?=\d))");
        for (Shot& shot : site) {
            const Point2d position = (*this)(Point2d{shot.x, shot.y});
            shot.x = position.x;
            shot.y = position.y;
            // A minus is put before each length to the side, and a double minus is then removed:
            // HO1 becomes HO-1, while HO-2 becomes HO--2 and then HO2. The empty alternative in
            // the pattern catches the bare distances after RT, so RT 8 4 -2 becomes RT -8 -4 2.
            // EXT, VO, CI and RP are no lengths to the side and stay as written.
            if (mirrored)
                shot.description = replaceAll(std::regex_replace(shot.description, kSideways, " $1-$2"), "--", "");
        }
        return site;
    }

    Figure operator()(const QorvSvLwFeature& feature) const {
        Figure figure{feature.name(), {}, feature.isClosed()};
        for (const QorvSvLwVertex& vertex : feature.vertices()) {
            const Point2d p = (*this)(vertex.position2d());
            // A mirror swaps left and right, so an arc keeps its angle but its bulge changes sign.
            figure.corners.push_back(
                {p.x, p.y, mirrored ? -vertex.bulge() : vertex.bulge(), vertex.positionElevation()});
        }
        return figure;
    }
};

// Runs the site as given and then in 36 placements: nine headings, mirrored or not, near the
// origin or far from it. The placed run has to equal the placed original.
void expectSameWhereverPlaced(const Site& site, LwCurveFitMethod method) {
    const Linework original = runLinework(site, method);
    ASSERT_FALSE(original.figures.empty() && original.warnings.empty())
        << "a site that gives nothing is the same anywhere";
    for (const double heading : {0.0, 13.0, 45.0, 90.0, 137.0, 180.0, 211.0, 270.0, 359.0}) {
        for (const bool mirrored : {false, true}) {
            // Near ten million a double resolves only about 2e-9, and products of coordinates lose
            // far more. That is why the figures are compared to 1e-5 here and not to the 1e-7 of
            // the worked examples.
            for (const Vector2d shift : {Vector2d{}, Vector2d{-2'512'345.678, 9'876'543.21}}) {
                SCOPED_TRACE(fmt::format("turned {}, mirrored {}, moved {}", heading, mirrored, shift.y));
                const Placement place{heading, mirrored, shift};
                const Linework placed = runLinework(place(site), method);
                ASSERT_EQ(placed.warnings, original.warnings);
                ASSERT_EQ(placed.figures.size(), original.figures.size());
                // Circles through three shots have three vertices and are still compared; only the
                // rings of four are passed over.
                for (std::size_t i = 0; i < placed.figures.size(); ++i) {
                    // A ring round a centre always runs counter-clockwise, and from the east when given by its radius.
                    if (original.figures[i].isCircle() && original.figures[i].vertices().size() == 4) continue;
                    expectFigure(placed.figures[i], place(original.figures[i]), 1e-5);
                }
                // Stops at the first placement that fails, since the others would mostly repeat
                // the same message.
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

TEST(LineworkGeometry, IsTheSameWhenTheSiteIsTurnedMirroredOrMoved) {
    for (const auto* examples : {&kLegs, &kCurves, &kCircles, &kOffsets}) {
        for (const WorkedExample& example : *examples) {
            SCOPED_TRACE(example.title);
            expectSameWhereverPlaced(example.site, LwCurveFitMethod::TwoArcs);
        }
    }
    // Only this path is placed with each method, as it holds a curve of many shots on which the
    // methods differ.
    for (const LwCurveFitMethod method : kMethods) expectSameWhereverPlaced(kWindingPath, method);
    for (const Site& hairpin : kHairpins) expectSameWhereverPlaced(hairpin, LwCurveFitMethod::TwoArcs);
    expectSameWhereverPlaced(exampleStreet(), LwCurveFitMethod::TwoArcs);
}

TEST(LineworkGeometry, StaysFiniteWhateverTheCodes) {
    // The list mixes valid codes with missing, huge, tiny and non-numeric values, an opened
    // comment and a byte that is not valid UTF-8. A is repeated to make plain continuations of the
    // figure more likely.
    const std::vector<std::string_view> words = splitWords(
        "A A A A A A B CONT E C HO1 HO-0.5 HO1e12 HO VO2 STOP RP RP3 CP CP1.5 RE RE2 RE1e308 RT RT 1 0 -1e12 1e308 "
        "-1e20 "
        "nan EXT EXT-1 EXT1e-300 CB CB CB CE CE CV CV CV CI CI1 CI-1e12 / \xff");
    // The seed is fixed and the standard defines the generator's output, so a failure comes back
    // on the next run. The generator is shared by the methods, so each gets a site of its own.
    std::mt19937 random(1);
    for (const LwCurveFitMethod method : kMethods) {
        // A grid this small is full of doubled shots, straight lines and reversals.
        Site site;
        for (int i = 0; i < 4000; ++i) {
            // Every eighth shot begins the figure anew, so one bad code cannot spoil the rest of
            // the 4000 shots.
            std::string description = i % 8 == 0 ? "A B" : "A";
            for (auto count = random() % 3; count > 0; --count)
                description += fmt::format(" {}", words[random() % words.size()]);
            // Values in braces are evaluated from left to right, which keeps the order of the
            // random numbers the same with every compiler. About half of the shots have no
            // elevation.
            site.push_back({double(random() % 3), double(random() % 3), description, random() % 2 ? 1 : kSvUnsetValue});
        }
        // Without figures, and curves among them, the check of each vertex would have nothing to look at.
        std::size_t vertices = 0;
        std::size_t arcs = 0;
        for (const QorvSvLwFeature& figure : runLinework(site, method).figures) {
            for (const QorvSvLwVertex& vertex : figure.vertices()) {
                const Point3d p = vertex.position();
                // One infinite or undefined part makes the whole sum so, which lets a single test
                // cover all four numbers. The elevation must be set even where the shot had none.
                ASSERT_TRUE(std::isfinite(p.x + p.y + p.z + vertex.bulge()) && hasPlanPosition(p) && isSet(p.z))
                    << "in the figure begun at point " << figure.firstVertex()->pointNumber();
                ++vertices;
                if (vertex.bulge() != 0) ++arcs;
            }
        }
        EXPECT_GT(vertices, 1000U);
        EXPECT_GT(arcs, 0U);
    }
}

TEST(ExampleStreet, RunsWithoutAWarning) {
    for (const LwCurveFitMethod method : kMethods) {
        const Linework street = runLinework(exampleStreet(), method);
        EXPECT_EQ(street.warnings, std::vector<LineworkWarning>());
        // The method changes how curves are drawn but not how many figures there are, so the count
        // is the same for all three.
        EXPECT_EQ(street.figures.size(), 47U);
    }
}

}  // namespace
}  // namespace qorv::test
