/*
 * Checks how figures are kept in the project database: saving, reloading, copying, erasing and
 * lookup by name. The tests compare three views that have to agree: the figure object, the rows in
 * the tables and the figures the project finds. Node rows no longer needed are parked under figure
 * id 0 for reuse, so row counts differ from vertex counts until the project is closed. Blocks
 * inside tests end the life of figures before their project is closed or reopened.
 */
#include "figure_fixture.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using FigureStorage = FigureTest;

TEST_F(FigureStorage, EveryFieldAndVertexValueSurvivesAReopen) {
    // Mostly distinct values, so that two swapped columns would show. The first flag word has its
    // top bit set and would suffer if it were cut to a signed 32-bit number.
    const SvPlineVertexRecord vertex{{1, 2, 3}, 4, 5, 6, 7, 8, FigureNodeCode::CRV_PTS, 9, 10, 0x80000011, 0x06080000};
    {
        QorvSvFigure figure(&project);
        figure.setName(" kerb é ");
        figure.setDescription("North side");
        figure.setLayer("ROAD");
        figure.setLotLine(true);
        figure.setClosed(true);
        figure.setGenerated(true);
        figure.addVertex2d({3, 4}, 0);
        figure.addAzimuthDistance(1, 5);
        // Pushed directly, past the calls that track the azimuth, so the last azimuth stays the 1
        // radian of the leg before it.
        figure.polyline().vertices.push_back(vertex);
        ASSERT_OK(figure.commit());
    }
    reopen();
    // The name was trimmed and put in upper case on the way in, the accented letter included, and
    // the lookup ignores case.
    const QorvSvFigure* figure = project.findFigureByName("Kerb é");
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->name(), "KERB É");
    EXPECT_EQ(figure->description(), "North side");
    EXPECT_EQ(figure->layer(), "ROAD");
    // Reversed was never set by itself; it comes with marking the figure as generated.
    EXPECT_TRUE(figure->isLotLine() && figure->isClosed() && figure->isGenerated() && figure->isReversed());
    EXPECT_FALSE(figure->isBreakline() || figure->isDirty());
    EXPECT_EQ(figure->firstPtY(), 4);
    EXPECT_NEAR(figure->lastAz(), 1, 1e-12);
    EXPECT_EQ(figure->polyline().vertices.back(), vertex);
}

TEST_F(FigureStorage, SettingAFigureForwardClearsItsLineworkMarks) {
    QorvSvFigure figure(&project);
    figure.setGenerated(true);
    // Of the bits 2 and 8 just 8 is kept, and the earlier generated and reversed marks go too.
    figure.setTypeFlags(FigureTypeFlags::fromBits(2 | 8));
    EXPECT_EQ(figure.typeFlags().bits(), 8U);
    EXPECT_FALSE(figure.isGenerated() || figure.isReversed());
}

TEST_F(FigureStorage, SaveRefusesWhatItCannotStoreAndWarnsOfASingleVertex) {
    EXPECT_EQ(QorvSvFigure(&project).commit(), QorvSvStatus::FigureNameEmpty);
    const auto figure = saveLine("DOT", 1);
    // One vertex is stored with a warning, not refused.
    EXPECT_THAT(messages, ElementsAre(HasSubstr("DOT has only one vertex")));
    project.executeStatement("DELETE FROM [Figure]");
    // The row was deleted behind the figure's back. Saving reports this and does not insert the
    // figure anew, as the count of 0 shows.
    EXPECT_EQ(figure->commit(), QorvSvStatus::FigureNotFound);
    EXPECT_EQ(project.countFigures().value, 0U);
}

