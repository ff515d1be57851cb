#include <numbers>

#include "app/database_reactor.h"
#include "coordsys/drawing_zone.h"
#include "drawing/audit.h"
#include "drawing/cloning.h"
#include "drawing/dxf_filer.h"
#include "drawing/shapes.h"
#include "drawing/transaction.h"
#include "engineering/base_services.h"
#include "entities/network/network_view.h"
#include "land/marker_style.h"
#include "network_sample.h"
#include "points/point_glyph.h"
#include "support/near.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::pair<std::string, Color>> markersOf(const std::vector<DrawRecord>& records) {
    std::vector<std::pair<std::string, Color>> markers;
    for (const DrawRecord& record : records) {
        if (const auto* marker = record.as<MarkerGlyph>()) markers.emplace_back(marker->label, record.traits.color);
    }
    return markers;
}

Point3d startOf(const DrawRecord& record) {
    return record.as<BulgePath>()->points().front();
}

TEST_F(NetworkEntityTest, EachPointGetsTheMarkerOfItsHighestVisibleClass) {
    using testing::Pair;
    using enum Color;
    EXPECT_THAT(markersOf(drawn(id)),
                ElementsAre(Pair("3", Cyan), Pair("2", Red), Pair("1", Red), Pair("2", Red), Pair("6", Yellow)));

    style()->setComponent(NetworkComponent::KnownControlPoints, ViewKind::Plan, {.visible = false});
    EXPECT_THAT(markersOf(drawn(id)), ElementsAre(Pair("2", Cyan), Pair("3", Cyan), Pair("6", Yellow)));
    EXPECT_THAT(markersOf(drawn(id, {.direction = {1, 1, 1}})), IsEmpty());
}

TEST_F(NetworkEntityTest, ArrowheadsAreSizedInFeet) {
    for (const auto& [unit, foot] : {std::pair{HostUnit::Meter, 0.3048}, {HostUnit::Foot, 1.0}}) {
        drawing.setLinearUnit(unit);
        const auto direction = drawnAs(Kind::Direction);
        ASSERT_EQ(direction.size(), 3U);
        EXPECT_TRUE(isNear(startOf(direction[1]), {80 - 15 * foot, 5 * foot, 10}));
        EXPECT_EQ(direction[1].traits.color, Color::Magenta);
    }
    // Three sight lines, of which the one without a distance has the two strokes of a head.
    EXPECT_EQ(drawnAs(Kind::ObservationLine).size(), 5U);
    EXPECT_EQ(drawnAs(Kind::BacksightLine).size(), 1U);
    EXPECT_EQ(drawnAs(Kind::ToleranceErrorLine).size(), 1U);
}

TEST_F(NetworkEntityTest, TheStyleFlattensOrExaggeratesElevationsAndExtentsFollow) {
    style()->setAttribute({SvNetworkStyleFlattenToElevation, 100.0});
    style()->setAttribute({SvNetworkStyleExaggerateElevationsScaleFactor, 3.0});
    const struct {
        std::int32_t mode;
        double station, lowest, highest;
    } cases[] = {{1, 100, 100, 100}, {2, 30, 0, 36}, {7, 10, 0, 12}};
    for (const auto& each : cases) {
        style()->setAttribute({SvNetworkStyleNetworkDisplayMode, each.mode});
        EXPECT_EQ(startOf(drawnAs(Kind::BacksightLine).at(0)).z, each.station);
        EXPECT_TRUE(isNear(network()->subGetGeomExtents().min(), {-50, -20, each.lowest}));
        EXPECT_TRUE(isNear(network()->subGetGeomExtents().max(), {80, 100.01, each.highest}));
    }
}

TEST_F(NetworkEntityTest, SnapsToSightLinesAndToEllipsesOnceDrawn) {
    const auto snaps = [&](OsnapQuery query) { return network()->subGetOsnapPoints(query); };
    EXPECT_EQ(snaps({OsnapMode::End}).size(), 5U);
    EXPECT_TRUE(isNear(snaps({OsnapMode::Middle}).at(2), {15, 20, 11}));
    EXPECT_TRUE(isNear(snaps({.mode = OsnapMode::Perpendicular, .lastPoint = {-70, 9, 10}}).at(3), {-70, 0, 10}));
    EXPECT_TRUE(isNear(snaps({.mode = OsnapMode::Nearest, .pickPoint = {15, 20, 500}}).at(2), {15, 20, 11}));
    EXPECT_THAT(snaps({OsnapMode::Quadrant}), IsEmpty());

    EXPECT_TRUE(drawnAs(Kind::ErrorEllipse).at(0).as<Ellipse3d>());
    EXPECT_THAT(snaps({OsnapMode::Centre}), ElementsAre(Point3d{0, 0, 10}));
    EXPECT_THAT(snaps({OsnapMode::Quadrant}),
                ElementsAre(Point3d{0, 2, 10}, Point3d{0, -2, 10}, Point3d{-1, 0, 10}, Point3d{1, 0, 10}));
}

