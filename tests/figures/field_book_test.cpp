/*
 * Writes figures and points as field book text and compares it line by line. The fixture's figure
 * gets its nodes directly, so a test can set up one node kind at a time, and the four project
 * points supply coordinates wherever a node only names a number. The switch for point numbers is a
 * user setting, so the same nodes are written once with numbers and once with coordinates.
 */
#include <cmath>
#include <sstream>

#include "base/text.h"
#include "figure_fixture.h"
#include "settings/user_settings.h"

namespace qorv::test {
namespace {

using enum FigureNodeCode;

class FigureFieldBook : public FigureTest {
protected:
    FigureFieldBook() {
        addPoint(1, {0, 0}, 5, "IRON \"PIN\"\r\nBEGIN X");
        addPoint(2, {10, 10});
        addPoint(3, {4, 8});
        addPoint(4, {10, 0});
        figure.setName("F");
    }
    // The settings object is shared beyond this fixture, so a value left at false would reach
    // later tests.
    ~FigureFieldBook() override { QorvSvUserSettings::getCurrent()->setExportPointNumbers(true); }

    /// Without the banner, and with the trailing zeros of whole numbers dropped.
    static std::string compact(const std::ostringstream& text) {
        // Only runs of eight zeros are dropped, so a radius written with six decimals stays as
        // 10.000000.
        return replaceAll(replaceAll(text.str(), std::string(79, '!') + '\n', "!"), ".00000000", "");
    }

    std::string written(bool pointNumbers) {
        QorvSvUserSettings::getCurrent()->setExportPointNumbers(pointNumbers);
        std::ostringstream text;
        figure.WriteFigureFieldBook(text);
        return compact(text);
    }

    QorvSvFigure figure{&project};
};

TEST_F(FigureFieldBook, EachNodeHasItsLinesWithAndWithoutPointNumbers) {
    const double quarter = -std::tan(kPi / 8);
    const Point3d end{10, 10, 1};
    struct Case {
        SvPlineVertexRecord node;
        double bulge;
        std::string numbered;
        // Defaults to the numbered text, so a case gives it only where the two settings differ.
        std::string plain = numbered;
    };
    const Case cases[] = {
        {{.position = {3, 4, 0}, .kind = NE}, 0, "FIG NE 4 3"},
        {{.kind = PT, .point0 = 3}, 0, "PT 3", "FIG NE 8 4"},
        {{.double0 = kPi / 8, .double1 = -7, .kind = ZD}, 0, "FIG ZD 202.30000000 -7"},
        {{.double0 = kHalfPi, .double1 = 7, .kind = DD}, 0, "FIG DD 90 7"},
        {{.position = end, .double2 = 10, .kind = CRV_DELTA}, quarter, "CRV DELTA 10 90"},
        {{.kind = CRV_3PT, .point0 = 2, .point1 = 3}, 0, "XC C3 3 2", "XC ZD 10 90"},
        {{.double0 = kPi / 4, .double1 = 6, .double2 = -10, .kind = CRV_ZD_BULB}, 0, "XC ZD BULB -10 45 6"},
        {{.double0 = kPi / 4, .double1 = 6, .double2 = 10, .kind = CRV_DD}, 0, "XC DD 10 45 6"},
        {{.double0 = kPi / 4, .double1 = 6, .double2 = -10, .kind = CRV_DD_BULB}, 0, "XC DD BULB -10 45 6"},
        {{.double3 = 10, .kind = CRV_PTS, .point0 = 2, .point1 = 4},
         0,
         "XC PTS 10.000000 4 2",
         "XC ZD 10 45 14.14213562"},
        {{.kind = CRV_1PT, .point0 = 2}, quarter, "XC ZD 10 45 14.14213562"},
        {{.kind = CRV_1PT, .point0 = 2}, 0, "FIG NE 10 10"},
    };
    for (const Case& c : cases) {
        // The first two nodes make a leg due north into the origin. The bulge sits on the second
        // because it describes the segment that leads to the tested node.
        const VertexList nodes{{.position = {0, -1, 0}, .kind = NE}, {.bulge = c.bulge, .kind = NE}, c.node};
        figure.polyline().vertices = nodes;
        const std::string start = "!BEGIN F\n  FIG NE -1 0\n  FIG NE 0 0\n  ";
        EXPECT_EQ(written(true), start + c.numbered + "\nEND ! F\n\n");
        EXPECT_EQ(written(false), start + c.plain + "\nEND ! F\n\n");
        // Writing must leave the nodes as they were.
        EXPECT_EQ(figure.polyline().vertices, nodes);
    }
}

// A curve needs a node before it to start from. As the first node it is written as its end point 2
// and then its middle point 3; without numbers the middle point is left out.
TEST_F(FigureFieldBook, AFigureThatBeginsWithACurveThroughAPointNamesBothPoints) {
    figure.polyline().vertices = {{.kind = CRV_3PT, .point0 = 2, .point1 = 3}, {.kind = PT, .point0 = 4}};
    EXPECT_EQ(written(true), "!BEGIN F\n  PT 2\n  PT 3\n  PT 4\nEND ! F\n\n");
    EXPECT_EQ(written(false), "!BEGIN F\n  FIG NE 10 10\n  FIG NE 0 10\nEND ! F\n\n");
}

// MCS comes before the point where the run starts, and the fitted node is not written. The half
// circle from point 1 to point 4 spans 10, so its radius is 5, negative for a turn to the left.
TEST_F(FigureFieldBook, CurveRunsAndTangentCurvesAreBracketed) {
    figure.polyline().vertices = {{.kind = PT, .point0 = 4},
                                  {.kind = CRV_MULTI_EXTRA},
                                  {.kind = CRV_MULTI, .point0 = 3},
                                  {.bulge = 1, .kind = PT, .point0 = 1},
                                  {.kind = CRV_1PT, .point0 = 4}};
    figure.setClosed(true);
    EXPECT_EQ(
        written(true),
        "!BEGIN F\n  MCS\n  PT 4\n  PT 3\n  MCE\n  PC\n    PT 1\n  XC ZD -5 (AZ 1 4) (D 1 4)\n  CLOSE\nEND ! F\n\n");
}

// Metres become feet, 5 / 0.3048 = 16.404. Points come out by number whatever the order asked for,
// 99 is skipped without an error, and point 4, which has no elevation, gets two numbers in place
// of three. The line break in the description turns into two blanks.
TEST_F(FigureFieldBook, PointsAreInTheDisplayUnitAndStayOnOneLine) {
    project.getSettings()->setDistanceUnit(QorvSvDistanceUnit::Foot);
    std::ostringstream text;
    ASSERT_OK(figure.WriteFigurePointsFieldBook(text, {4, 1, 99}));
    EXPECT_EQ(compact(text), "!NE SS 1 0 0 16.40419948 \"IRON \"PIN\"  BEGIN X\" \nNE SS 4 0 32.80839895 \"\" \n\n");
}

}  // namespace
}  // namespace qorv::test
