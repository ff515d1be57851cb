/*
 * Checks that what is drawn keeps up with the network. A network is inserted as one entity, which
 * updates reshape and erasing removes, and a traverse gets a separate entity. Drawing points are a
 * different matter: they follow an update only on request, and the project otherwise remembers
 * which are behind. The tests change the distance of the shot to point 3, which also carries point
 * 4 along, and then compare positions in the drawing with stored ones.
 */
#include "drawing/database.h"
#include "entities/network/geometry.h"
#include "entities/network/network_entity.h"
#include "geometry/extents.h"
#include "land/points_node.h"
#include "network/traverse.h"
#include "network_fixture.h"
#include "points/drawing_points.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Point 3 is shot 50 m east of station 1, and point 4 from there 20 m further.
class NetworkInDrawing : public NetworkTest {
protected:
    // Point 3 is at (1050, 2000). The second setup looks back west to point 1, so an angle of 180
    // degrees goes on east and puts point 4 at (1070, 2000).
    NetworkInDrawing() {
        shot = addShot(*addSetup(1, 2), 3, 90, 50);
        addShot(*addSetup(3, 1), 4, 180, 20);
    }

    static ObjectId insert() {
        const StatusOr<ObjectId> inserted = network().insertIntoDrawing(workingDatabase());
        EXPECT_OK(inserted.status);
        return inserted.value;
    }

    // The corner need not be a point: its x comes from point 4 and its y from control point 2,
    // which gives (1070, 2100).
    static Point3d farCorner(ObjectId entity) {
        return QorvDbSvNetwork::open(entity)->getGeometry().getExtents().max();
    }

    // Kept so that a test can change the distance and write the shot again.
    Ref<QorvSvObservation> shot;
};

TEST_F(NetworkInDrawing, OneEntityFollowsEveryUpdateAndGoesWithTheNetwork) {
    Database& drawing = workingDatabase();
    const ObjectId entity = insert();
    // Inserting again returns the entity that is there instead of drawing a second one.
    EXPECT_EQ(insert(), entity);
    EXPECT_TRUE(isNear(farCorner(entity), Point3d{1070, 2100, 100}));
    EXPECT_EQ(QorvSvNetwork::getProjectIdFromDrawing(&drawing), project.getProjectGuid());

    // Ten metres more on the first shot move point 4 by as much, from 1070 to 1080.
    shot->setData1(60);
    ASSERT_OK(shot->write());
    ASSERT_OK(network().updateDrawing(&drawing));
    EXPECT_THAT(QorvDbSvNetwork::getNetworkEntityIds(&drawing), ElementsAre(entity));
    EXPECT_TRUE(isNear(farCorner(entity), Point3d{1080, 2100, 100}));

    ASSERT_OK(network().erase());
    EXPECT_THAT(QorvDbSvNetwork::getNetworkEntityIds(&drawing), IsEmpty());
}

// The drawing points of the points that an update moves follow them when the project or the caller asks for it;
// otherwise the project says that they are behind, and which they are.
TEST_F(NetworkInDrawing, DrawingPointsFollowAnUpdateOnlyWhenAskedTo) {
    struct Case {
        bool autoPointSynch;
        QorvSvNetwork::DrawingPoints drawingPoints;
        bool follow;
    };
    using enum QorvSvNetwork::DrawingPoints;
    // The project's setting decides under AsProjectSays; Follow from the caller prevails over a
    // project that has it switched off.
    const Case cases[] = {{false, AsProjectSays, false}, {true, AsProjectSays, true}, {false, Follow, true}};
    Database& drawing = workingDatabase();
    insert();
    ASSERT_OK(project.insertPointsIntoDrawing(&drawing, true));
    double distance = 50;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.autoPointSynch);
        ASSERT_OK(project.setAutoPointSynch(each.autoPointSynch));
        // The distance grows in each round, to 60, 70 and 80, because an update that moved nothing
        // could not show whether the drawing points follow.
        shot->setData1(distance += 10);
        ASSERT_OK(shot->write());
        ASSERT_OK(network().updateDrawing(&drawing, each.drawingPoints));

        // Point 4 is compared, not the point that was shot anew, so the check also covers points
        // that move only because their station did.
        const Point3d drawn = DrawingPoint::open(findDrawingPointId(4, &drawing))->position();
        EXPECT_EQ(drawn.isEqualTo(stored(4).position()), each.follow);
        EXPECT_EQ(project.getPointsNeedSynch(), !each.follow);
        EXPECT_EQ(project.findPointsDrawnElsewhere(drawing, project.takeChangedPoints().moved).value,
                  each.follow ? QorvSvPointMarker() : QorvSvPointMarker({3, 4}));
        // Draws the points where they are now, so that a round that left them behind does not
        // affect the next one.
        ASSERT_OK(project.insertPointsIntoDrawing(&drawing, false));
    }
    // Without a drawing none can follow.
    shot->setData1(distance + 10);
    ASSERT_OK(shot->write());
    ASSERT_OK(network().updateDrawing(nullptr, Follow));
    EXPECT_TRUE(project.getPointsNeedSynch());
}

TEST_F(NetworkInDrawing, ItIsShownInTheUnitOfTheDrawing) {
    // The network is kept in metres and a foot is 0.3048 m, so 1070 becomes about 3510.5.
    // Elevations are converted like the plan coordinates.
    workingDatabase().setLinearUnit(HostUnit::Foot);
    EXPECT_TRUE(isNear(farCorner(insert()), Point3d{1070 / 0.3048, 2100 / 0.3048, 100 / 0.3048}));
}

TEST_F(NetworkInDrawing, ATraverseHasAnEntityOfItsOwn) {
    Database& drawing = workingDatabase();
    QorvSvTraverse traverse(&network());
    traverse.setName("Loop");
    traverse.setInitialBacksight(2);
    traverse.setInitialStation(1);
    traverse.setStationsText("3");
    traverse.setFinalForesight(4);
    ASSERT_OK(traverse.commit());
    const ObjectId whole = insert();
    const ObjectId route = traverse.insertIntoDrawing(drawing).value;
    EXPECT_THAT(traverse.findDrawingEntities(&drawing), ElementsAre(route));
    EXPECT_THAT(network().findDrawingEntities(&drawing), ElementsAre(whole));
    // The route has setups at its initial station 1 and at station 3; the backsight 2 and the
    // foresight 4 are only sighted.
    EXPECT_EQ(QorvDbSvNetwork::open(route)->getGeometry().setups.size(), 2);

    ASSERT_OK(traverse.erase());
    EXPECT_THAT(QorvDbSvNetwork::getNetworkEntityIds(&drawing), ElementsAre(whole));
}

TEST_F(NetworkInDrawing, DrawingPointsBecomeKnownPointsAndAMissingOneIsReported) {
    Database& drawing = workingDatabase();
    ASSERT_TRUE(QorvSvPoint(&project, 20, {5, 6, 7}, "PIN").createDrawingPoint(&drawing));
    // Point 19 is not in the drawing. That costs one message, while the call still succeeds and
    // point 20 becomes control.
    EXPECT_TRUE(network().addObservationFromPoint({19, 20}, CoordinateKind::Control));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(isAt(20, {5, 6, 7}));
    EXPECT_TRUE(stored(20).isControlPoint());

    Extents extents;
    ASSERT_OK(network().createListPointsInDrawing(drawing, &extents));
    EXPECT_TRUE(stored(4).hasDrawingPoint(&drawing));
    EXPECT_TRUE(isNear(extents.max(), Point3d{1070, 2100, 100}));
}

}  // namespace
}  // namespace qorv::test
