/*
 * Checks conversions between longitude/latitude and grid coordinates, and between two grids,
 * against fixed numbers. Every system comes from the shared service by its code, and results
 * arrive wrapped, so a refusal shows as an empty value. The last test holds the inputs that must
 * be refused.
 */
#include "coordsys/coord_sys.h"

#include <gmock/gmock.h>

namespace qorv {
namespace {

TEST(CoordSys, ConvertsAsTheReferenceProgramDoes) {
    struct Case {
        const char* code;
        HostUnit unit;
        GeoPosition geographic;
        Point2d grid;  ///< From `cs2cs`, starting on the zone's own datum.
    };
    const Case cases[] = {
        {"EPSG:32631", HostUnit::Meter, {2.2945, 48.8584}, {448252.0014, 5411954.9099}},
        {"epsg:2263", HostUnit::UsSurveyFoot, {-74.0445, 40.6892}, {971909.0048, 190373.7151}},
        {"EPSG:2223", HostUnit::Foot, {-112.07, 33.45}, {653231.9868, 891292.2463}},
        {"EPSG:31468", HostUnit::Meter, {13.4, 52.52}, {4595017.1081, 5821526.9190}},     // Defined northing first.
        {"EPSG:27572", HostUnit::Meter, {2.2945, 48.8584}, {596862.7640, 2428889.2069}},  // Grads from Paris.
        {"EPSG:7405", HostUnit::Meter, {-0.12, 51.5}, {530478.1782, 179625.0609}},        // With a vertical part.
    };
    for (const Case& zone : cases) {
        SCOPED_TRACE(zone.code);
        const auto system = getCoordSysService().getCoordSys(zone.code);
        ASSERT_TRUE(system);
        EXPECT_EQ(system->linearUnit(), zone.unit);

        const Point2d grid = system->geographicToGrid(zone.geographic).value();
        EXPECT_NEAR(grid.x, zone.grid.x, 0.001);
        EXPECT_NEAR(grid.y, zone.grid.y, 0.001);

        // Starts from the table's grid point rather than the result above, so two errors that
        // cancel each other cannot pass. 5e-9 degrees of latitude is about half a millimetre, in
        // step with the grid tolerance.
        const GeoPosition back = system->gridToGeographic(zone.grid).value();
        EXPECT_NEAR(back.longitude, zone.geographic.longitude, 5e-9);
        EXPECT_NEAR(back.latitude, zone.geographic.latitude, 5e-9);
    }
}

TEST(CoordSys, TransformsBetweenZonesInTheirOwnUnits) {
    const auto transform = getCoordSysService().createTransform("EPSG:2263", "EPSG:26918");
    ASSERT_TRUE(transform);
    // The input is in US survey feet and the result in metres, so a missed unit change would be
    // far outside the tolerance.
    const Point2d position = transform->apply({981000, 190000}).value();
    EXPECT_NEAR(position.x, 583507.0529, 0.001);
    EXPECT_NEAR(position.y, 4504612.8234, 0.001);
}

TEST(CoordSys, RefusesWhatItCannotKnow) {
    QorvCoordSysService& service = getCoordSysService();
    // A bare number, a name and a projection string are all refused, as is a well-formed code that
    // names no system.
    for (const char* code : {"", "32631", "EPSG:0", "WGS 84 / UTM zone 31N", "+proj=utm +zone=31 +type=crs"})
        EXPECT_FALSE(service.getCoordSys(code)) << code;

    // This system is found, but its coordinates are degrees: it has neither a linear unit nor a
    // grid.
    EXPECT_FALSE(service.getCoordSys("EPSG:4326")->linearUnit());
    EXPECT_FALSE(service.getCoordSys("EPSG:4326")->geographicToGrid({2, 48}));
    EXPECT_FALSE(service.getCoordSys("EPSG:32631")->geographicToGrid({2, 91}));
    EXPECT_FALSE(service.createTransform("EPSG:32631", "EPSG:0"));
}

}  // namespace
}  // namespace qorv
