/*
 * Follows a figure between its three forms: the object in memory, the stored record and the entity
 * in the drawing. A test commits a figure, draws it and keeps the entity open, then changes one
 * side and checks what reached the others. Commits refresh the entity through the working
 * database, so the fixture makes its drawing current and attaches the reactor first. To see what
 * was really stored, tests reload the figure or load a second object by id.
 */
#include "app/database_reactor.h"
#include "entities/figure/figure_entity.h"
#include "figures/drawing_figures.h"
#include "figures/figure.h"
#include "land/site.h"
#include "project/record_cache.h"
#include "support/project_fixture.h"
#include "surveytree/bucket_writer.h"
#include "surveytree/key_registry.h"

namespace qorv::test {
namespace {

class FigureDrawing : public ProjectTest {
protected:
    FigureDrawing() {
        setWorkingDatabase(&drawing);
        QorvSvDatabaseReactor::attach(&drawing);
    }

    // Commits a local figure and returns the cached object with the same id, which is the one an
    // entity later reports as its figure.
    Ref<QorvSvFigure> addFigure(std::initializer_list<Point3d> vertices) {
        QorvSvFigure figure(&project);
        figure.setName("LOT");
        for (const Point3d vertex : vertices) figure.addVertex(vertex, 0);
        EXPECT_OK(figure.commit());
        return project.getFigureCache().getObject(figure.getId());
    }

    // Draws the figure, or updates the entity it already has, and opens the result for writing.
    // The handle stays valid across commits, so tests read refreshed values through it.
    Opened<QorvDbSvFigure> draw(QorvSvFigure& figure) {
        return QorvDbSvFigure::open(figure.createOrUpdateDrawingEntity(drawing).value, OpenMode::Write);
    }