TEST_F(FigureStorage, AFailedSaveWritesNothingAndCanBeRepeated) {
    // Node numbers start at 0, so the trigger stops the third node: a figure of two vertices can
    // be saved, one of three cannot.
    project.getConnection()->executeScript(
        "CREATE TRIGGER Full BEFORE INSERT ON [FigureNode] WHEN NEW.[NodeNumber]=2 BEGIN SELECT RAISE(ABORT,'full'); "
        "END");
    const auto old = saveLine("OLD", 2);
    old->nodes()[0].setY(7);
    old->addVertex2d({5, 5}, 0);
    QorvSvFigure fresh(&project);
    // The polyline brings its name along, so this commit gets as far as the database and is not
    // refused for an empty name.
    fresh.setPolyline(old->polyline());

    EXPECT_EQ(old->commit(), QorvSvStatus::DatabaseError);
    EXPECT_EQ(fresh.commit(), QorvSvStatus::DatabaseError);
    EXPECT_THAT(takeStorageFailure(), HasSubstr("full"));
    EXPECT_TRUE(old->isDirty() && fresh.isDirty());
    EXPECT_EQ(fresh.getId(), 0U);
    EXPECT_EQ(project.countFigures().value, 1U);
    // Node 0 was set to Y = 7 in the failed save. Two rows with Y = 0 show that the whole save was
    // rolled back, not just the node that failed.
    EXPECT_EQ(countNodeRows("[Y]=0"), 2);

    project.getConnection()->executeScript("DROP TRIGGER Full");
    EXPECT_OK(old->commit());
    EXPECT_OK(fresh.commit());
    // Both figures now have three nodes; their data and dirty marks outlived the failure.
    EXPECT_EQ(countNodeRows(), 6);
}

TEST_F(FigureStorage, ACopySavesOverTheNodesOfItsOriginal) {
    const auto original = saveLine("A", 3);
    QorvSvFigure copy(&project);
    // The copy takes over the identity of the original too, so its commit updates the same rows: 4
    // in the end, not 3 + 4.
    copy.copyFrom(original.get());
    copy.addVertex2d({5, 5}, 0);
    ASSERT_OK(copy.commit());
    EXPECT_EQ(countNodeRows(), 4);

    // Opened after the copy's save, so the log holds just what the reload sends.
    EventLog events(*original);
    ASSERT_OK(original->reload());
    EXPECT_THAT(events.take(), ElementsAre(0));
    EXPECT_EQ(original->vertexCount(), 4U);
}

TEST_F(FigureStorage, RowsThatAreGivenUpAreReusedAndPurgedAtClose) {
    {
        const auto figure = saveLine("LONG", 6);
        figure->polyline().vertices.resize(2);
        ASSERT_OK(figure->commit());
        // Four of six rows are parked, not deleted, with their values reset.
        EXPECT_EQ(countNodeRows("[FigureId]=0 AND [NodeNumber]=-1 AND [X]=0"), 4);
        saveLine("SHORT", 3);
        // "SHORT" takes three of the four parked rows, leaving 2 + 3 + 1. Closing purges the last
        // one, hence 5 after the reopen.
        EXPECT_EQ(countNodeRows(), 6);
    }
    reopen();
    EXPECT_EQ(countNodeRows(), 5);
    // A reused row must carry its new values: x is 20 again, no longer the 0 it was parked with.
    EXPECT_EQ(project.findFigureByName("SHORT")->nodes().back().x(), 20);
}

TEST_F(FigureStorage, ParkedRowsStayWithTheirProject) {
    // Leaves three parked rows in the first project. If the second project tried to reuse them,
    // the nodes of "KEPT" would not reach its own table.
    ASSERT_OK(saveLine("GONE", 3)->erase());
    QorvSvProject other(folder / "Other", "Other");
    ASSERT_OK(other.open());
    {
        QorvSvFigure figure(&other);
        figure.setName("KEPT");
        for (const double x : {0, 1, 2}) figure.addVertex2d({x, 0}, 0);
        ASSERT_OK(figure.commit());
    }
    other.close();
    ASSERT_OK(other.open());
    EXPECT_EQ(other.findFigureByName("KEPT")->vertexCount(), 3U);
    other.close();
    EXPECT_EQ(countNodeRows("[FigureId]=0"), 3);
}

