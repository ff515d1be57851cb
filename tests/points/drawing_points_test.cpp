/*
 * Covers the way between survey points stored in a project and the points that show them in a
 * drawing. Points are stored first, then drawn singly or through insertPointsIntoDrawing, and the
 * tests read the drawing back by point number. Units, zones, shared numbers, extended properties
 * and the out-of-date flags are followed along that way. The project and the drawing come from the
 * fixture, so a unit or zone set in a test holds for the calls after it.
 */
#include "points/drawing_points.h"

#include "coordsys/drawing_zone.h"
#include "drawing/layers.h"
#include "engineering/drawing_settings.h"
#include "land/points_node.h"
#include "points/coord_sys_converter.h"
#include "points_fixture.h"
#include "project/util/angle_units.h"
#include "settings/project_settings.h"
#include "surveytree/bucket_writer.h"

namespace qorv {
namespace {

class DrawingPoints : public test::PointsTest {
protected:
    // Looks the point up afresh at each call, so a test sees the drawing as it is now; the result
    // is false when the number is not drawn.
    Opened<DrawingPoint> drawn(PointNumber number) { return DrawingPoint::open(findDrawingPointId(number, &drawing)); }

    void setZone(std::string code) {
        project.getSettings()->setZone(std::move(code));
        // The code is set first, since the coordinate system is brought up to date from the
        // settings.
        project.getSettings()->updateCoordinateSystem();
    }
};

TEST_F(DrawingPoints, AreInTheDrawingsUnitAndReadBackInMeters) {
    drawing.setLinearUnit(HostUnit::Foot);
    const QorvSvPoint point = addPoint(5, "Cp1", {3.048, 6.096, kSvUnsetValue});
    ASSERT_TRUE(point.createDrawingPoint(&drawing));
    // 3.048 m is 10 feet and 6.096 m is 20. The unset elevation is a marker, not a length, and
    // must come through unscaled.
    EXPECT_TRUE(drawn(5)->position().isEqualTo({10, 20, kSvUnsetValue}));
    EXPECT_EQ(drawn(5)->name(), "cp1");
    EXPECT_EQ(QorvSvProject::findDrawingProjectGuid(&drawing), project.getProjectGuid());

    QorvSvPoint read(&project);
    // The lookup ignores the leading blank and the case of the name.
    ASSERT_TRUE(read.readFromDrawingPointByName(" CP1", &drawing));
    EXPECT_EQ(std::pair(read.getNumber(), read.getName()), std::pair(5U, std::string("CP1")));
    EXPECT_TRUE(read.position().isEqualTo(point.position()));

    // The drawn position depends on the place, not on the unit the point happens to hold: from
    // inches it comes out at the same 10 and 20 feet.
    read.convertToUnit(SvCoordinateUnit::Inch);
    EXPECT_TRUE(read.updateDrawingPoint(&drawing)->isEqualTo({10, 20, kSvUnsetValue}));

    // This point was given no coordinates, so there is nowhere to draw it.
    EXPECT_FALSE(QorvSvPoint(&project, 6).createDrawingPoint(&drawing));
    EXPECT_FALSE(isPointNumberInDrawing(6, &drawing));
}

TEST_F(DrawingPoints, StayWhileAnotherPointHasTheirNumber) {
    QorvSvPoint points[] = {QorvSvPoint(&project, 5, {1, 1, 1}), QorvSvPoint(&project, 5, {2, 2, 2}),
                            QorvSvPoint(&project, 5, {3, 3, 3})};
    // The bulk insert accepts a number that is already taken, which is how three records come to
    // share the number 5.
    for (QorvSvPoint& point : points) ASSERT_TRUE(QorvSvPointRecordBulkInsertCommand(project).insertPoint(point));
    ASSERT_OK(project.insertPointsIntoDrawing(&drawing, true));

    // The drawing shows the oldest record of a shared number. Erasing the youngest changes
    // nothing, erasing the oldest moves the drawn point from (1, 1, 1) to (2, 2, 2), and it
    // disappears with the last record.
    ASSERT_OK(points[2].eraseRecord(DrawingPointFate::Erase));
    ASSERT_TRUE(drawn(5));
    EXPECT_EQ(drawn(5)->position(), points[0].position());
    ASSERT_OK(points[0].eraseRecord(DrawingPointFate::Erase));
    ASSERT_TRUE(drawn(5));
    EXPECT_EQ(drawn(5)->position(), points[1].position());
    ASSERT_OK(points[1].eraseRecord(DrawingPointFate::Erase));
    EXPECT_FALSE(drawn(5));
}

TEST_F(DrawingPoints, AnUpdateTouchesOnlyDrawnSurveyPoints) {
    ASSERT_TRUE(addPoint(1).createDrawingPoint(&drawing));
    ASSERT_TRUE(addPoint(2).createDrawingPoint(&drawing));
    // Erasing the record this way leaves point 2 in the drawing, no longer tied to a survey point.
    ASSERT_OK(stored(2).erase());
    for (const PointNumber number : {1, 2, 3}) addPoint(number, "", {0, 0, 99});
    ASSERT_OK(project.setPointsNeedSynch(true));

    // With false, drawn survey points are brought up to date and nothing is added. Point 1 rises
    // to 99, the untied point 2 keeps its 30 and point 3 stays undrawn; the flag is cleared all
    // the same.
    ASSERT_OK(project.insertPointsIntoDrawing(&drawing, false));
    EXPECT_EQ(drawn(1)->position().z, 99);
    EXPECT_EQ(drawn(2)->position().z, 30);
    EXPECT_FALSE(drawn(3));
    EXPECT_FALSE(project.getPointsNeedSynch());

    // With true, the new record 2 takes over the point left under its number instead of adding a
    // second, so three remain.
    ASSERT_OK(project.insertPointsIntoDrawing(&drawing, true));
    EXPECT_EQ(drawn(2)->position().z, 99);
    EXPECT_EQ(drawing.objectsOfClass(DrawingPoint::desc()).size(), 3U);
}

// Those moved in plan or in elevation since they were drawn; of a shared number only the oldest, which is drawn, and
// none that the drawing does not show or that have no place in plan.
TEST_F(DrawingPoints, ThoseDrawnElsewhereAreFound) {
    drawing.setLinearUnit(HostUnit::Foot);
    for (const PointNumber number : {1, 2, 3, 4, 6}) addPoint(number, "", {3.048, 6.096, 30});
    ASSERT_OK(project.insertPointsIntoDrawing(&drawing, true));
    // Holds 5, which gets stored later but not drawn, and 7, which is never stored; neither may be
    // reported.
    const QorvSvPointMarker all{1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(project.findPointsDrawnElsewhere(drawing, all).value.empty());

    addPoint(5);
    // The second record of number 1 lies elsewhere, but the older one is drawn and has not moved,
    // so 1 is not reported.
    QorvSvPoint again(&project, 1, {40, 50, 60});
    ASSERT_TRUE(QorvSvPointRecordBulkInsertCommand(project).insertPoint(again));
    // Point 2 moves in plan, 3 in elevation, 4 loses its elevation and 6 its whole position. The
    // last is left out, having no place to compare.
    const std::pair<PointNumber, Point3d> moves[] = {
        {2, {3.048, 7, 30}}, {3, {3.048, 6.096, 31}}, {4, {3.048, 6.096, kSvUnsetValue}}, {6, kNullPoint3d}};
    for (const auto& [number, position] : moves) {
        QorvSvPoint point = stored(number);
        point.setCoordinates(position.x, position.y, position.z);
        ASSERT_OK(point.commit());
    }
    EXPECT_EQ(project.findPointsDrawnElsewhere(drawing, all).value, QorvSvPointMarker({2, 3, 4}));
    // Only those asked of are looked at.
    EXPECT_EQ(project.findPointsDrawnElsewhere(drawing, {1, 3, 6}).value, QorvSvPointMarker({3}));
    ASSERT_OK(project.insertPointsIntoDrawing(&drawing, false));
    EXPECT_TRUE(project.findPointsDrawnElsewhere(drawing, all).value.empty());
}

// What may show a point where it no longer lies: a point stored at another place or elevation, which its drawing point
// and the vertices on it may show where it was, and one added or deleted, which only vertices may; not one stored where
// it was.
TEST_F(DrawingPoints, ThePointsThatChangeAreNoted) {
    for (const PointNumber number : {1, 2, 3, 4}) addPoint(number, "", {10, 20, 30});
    // Bulk inserts go past the point's own commit and must be noted as well.
    QorvSvPoint bulk(&project, 5, {40, 50, 60});
    ASSERT_TRUE(QorvSvPointRecordBulkInsertCommand(project).insertPoint(bulk));
    ChangedPoints changed = project.takeChangedPoints();
    EXPECT_TRUE(changed.moved.empty());
    EXPECT_EQ(changed.addedOrDeleted, QorvSvPointMarker({1, 2, 3, 4, 5}));
    // Taking the changes also empties the list, so the later checks see just what follows.
    EXPECT_TRUE(project.takeChangedPoints().empty());

    // Point 1 gets its old coordinates back, so its new description alone must not count as a
    // move. Point 3 loses its elevation, which does count.
    const std::pair<PointNumber, Point3d> writes[] = {
        {1, {10, 20, 30}}, {2, {11, 20, 30}}, {3, {10, 20, kSvUnsetValue}}};
    for (const auto& [number, position] : writes) {
        QorvSvPoint point = stored(number);
        point.setCoordinates(position.x, position.y, position.z);
        point.setDescription("MOVED?");
        ASSERT_OK(point.commit());
    }
    ASSERT_OK(project.deletePoints({stored(4).getId()}, DrawingPointFate::Erase, &drawing));
    changed = project.takeChangedPoints();
    EXPECT_EQ(changed.moved, QorvSvPointMarker({2, 3}));
    EXPECT_EQ(changed.addedOrDeleted, QorvSvPointMarker({4}));
}

TEST_F(DrawingPoints, ADrawingThatCannotTakeThemStaysOutOfDate) {
    addPoint(1);
    ASSERT_OK(project.setPointsNeedSynch(true));
    ASSERT_OK(project.setFiguresNeedRecalc(true));
    drawing.setReadOnly(true);
    EXPECT_EQ(project.insertPointsIntoDrawing(&drawing, true), QorvSvStatus::DatabaseError);
    EXPECT_EQ(project.insertFiguresIntoDrawing({}, &drawing), QorvSvStatus::DatabaseError);
    // The flags are cleared by a successful insertion; after a failed one they must stay, or the
    // drawing would pass for current.
    EXPECT_TRUE(project.getPointsNeedSynch());
    EXPECT_TRUE(project.getFiguresNeedRecalc());
    drawing.setReadOnly(false);
}

TEST_F(DrawingPoints, NewOnesFollowTheirDescriptionOrTheSettings) {
    const ObjectId layer = findOrCreateLayer(drawing, "TREE");
    // The description names an existing layer, and the new point is put on it.
    ASSERT_TRUE(QorvSvPoint(&project, 1, {0, 0, 0}, "TREE OAK").createDrawingPoint(&drawing));
    EXPECT_EQ(drawn(1)->layer(), "TREE");

    const auto settings = QorvDbTreeNode::open(
        settingsObjectId(drawing, PointCreationSetting::kName, IfMissing::Create), OpenMode::Write);
    settings->setAttribute({PointCreationSetting::kIgnoreDescription, true});
    // The style is stored as a plain object id, so the layer's id can serve as a recognisable
    // value here.
    settings->setAttribute({PointCreationSetting::kStyle, layer});
    ASSERT_TRUE(QorvSvPoint(&project, 2, {0, 0, 0}, "TREE").createDrawingPoint(&drawing));
    // With the description ignored the point falls back to layer "0", although its description
    // names a layer just as before.
    EXPECT_EQ(drawn(2)->layer(), "0");
    EXPECT_EQ(drawn(2)->attribute<ObjectId>(PointAttribute::kStyle), layer);
}

TEST_F(DrawingPoints, CarryExtendedPropertiesWhichGoWithThePoint) {
    drawing.setLinearUnit(HostUnit::Foot);
    QorvSvPoint point = addPoint(1);
    QorvSvProjectBucketWriter writer(&project, userCollectionId(QorvSvSdxObjectKind::Point));
    AttributeId depth = 0;
    ASSERT_OK(writer.defineAttribute("Depth", "", PropertyType::Distance, depth));
    ASSERT_OK(writer.setDisplayed(depth, true));
    // The depth is stored in meters and shown in the drawing's unit: 0.3048 m becomes 1 foot.
    ASSERT_OK(writer.setValue(point.getId(), {depth, 0.3048}));

    ASSERT_OK(project.insertPointsIntoDrawing(&drawing, true));
    const AttributeId shown = drawn(1)->getAttributeIds().back();
    EXPECT_THAT(drawn(1)->attribute<double>(shown), testing::Optional(testing::DoubleEq(1)));

    ASSERT_OK(point.eraseRecord(DrawingPointFate::Erase));
    // Erasing the record takes its extended data along, so opening that data by the old id must
    // fail.
    EXPECT_FALSE(QorvDbSvSdxDataPointer(&project, QorvSvSdxObjectKind::Point, point.getId(), OpenMode::Read));
}

TEST_F(DrawingPoints, GeographicCoordinatesLeaveTheElevationAlone) {
    setZone("EPSG:32631");
    QorvSvPoint point(&project, 1, {kSvUnsetValue, kSvUnsetValue, 100}, "", SvAuxCode::None, SvCoordinateUnit::Foot);
    // Angles are in radians, the longitude first. EPSG:32631 has its central meridian at 3 degrees
    // east with an easting of 500,000 m, so the point lands there on the equator, at 500,000 /
    // 0.3048 in feet. The elevation of 100 is already in feet and stays.
    point.setGeoCoordinate1(degreesToRadians(3));
    point.setGeoCoordinate2(0);
    EXPECT_TRUE(point.position().isEqualTo({500'000 / 0.3048, 0, 100}, 1e-4));
    // Changing the northing must renew the latitude: on the central meridian 4,982,950.4 m north
    // of the equator is 45 degrees.
    point.setNorthing(4'982'950.400 / 0.3048);
    EXPECT_NEAR(radiansToDegrees(point.getGeoCoordinate2()), 45, 1e-7);
}

TEST_F(DrawingPoints, ConvertToTheDrawingsZoneAndNoOther) {
    // 6 degrees east is the edge between the two zones, as far from the one's meridian as from the other's.
    constexpr Point3d kInZone31{833'978.557, 0, 7};
    // The eastings mirror each other about 500,000: both are 333,978.557 m away from it.
    constexpr Point3d kInZone32{166'021.443, 0, 7};
    setZone("EPSG:32631");
    setDrawingZone(drawing, "EPSG:32632");
    const QorvSvPoint point(&project, 1, kInZone31);
    EXPECT_TRUE(point.getPositionInDrawing(&drawing)->isEqualTo(kInZone32, 0.002));
    EXPECT_TRUE(point.convertPositionBack(kInZone32, &drawing)->isEqualTo(kInZone31, 0.002));

    // While this converter lives, its drawing's zone applies to other drawings too: the plain one
    // below has no zone of its own, yet the position comes out in zone 32.
    const QorvSvPointCoordSysConverter outer(&project, &drawing);
    Database plain;
    EXPECT_TRUE(point.getPositionInDrawing(&plain)->isEqualTo(kInZone32, 0.002));
    Point2d position = kInZone31.plan();
    // Converts in place and takes the codes in any case. The result is in degrees with the
    // longitude first; an unknown code gives false.
    ASSERT_TRUE(QorvSvPointCoordSysConverter::convert("epsg:32631", "EPSG:4326", position));
    EXPECT_TRUE(position.isEqualTo({6, 0}, 1e-7));
    EXPECT_FALSE(QorvSvPointCoordSysConverter::convert("EPSG:32631", "NOWHERE:1", position));
}

}  // namespace
}  // namespace qorv