TEST_F(NetworkEntityTest, PointsAreVerticesAndLinesAreEdges) {
    const GsMarker line = makeNetworkMarker(0, Kind::Direction);
    const GsMarker point = makeNetworkMarker(1, Kind::Station);
    std::vector<SubentPath> paths;
    EXPECT_EQ(network()->subGetSubentPathsAtGsMarker(SubentType::Vertex, line, paths),
              DrawingStatus::WrongSubentityType);
    EXPECT_EQ(network()->subGetSubentPathsAtGsMarker(SubentType::Edge, point, paths),
              DrawingStatus::WrongSubentityType);
    EXPECT_EQ(network()->subGetSubentPathsAtGsMarker(SubentType::Edge, line, paths), DrawingStatus::Ok);
    EXPECT_THAT(paths, ElementsAre(SubentPath{id, SubentType::Edge, line}));
}

TEST_F(NetworkEntityTest, ListsItsSetups) {
    network()->subList();
    EXPECT_THAT(messages, testing::IsSupersetOf({"Name: Net\n", "       1      0.000      0.000     10.000\n",
                                                 "       2      0.000    100.000\n"}));
}

TEST_F(NetworkEntityTest, ExplodesIntoPlainEntities) {
    const EntityList pieces = network()->explode();
    EXPECT_EQ(SpacePolyline::cast(pieces.at(0).get())->path().points().front().z, 10);
    EXPECT_EQ(pieces[0]->display().color, Color{177});

    getBaseServices()->setExplodesIn3d(drawing, false);
    EXPECT_EQ(FlatPolyline::cast(network()->explode().at(0).get())->path().points().front().z, 0);
}

TEST_F(NetworkEntityTest, EveryLayoutIsReadBack) {
    const std::vector<DrawRecord> original = drawn(id);
    const struct {
        ObjectVersion version;
        std::size_t primitivesLost;
    } cases[] = {{1004, 0}, {817, 0}, {623, 0}, {622, 2}, {510, 2}, {507, 2}, {506, 3}, {477, 3}};
    for (const auto& each : cases) {
        const auto copy = reloaded(each.version);
        ASSERT_TRUE(copy);
        const auto entity = QorvDbSvNetwork::open(copy->idOf(id.handle()));
        EXPECT_EQ(std::tuple(entity->getProjectGuid(), entity->getNetworkId(), entity->getRevision()),
                  std::tuple(project, 7U, 5U));
        EXPECT_EQ(entity->imp().reactor()->watchedId(), entity.id());
        const std::vector<DrawRecord> records = drawn(entity.id());
        EXPECT_EQ(records.size(), original.size() - each.primitivesLost) << each.version;
        EXPECT_EQ(records.front().traits, original.front().traits) << each.version;
        EXPECT_TRUE(each.primitivesLost > 0 || records == original) << each.version;
    }
    EXPECT_TRUE(reloaded(476));
}

