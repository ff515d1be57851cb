/*
 * Moves and turns the coordinates of a project, then compares the stored numbers with ones worked
 * out by hand. The fixture inserts a few rows into each table, and `values()` flattens them into
 * one list in a fixed order, so that the tables can be compared before and after. One test goes
 * forward and back again; the other checks that a refused or failed translation leaves the list as
 * it was.
 */
#include <cmath>
#include <limits>

#include "../points/points_fixture.h"
#include "figures/figure.h"
#include "points/point_cache.h"
#include "project/util/angles.h"
#include "support/near.h"

namespace qorv::test {
namespace {

using testing::DoubleNear;
using testing::Pointwise;

constexpr double kUnset = kSvUnsetValue;

class Translation : public PointsTest {
protected:
    // The rows pair values that move with ones that must not. A point or figure start without an
    // easting keeps its northing of 25, and the first two observations hold the same numbers, so
    // their masks alone decide which of them move.
    Translation() {
        project.getConnection()->executeScript(R"(
            INSERT INTO Point (Id,Number,Easting,Northing,Elevation) VALUES (1,1,10,25,3), (2,2,-1e20,25,-1e20);
            INSERT INTO Setup (Id,Easting,Northing,Elevation,Instrument,Theodolite,Azimuth,EquipmentDistanceUnit,
                EquipmentAngleUnit) VALUES (3,10,25,3,4.5,1.5,6,2,1);
            INSERT INTO Observation (Id,Mask,Data0,Data1,Data2,Std2,CorrectionPressure,ScaleFactor) VALUES
                (4,0xD,25,10,3,1,-1e20,1), (5,0x806,25,10,3,1,-1e20,1), (6,0x400,1,7,3,1,-1e20,1),
                (7,0,1,7,3,1,-1e20,1);
            INSERT INTO Figure (Id,Name,FirstPtX,FirstPtY,LastPtX,LastPtY,LastAz) VALUES (8,'A',10,25,10,20,2),
                (12,'B',-1e20,25,10,20,-1e20);
            INSERT INTO FigureNode (Id,FigureId,NodeNumber,Code,X,Y,Z,Double0,Double1,Double3) VALUES
                (9,8,0,1,10,25,3,10,25,1), (10,8,1,9,10,20,-1e20,1,7,1), (11,8,2,4,10,20,3,1,7,1);)");
    }

    /// The values that a translation may change, row after row.
    std::vector<double> values() {
        std::vector<double> all;
        for (const char* query :
             {"Easting,Northing,Elevation FROM Point",
              "Easting,Northing,Elevation,Instrument,Theodolite,Azimuth FROM Setup",
              "Data0,Data1,Data2,Std2 FROM Observation", "FirstPtX,FirstPtY,LastPtX,LastPtY,LastAz FROM Figure",
              "X,Y,Z,Double0,Double1,Double3 FROM FigureNode"}) {
            for (SqlReader row = project.executeQuery(std::string("SELECT ") + query + " ORDER BY Id"); row.next();)
                for (int i = 0; i < std::ssize(row.fields()); ++i) all.push_back(row.get<double>(i));
        }
        return all;
    }
};

TEST_F(Translation, MovesEveryTableAndBack) {
    const std::vector<double> before = values();
    // Fetched before the translation, so the checks on `point` and `figure` below show that
    // objects already loaded get the new positions.
    const auto point = project.getPointCache().findByNumber(1);
    const auto figure = project.getFigureCache().getObject(8);
    // Azimuths are brought back below a full turn: 6 + 1.5708 = 7.5708 becomes 1.2876.
    ASSERT_OK(project.translateDatabase({10, 20}, 100, 200, 50, kHalfPi));

    // What lay 5 north of the base now lies 5 east of (110, 220).
    constexpr double kTurned = 1 + kHalfPi;
    // clang-format off
    const std::vector<double> expected{
        115, 220, 53,   kUnset, 25, kUnset,
        115, 220, 53, 54.5, 1.5, 6 + kHalfPi - kTwoPi,
        220, 115, 53, 1,   220, 115, 3, kTurned,   kTurned, 7, 3, 1,   1, 7, 3, 1,
        115, 220, 110, 220, 2 + kHalfPi,   kUnset, 25, 110, 220, kUnset,
        115, 220, 53, 115, 220, kTurned,   110, 220, kUnset, kTurned, 7, 1,   110, 220, 53, 1, 7, 1};
    // clang-format on
    EXPECT_THAT(values(), Pointwise(DoubleNear(1e-9), expected));
    // Only rows that changed get a new revision; the last observation has none of its numbers
    // moved.
    EXPECT_THAT(project.queryColumn<int>("SELECT Revision FROM Observation ORDER BY Id"),
                testing::ElementsAre(1, 1, 1, 0));
    EXPECT_TRUE(isNear(point->position().plan(), {115, 220}));
    EXPECT_TRUE(isNear(figure->polyline().vertices.front().plan(), {115, 220}));

    // The way back turns about the place the old base moved to, (10 + 100, 20 + 200). From (115,
    // 220) the offset (5, 0) turns to (0, 5), which gives (10, 25) again.
    ASSERT_OK(project.translateDatabase({110, 220}, -100, -200, -50, -kHalfPi));
    EXPECT_THAT(values(), Pointwise(DoubleNear(1e-9), before));
}

TEST_F(Translation, MovesNothingWhenItIsRefusedOrFails) {
    const std::vector<double> before = values();
    EXPECT_EQ(project.translateDatabase({}, 0, 0, 0, 0), QorvSvStatus::InvalidArgument);
    EXPECT_EQ(project.translateDatabase({kUnset, 0}, 1, 1, 1, 1), QorvSvStatus::InvalidArgument);
    EXPECT_EQ(project.translateDatabase({}, 1, 1, std::numeric_limits<double>::infinity(), 1),
              QorvSvStatus::InvalidArgument);
    // Only the last table would leave the measures that the database keeps, and so none moves.
    project.executeStatement("UPDATE FigureNode SET Double1=9e11 WHERE Id=9");
    const std::vector<double> large = values();
    // The node's 9e11 would become 1.1e12, which is refused, while the other northings would end
    // near 2e11.
    EXPECT_EQ(project.translateDatabase({}, 0, 2e11, 0, 0), QorvSvStatus::DatabaseError);
    EXPECT_EQ(values(), large);
    // Puts the first numbers back, so that `before` holds again for the last check.
    project.executeStatement("UPDATE FigureNode SET Double1=25 WHERE Id=9");
    failOn("UPDATE ON FigureNode");
    EXPECT_EQ(project.translateDatabase({}, 1, 1, 1, 1), QorvSvStatus::DatabaseError);
    EXPECT_EQ(values(), before);
}

}  // namespace
}  // namespace qorv::test