    Database drawing;
};

// Takes one figure through drawing, change and erasure, together with the lot line, site and style
// that hang on it.
TEST_F(FigureDrawing, TheEntityFollowsItsRecord) {
    const Ref<QorvSvFigure> figure = addFigure({{0, 0, 4}, {10, 0, kSvUnsetValue}, {10, 10, 8}});
    figure->setLotLine(true);
    figure->setSite("North");
    const auto entity = draw(*figure);
    // The vertex has no elevation of its own and gets the mean of 4 and 8.
    EXPECT_EQ(entity->getFeaturePoints().at(1).z, 6);
    EXPECT_EQ(entity->getSurveyFigure().value, figure);
    EXPECT_EQ(QorvSvProject::findDrawingProjectGuid(&drawing), project.getProjectGuid());
    EXPECT_EQ(Site::open(entity->getSiteId())->name(), "North");

    // Kept before the change of site, because the commit erases this lot line and puts a new one,
    // with the added fourth vertex, in the new site.
    const ObjectId formerLine = entity->getLotLineObjectId();
    figure->setSite("South");
    figure->setStyle("Boundary");
    figure->addVertex({0, 10, 8}, 0);
    ASSERT_OK(figure->commit());
    EXPECT_TRUE(formerLine.isErased());
    EXPECT_EQ(LotLine::open(entity->getLotLineObjectId())->path().vertices().size(), 4U);
    EXPECT_EQ(Site::open(entity->getSiteId())->name(), "South");
    EXPECT_EQ(QorvDbStyle::open(entity->getStyleId())->name(), "Boundary");
    // Drawing again finds the existing entity, so the id stays the same.
    EXPECT_EQ(draw(*figure).id(), entity.id());

    ASSERT_OK(figure->erase());
    // The lot line goes with the figure, while both sites remain.
    EXPECT_TRUE(drawing.objectsOfClass(Entity::desc()).empty());
    EXPECT_EQ(drawing.objectsOfClass(Site::desc()).size(), 2U);
    // One vertex can be stored but makes no line to draw.
    EXPECT_EQ(addFigure({{0, 0, 0}})->createOrUpdateDrawingEntity(drawing).status, QorvSvStatus::Refused);
    EXPECT_EQ(QorvSvFigure::openInProject(Guid::generate(), 1).status, QorvSvStatus::DatabaseOpenFailed);
}

TEST_F(FigureDrawing, AVertexWithoutElevationIsDrawnAtTheMeanByEveryPathAndKeepsNone) {
    const Ref<QorvSvFigure> figure =
        addFigure({{0, 0, 100}, {10, 0, kSvUnsetValue}, {20, 0, kSvUnsetValue}, {30, 0, 120}});
    const auto drawnZ = [](const QorvDbSvFigure& entity) {
        std::vector<double> z;
        for (const Point3d point : entity.getFeaturePoints()) z.push_back(point.z);
        return z;
    };
    const auto entity = draw(*figure);
    EXPECT_THAT(drawnZ(*entity), testing::ElementsAre(100, 110, 110, 120));

    // A save refreshes the entity by the same rule, and stores no made-up elevation.
    figure->setBreakline(true);
    ASSERT_OK(figure->commit());
    EXPECT_THAT(drawnZ(*entity), testing::ElementsAre(100, 110, 110, 120));
    EXPECT_TRUE(isUnset(figure->nodes().at(1).z()));
    // A second object, loaded by id, shows what the record holds; its own commit must refresh the
    // same entity by the same rule.
    QorvSvFigure stored(&project);
    ASSERT_TRUE(stored.loadById(figure->getId()));
    EXPECT_TRUE(isUnset(stored.nodes().at(1).z()) && isUnset(stored.nodes().at(2).z()));
    stored.setBreakline(false);
    ASSERT_OK(stored.commit());
    EXPECT_THAT(drawnZ(*entity), testing::ElementsAre(100, 110, 110, 120));

    // A parallel and the vertices given to a surface are at the elevations that the drawing shows.
    std::vector<double> parallelZ;
    ASSERT_OK(stored.offsetToFeatureLine(
        [&](const BulgePath& path) {
            for (const Point3d point : path.points()) parallelZ.push_back(point.z);
            return true;
        },
        5));
    EXPECT_THAT(parallelZ, testing::ElementsAre(100, 110, 110, 120));
    std::vector<double> surfaceZ;
    for (const Point3d point : stored.getVertexPoints3d(Exaggerate::No, 0)) surfaceZ.push_back(point.z);
    EXPECT_THAT(surfaceZ, testing::ElementsAre(100, 110, 110, 120));
}

TEST_F(FigureDrawing, AShapeThatCannotBeDrawnIsSavedAndSaidToBeUndrawn) {
    const Ref<QorvSvFigure> figure = addFigure({{0, 0, 4}, {10, 0, 5}});
    const auto entity = draw(*figure);
    // Puts the second vertex above the first, so the figure has no length in plan. The vertex is
    // written directly, which is why the change has to be marked by hand.
    figure->polyline().vertices.at(1).position = {0, 0, 5};
    figure->markGeometryChanged();

    // The status speaks of the drawing alone: the record is stored, the figure is no longer dirty
    // and the two revisions agree, while the entity keeps its former shape.
    EXPECT_EQ(figure->commit(), QorvSvStatus::Refused);
    EXPECT_EQ(entity->path().vertices().at(1).position, (Point3d{10, 0, 5}));
    QorvSvFigure stored(&project);
    ASSERT_TRUE(stored.loadById(figure->getId()));
    EXPECT_EQ(stored.polyline().vertices.at(1).position, (Point3d{0, 0, 5}));
    EXPECT_EQ(stored.getRevision(), figure->getRevision());
    EXPECT_FALSE(figure->isDirty());

    // Without an entity, or without the refresh, there is nothing to refuse.
    EXPECT_OK(figure->save(UpdateDrawing::No));
    ASSERT_TRUE(eraseObject(entity.id()) == DrawingStatus::Ok);
    EXPECT_OK(figure->commit());
}

TEST_F(FigureDrawing, TheRecordTakesAnEditOrStaysAsItWas) {
    const Ref<QorvSvFigure> figure = addFigure({{0, 0, 4}, {10, 0, 5}, {10, 10, 8}});
    figure->setGenerated(true);
    figure->setClosed(true);
    ASSERT_OK(figure->commit());
    const auto entity = draw(*figure);

    // A single point is no figure, so the update is turned down before it touches the record: the
    // generated mark and the three nodes stay.
    entity->setFeaturePoints({{3, 3, 3}});
    EXPECT_EQ(figure->updateFromEntity(entity.get()), QorvSvStatus::FigureNotFound);
    EXPECT_TRUE(figure->isGenerated());
    EXPECT_EQ(figure->nodes().size(), 3U);

    entity->setFeaturePoints({{0, 0, 4}, {20, 0, 5}, {10, 10, 8}});
    entity->setLayer("Moved");
    ASSERT_OK(figure->updateFromEntity(entity.get()));
    // Reads the record back, so the checks below see stored values and not those left in memory.
    ASSERT_OK(figure->reload());
    EXPECT_EQ(figure->nodes().at(1).x(), 20);
    // An edit taken from the drawing ends the generated state but keeps the figure closed.
    EXPECT_TRUE(figure->isClosed() && !figure->isGenerated());
    EXPECT_EQ(figure->layer(), "Moved");
    // Equal revisions and a cleared modified mark show that entity and record are in step again.
    EXPECT_EQ(entity->getRevision(), figure->getRevision());
    EXPECT_FALSE(entity->isGeometryModified());
}

TEST_F(FigureDrawing, ShowingAllDropsTheEntitiesOfFiguresThatAreGone) {
    const Ref<QorvSvFigure> gone = addFigure({{0, 0, 0}, {10, 0, 0}});
    addFigure({{0, 5, 0}, {10, 5, 0}});
    ASSERT_OK(showFiguresInDrawing(project, drawing).status);
    // With no working database the erasure cannot reach the drawing, so the entity of the erased
    // figure is left behind for the next call to drop.
    setWorkingDatabase(nullptr);
    ASSERT_OK(gone->erase());
    ASSERT_EQ(drawing.objectsOfClass(QorvDbSvFigure::desc()).size(), 2U);
    ASSERT_OK(showFiguresInDrawing(project, drawing).status);
    EXPECT_EQ(drawing.objectsOfClass(QorvDbSvFigure::desc()).size(), 1U);
}

TEST_F(FigureDrawing, ExtendedPropertiesReachCopiesAndEntities) {
    const Ref<QorvSvFigure> original = addFigure({{0, 0, 0}, {10, 0, 0}});
    const Ref<QorvSvFigure> copy = addFigure({{0, 5, 0}, {10, 5, 0}});
    QorvSvProjectBucketWriter properties(&project, userCollectionId(QorvSvSdxObjectKind::Figure));
    AttributeId owner = 0;
    ASSERT_OK(properties.defineAttribute("Owner", "", PropertyType::Text, owner));
    // The attribute must be displayed, and the value copied to the second figure, before that
    // figure is drawn, since the entity is read straight afterwards.
    ASSERT_OK(properties.setDisplayed(owner, true));
    ASSERT_OK(properties.setValue(original->getId(), {owner, std::string("Parish")}));
    ASSERT_OK(copy->copyExtendedProperties(original->getId()));

    const auto entity = draw(*copy);
    QorULongList ids;
    entity->collectAttributeIds(ids, {});
    // The list may hold other attributes, and the one defined here is expected at its end.
    EXPECT_EQ(entity->attribute<std::string>(ids.back()), "Parish");
}

}  // namespace
}  // namespace qorv::test