TEST_F(NetworkEntityTest, ReadsTheCountedLayoutAndStopsAtADamagedCount) {
    FilerWriter counted;
    counted.writeUInt32(2);
    counted.writeHardPointer({});
    counted.writeUInt32(0);
    counted.writeGuid(project);
    counted.writeUInt32(9);
    QorvImpSvNetwork old;
    FilerReader reader(counted.bytes());
    EXPECT_EQ(old.dwgInFields(reader, 400), DrawingStatus::Ok);
    EXPECT_EQ(old.source().networkId, 9U);
    EXPECT_EQ(old.source().revision, 0xFFFF'FFFFU);

    FilerWriter damaged;
    damaged.writeUInt32(0xFFFF'FFFF);
    FilerReader damagedReader(damaged.bytes());
    EXPECT_EQ(old.getGeometry().dwgInFields(damagedReader, kCurrentObjectVersion), DrawingStatus::EndOfData);
}

TEST_F(NetworkEntityTest, AnOldStyleGainsTheComponentsThatItLacked) {
    for (const int index : {7, 8, 9}) style()->removeComponent(index, ViewKind::Plan);
    const auto copy = reloaded(510);
    const auto upgraded = QorvDbSvNetworkStyle::openStyle(QorvDbSvNetworkStyle::getDefaultStyleId(*copy));
    EXPECT_EQ(upgraded->component(4, ViewKind::Plan)->color, style()->component(3, ViewKind::Plan)->color);
    EXPECT_EQ(upgraded->component(NetworkComponent::ToleranceErrorLines, ViewKind::Plan)->color, Color::Red);
    EXPECT_EQ(upgraded->attribute<ObjectId>(SvNetworkStyleNonControlPointsMarkerStyle), standardMarkerStyleId(*copy));
}

TEST_F(NetworkEntityTest, ExchangeFilesAreRefused) {
    DxfFiler file(DxfFilerType::File);
    DxfFiler bag(DxfFilerType::Bag);
    const auto entity = network(OpenMode::Write);
    EXPECT_EQ(entity->dxfOutFieldsVer(file, kCurrentObjectVersion), DrawingStatus::NotSupported);
    EXPECT_EQ(entity->dxfInFieldsVer(bag, kCurrentObjectVersion), DrawingStatus::BadDxfSequence);
    EXPECT_EQ(entity->dxfOutFieldsVer(bag, kCurrentObjectVersion), DrawingStatus::Ok);
    EXPECT_EQ(entity->dxfInFieldsVer(bag, kCurrentObjectVersion), DrawingStatus::Ok);

    FilerWriter tooOld;
    ASSERT_EQ(QorvDbViewSvNetwork().dwgOut(tooOld, 126), DrawingStatus::Ok);
    FilerReader reader(tooOld.bytes());
    EXPECT_EQ(QorvDbViewSvNetwork().dwgIn(reader), DrawingStatus::UnsupportedVersion);
    DxfFiler tooOldCopy(DxfFilerType::Copy);
    ASSERT_EQ(QorvDbViewSvNetwork().dxfOutFieldsVer(tooOldCopy, 126), DrawingStatus::Ok);
    DxfFiler copyReader(DxfFilerType::Copy, tooOldCopy.items());
    EXPECT_EQ(QorvDbViewSvNetwork().dxfInFieldsVer(copyReader, 126), DrawingStatus::UnsupportedVersion);
}

TEST_F(NetworkEntityTest, AuditReportsAndThenRepairs) {
    style()->setAttribute({SvNetworkStyleErrorEllipseScaleFactor, 0.0});
    style()->setAttribute({SvNetworkStyleNetworkDisplayMode, 3});
    style()->setAttribute({SvNetworkStyleSideshotPointsMarkerStyle, id});
    style()->setAttribute({SvNetworkStyleKnownControlPointsMarkerStyle, ObjectId()});
    const ObjectId purged = QorvDbSvNetworkStyle::getStyleId("Purged", drawing, IfMissing::Create);
    ASSERT_EQ(network(OpenMode::Write)->setStyleId(purged), DrawingStatus::Ok);
    ASSERT_EQ(eraseObject(purged), DrawingStatus::Ok);

    EXPECT_EQ(auditDatabase(drawing, AuditMode::Report).errorsFound, 4);
    EXPECT_EQ(auditDatabase(drawing, AuditMode::Fix).errorsFixed, 4);
    EXPECT_EQ(auditDatabase(drawing, AuditMode::Report).errorsFound, 0);
    EXPECT_EQ(style()->name(), "Standard");
    EXPECT_EQ(style()->attribute<double>(SvNetworkStyleErrorEllipseScaleFactor), 1.0);
}

TEST_F(NetworkEntityTest, CopiesGetFreeNamesAndTakeTheirStylesAlong) {
    const auto copyName = [&] {
        IdMap idMap;
        EXPECT_EQ(deepClone(id, idMap), DrawingStatus::Ok);
        const auto copy = QorvDbSvNetwork::open(idMap.copyOf(id));
        return copy ? copy->getName() : "no copy";
    };
    addNetwork("NET (2)", 8);
    EXPECT_EQ(copyName(), "Net (1)");
    EXPECT_EQ(copyName(), "Net (3)");
    getBaseServices()->setOperationCode(drawing, OperationCode::Explode);
    EXPECT_EQ(copyName(), "no copy");

    Database other;
    IdMap idMap;
    ASSERT_EQ(wblockClone(id, other, idMap), DrawingStatus::Ok);
    EXPECT_EQ(drawn(idMap.copyOf(id)), drawn(id));
}

TEST_F(NetworkEntityTest, TheReactorFollowsEntitiesAndFindsThoseOfALoadedDrawing) {
    const auto shown = [&](const Database& in) { return QorvSvDatabaseReactor::getNetworkEntityIds(&in, project, 7); };
    const auto loaded = reloaded();
    EXPECT_THAT(shown(*loaded), IsEmpty());
    QorvSvDatabaseReactor::attach(loaded.get());
    EXPECT_THAT(shown(*loaded), ElementsAre(loaded->idOf(id.handle())));

    EventLog events(*QorvSvDatabaseReactor::networkMapOriginator(&drawing));
    {
        const Transaction aborted(drawing);
        const ObjectId second = addNetwork("Again", 7);
        ASSERT_EQ(eraseObject(id), DrawingStatus::Ok);
        EXPECT_THAT(shown(drawing), ElementsAre(second));
    }
    EXPECT_THAT(shown(drawing), ElementsAre(id));
    EXPECT_THAT(events.take(), ElementsAre(3, 3, 3, 3));
    QorvSvDatabaseReactor::find(&drawing)->rebuildNetworkMaps(QorvSvDatabaseReactor::Force::Yes);
    EXPECT_THAT(events.take(), IsEmpty());
}

TEST_F(NetworkEntityTest, ASurveyPointDrawsTheGlyphOfItsRoleAndRecordsIt) {
    const auto marker = MarkerStyle::open(standardMarkerStyleId(drawing));
    const DisplayProperties green{.color = Color::Green};
    QorvSvGsMarkerInfoMap pieces;
    const PointGlyphs glyphs{.control = {},
                             .setup = {marker.get(), &green},
                             .observed = {},
                             .elevations = {.exaggerationFactor = 2},
                             .markerMap = &pieces};
    DrawRecorder recorder;
    for (const SvAuxCode code :
         {SvAuxCode::Backsight, SvAuxCode::Control, SvAuxCode::Setup, SvAuxCode::ToleranceError}) {
        QorvSvPoint(nullptr, 8, {1, 2, 3}, {}, code).drawAsSubEntity(recorder, glyphs);
    }
    ASSERT_EQ(recorder.records().size(), 1U);
    EXPECT_EQ(recorder.records()[0].as<MarkerGlyph>()->position.z, 6);
    EXPECT_EQ(pieces.subEntityAt(recorder.records()[0].marker)->kind, 2U);
}

TEST_F(NetworkEntityTest, AZoneGivesScaleFactorAndConvergence) {
    EXPECT_FALSE(getGeographicInfo(drawing, {}));
    setDrawingZone(drawing, "EPSG:32631");
    EXPECT_NEAR(getGeographicInfo(drawing, {500'000, 5'000'000, 0})->scaleFactor, 0.9996, 1e-7);

    const GeographicInfo east = getGeographicInfo(drawing, {600'000, 5'000'000, 0}).value();
    const double fromMeridian = east.longitude - std::numbers::pi / 60;
    EXPECT_NEAR(east.convergence, std::atan(std::tan(fromMeridian) * std::sin(east.latitude)), 1e-7);
}

TEST(SelectionMaps, AMapHandsOutOneSortOfMarkerUntilItIsReset) {
    const auto record = [] { return std::make_unique<QorvSvSubEntityInfoFigure>(8); };
    QorvSvViewportMap viewports;
    EXPECT_EQ(viewports.resetMarkerInfoMap(kNoViewport), nullptr);
    QorvSvGsMarkerInfoMap& map = *viewports.markerInfoMap(1, true);
    EXPECT_EQ(map.addSubEntity(record()), 2U);
    EXPECT_EQ(map.addSubEntityAsMarker(record()), 0U);
    EXPECT_EQ(map.subEntityAt(3), nullptr);

    EXPECT_EQ(viewports.resetMarkerInfoMap(1), &map);
    EXPECT_EQ(map.subEntityAt(map.addSubEntityAsMarker(record()))->kind, 8U);
    EXPECT_EQ(map.addSubEntity(record()), 0U);
}

}  // namespace
}  // namespace qorv::test
