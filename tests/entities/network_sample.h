/*
 * Gives network tests a drawing that already holds one entity, filled in memory with fixed
 * coordinates so that expected positions can be worked out by hand. The constructor makes the
 * drawing current, starts the module and then adds the entity. The helpers draw that entity into a
 * recorder, open it or its style, or pass the drawing through bytes and back.
 */
#pragma once

#include "app/module_entry.h"
#include "entities/network/network_entity.h"
#include "entities/network/network_style.h"
#include "points/coord_sys_converter.h"
#include "points/point.h"
#include "support/draw_recorder.h"
#include "support/project_fixture.h"

namespace qorv::test {

/// A working drawing in metres with the network entity "Net", made without a project: station 1 at the origin sights
/// control point 2, shoots 3, sees 4 without a distance, and has a direction, an error ellipse and a tolerance error.
class NetworkEntityTest : public ModuleTest {
protected:
    using Kind = SvNetworkGsMarkerKind;

    NetworkEntityTest() {
        setWorkingDatabase(&drawing);
        EXPECT_EQ(oxrxEntryPoint(HostMessage::LoadDrawing, 1), AppStatus::Ok);
        id = addNetwork("Net", 7);
    }

    // Appends first and fills in afterwards, through the entity that the drawing now holds. The
    // call to onAppended comes last, when name, project, network number, revision and geometry are
    // all in place.
    ObjectId addNetwork(std::string_view name, RecordId networkId) {
        const auto entity = drawing.appendEntity(std::make_unique<QorvDbSvNetwork>());
        entity->setName(name);
        entity->setProjectGuid(project);
        entity->setNetworkId(networkId);
        entity->setRevision(5);
        fill(entity->getGeometryForWrite());
        entity->onAppended();
        return entity.id();
    }

    // Plan distances from station 1 are round: point 3 at (30, 40) is 50 away and 2 higher, and
    // point 5 is 80 due east.
    static void fill(QorvDbSvNetworkGeometry& geometry) {
        const QorvSvPointCoordSysConverter asIs(nullptr, nullptr);
        const NetworkPoint station{1, {0, 0, 10}, SvAuxCode::Control};
        const NetworkPoint backsight{2, {0, 100, kSvUnsetValue}, SvAuxCode::Control};
        geometry.extendedData.add({1, PointClass::KnownControl}, QorvDbSvCoordinateExtendedDataMap::Replace::Never);
        geometry.addControlPoint(11, backsight, asIs);

        QorvDbSvSetup& setup = *geometry.setups.add();
        setup.setStation(geometry, station);
        setup.setBacksight(geometry, backsight);
        // Point 2 is sighted 0.01 north of its control position, so the known and the observed
        // place differ.
        setup.addObservedPoint(geometry, {2, {0, 100.01, 0}, SvAuxCode::Observed});
        setup.addObservedPoint(geometry, {3, {30, 40, 12}, SvAuxCode::Observed});
        setup.addObservedPoint(geometry, {4, {-50, 0, 10}, SvAuxCode::Backsight});
        geometry.addDirection(12, station, {5, {80, 0, 10}}, asIs);
        geometry.addErrorEllipse(13, station, 95, {0.02, 0.01, 0}, asIs);

        QorvDbSvToleranceError& error = *geometry.toleranceErrors.add();
        // Read after setStation has run on the setup; the error's own id must likewise exist
        // before addPoint below is given it.
        error.stationId = setup.stationId;
        error.pointId =
            geometry.addPoint(error.id, Kind::ToleranceErrorPoint, {6, {0, -20, 10}}, PointClass::ToleranceError);
    }

    static std::vector<DrawRecord> drawn(ObjectId entity, const View& view = {}) {
        DrawRecorder recorder(view);
        Entity::open(entity)->draw(recorder);
        return recorder.records();
    }

    // Draws the whole entity in the default view, then drops the records whose marker is of
    // another kind; the rest keep their drawing order.
    std::vector<DrawRecord> drawnAs(Kind kind) const {
        std::vector<DrawRecord> records = drawn(id);
        std::erase_if(records, [&](const DrawRecord& record) { return networkMarkerKind(record.marker) != kind; });
        return records;
    }

    Opened<QorvDbSvNetwork> network(OpenMode mode = OpenMode::Read) const { return QorvDbSvNetwork::open(id, mode); }
    Opened<QorvDbSvNetworkStyle> style() const {
        return QorvDbSvNetworkStyle::openStyle(network()->getStyleId(), OpenMode::Write);
    }

    // The caller owns the copy. Failures are reported with EXPECT because ASSERT cannot be used in
    // a function that returns a value, so the pointer is returned even after a failure.
    std::unique_ptr<Database> reloaded(ObjectVersion version = kCurrentObjectVersion) const {
        std::string bytes;
        std::unique_ptr<Database> copy;
        EXPECT_EQ(drawing.toBytes(bytes, version), DrawingStatus::Ok);
        EXPECT_EQ(Database::fromBytes(bytes, copy), DrawingStatus::Ok) << "version " << version;
        return copy;
    }

    const Guid project = Guid::generate();
    Database drawing;
    ObjectId id;
};

}  // namespace qorv::test