TEST_F(FigureStorage, AnErasedFigureIsFoundNowhere) {
    const auto parent = saveLine("PARENT", 2);
    const auto child = saveLine("CHILD", 2);
    ASSERT_OK(parent->addNestedFigure(child->getId()));
    ASSERT_EQ(child->parentFigureId().value, parent->getId());
    // The lookup does not return the test's own object, so erasing through `child` must also reach
    // what the project itself holds under that name.
    ASSERT_NE(project.findFigureByName("child"), child.get());

    // Listening starts after the set-up, so the saves above are not in the log.
    EventLog events(project.getOriginator(ProjectTopic::Figures));
    const FigureBulkDelete bulk;
    ASSERT_OK(child->erase());
    EXPECT_THAT(events.take(), ElementsAre(3));
    EXPECT_FALSE(project.findFigureById(child->getId()));
    EXPECT_FALSE(project.findFigureByName("CHILD"));
    EXPECT_TRUE(parent->nestedFigureIds().value.empty());
    // What remains are the parent's two nodes: its row survives, with the link to the child
    // removed.
    EXPECT_EQ(countNodeRows(), 2);
    EXPECT_EQ(child->erase(), QorvSvStatus::FigureNotFound);
}

TEST_F(FigureStorage, ANameFindsTheNewestFigureThatStillHasIt) {
    const RecordId first = saveLine("EP", 2)->getId();
    const RecordId second = saveLine("EP", 2)->getId();
    QorvSvFigure* found = project.findFigureByName("ep");
    ASSERT_EQ(found->getId(), second);
    // Renaming must bring back the older "EP", which the newer one had hidden.
    found->setName("TC");
    ASSERT_OK(project.saveModifiedFigures());
    EXPECT_EQ(project.findFigureByName("EP")->getId(), first);
    EXPECT_EQ(project.findFigureByName("TC"), found);
    {
        // Indexed without being saved. The project finds this very object, so its end must take it
        // out of the index, or the lookup would return a dangling pointer.
        QorvSvFigure temporary(&project);
        temporary.setName("DRAFT");
        project.updateFigureInIndex(temporary);
        EXPECT_EQ(project.findFigureByName("DRAFT"), &temporary);
    }
    EXPECT_FALSE(project.findFigureByName("DRAFT"));
}

TEST_F(FigureStorage, GeneratedFiguresAreDeletedByImportEvent) {
    saveLine("BY HAND", 2);
    for (const RecordId event : {7, 7, 8}) {
        const auto figure = saveLine("EP", 2);
        figure->setGenerated(true);
        figure->setImportEventId(event);
        ASSERT_OK(figure->commit());
    }
    ASSERT_OK(QorvSvFigure::deleteGeneratedFigures(&project, 7));
    EXPECT_EQ(QorvSvFigure::countGeneratedFigures(&project), 1U);
    // Event 0 stands for all events: the figure of event 8 goes, and the one not marked as
    // generated stays.
    ASSERT_OK(QorvSvFigure::deleteGeneratedFigures(&project, 0));
    EXPECT_EQ(project.countFigures().value, 1U);
}

TEST_F(FigureStorage, TheChangeLogTellsOfTheFigureAndItsNodes) {
    // Logging must be on before the first save, or the entries for added records would be missing.
    project.getSettings()->setLoggingEnabled(true);
    ASSERT_OK(project.getSettings()->save());
    const auto figure = saveLine("WALL", 2);
    figure->setLayer("BUILDINGS");
    figure->nodes()[1].setY(12.5);
    ASSERT_OK(figure->commit());
    ASSERT_OK(figure->erase());

    const std::string log = readFile(project.getFolder() / "Site.log").value();
    for (const char* text : {"Added figure node 1", "Added figure WALL", "BUILDINGS", "Changed figure node 1", "12.5",
                             "Deleted figure WALL"})
        EXPECT_THAT(log, HasSubstr(text));
    // Node 0 was not altered, so saving the figure must not log a change for it.
    EXPECT_THAT(log, Not(HasSubstr("Changed figure node 0")));
}

}  // namespace
}  // namespace qorv::test
