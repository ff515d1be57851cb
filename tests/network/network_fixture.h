#pragma once

#include <numbers>
#include <string_view>

#include "../points/points_fixture.h"
#include "network/network.h"
#include "network/observation.h"
#include "network/setup.h"
#include "project/record_cache.h"
#include "settings/project_settings.h"
#include "support/near.h"

namespace qorv::test {

constexpr double degrees(double angle) {
    return angle * std::numbers::pi / 180;
}

/// The current network "Main", with control point 1 at (1000, 2000, 100) and control point 2 100 m north of it.
class NetworkTest : public PointsTest {
protected:
    NetworkTest() {
        addNetwork("Main");
        addKnownPoint(1, {1000, 2000, 100});
        addKnownPoint(2, {1000, 2100, 100});
    }

    static QorvSvNetwork& network() { return *QorvSvNetwork::getCurrentNetwork(); }

    /// It becomes the current one.
    RecordId addNetwork(std::string_view name) {
        QorvSvNetwork added(&project);
        EXPECT_OK(added.setName(name));
        EXPECT_OK(added.write());
        QorvSvNetwork::setCurrentNetwork(added.getId());
        return added.getId();
    }

    void addKnownPoint(PointNumber number, Point3d position, CoordinateKind kind = CoordinateKind::Control) {
        QorvSvPoint point(&project, number, position);
        EXPECT_TRUE(network().addObservation(point, kind));
    }

    /// The cache's object of a new setup, 1.5 m above its station.
    static Ref<QorvSvSetup> addSetup(PointNumber station, PointNumber backsight) {
        QorvSvSetup setup(&network());
        setup.setStation(station);
        setup.setBacksight(backsight);
        setup.setTheodolite(1.5);
        EXPECT_OK(setup.write());
        return network().getSetup(setup.getId());
    }

    /// Fills in a level shot to a target as high as the instrument. The angle is in degrees.
    static void aim(QorvSvObservation& shot, PointNumber point, double angle, double distance,
                    AngleKind kind = AngleKind::Angle) {
        shot.setPoint(point);
        shot.setData0(degrees(angle));
        shot.setData1(distance);
        shot.setData3(1.5);
        shot.setAngleType(kind);
        shot.setDistanceType(DistanceKind::Horizontal);
        shot.setTargetType(TargetKind::Height);
    }

    /// The cache's object of such a shot.
    static Ref<QorvSvObservation> addShot(QorvSvSetup& setup, PointNumber point, double angle, double distance,
                                          AngleKind kind = AngleKind::Angle) {
        QorvSvObservation shot(&setup);
        aim(shot, point, angle, distance, kind);
        EXPECT_OK(shot.write());
        return network().getObservation(shot.getId());
    }

    static void addDirection(PointNumber station, PointNumber point, double azimuth) {
        QorvSvObservation reference(&network());
        reference.setStationPoint(station);
        reference.setPoint(point);
        reference.setMask(ObservationRole::DirectionReference);
        reference.setData0(degrees(azimuth));
        reference.setAngleType(AngleKind::Azimuth);
        EXPECT_OK(reference.write());
    }

    /// Only what was stored is left, and the same network is current.
    void reopenNetwork() {
        const RecordId id = network().getId();
        reopen();
        QorvSvNetwork::setCurrentNetwork(id);
    }

    testing::AssertionResult isAt(PointNumber number, Point3d expected) {
        return isNear(stored(number).position(), expected);
    }

    QorvSvProjectSettings& settings() { return *project.getSettings(); }
};

}  // namespace qorv::test
