/*
 * Supplies the base for the figure tests: it seeds survey points by direct SQL, saves simple
 * figures, and reads back node rows and vertex codes. A test adds its points first, since figures
 * may refer to them by number, then builds a figure and commits it. The shared project and the
 * current polyline are the state these helpers work on.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "figures/current_polyline.h"
#include "figures/figure.h"
#include "geometry/bulge_path.h"
#include "project/util/angles.h"
#include "settings/project_settings.h"
#include "support/near.h"
#include "support/project_fixture.h"

namespace qorv::test {

/// A project in metres, whose points are written straight into its table.
class FigureTest : public ProjectTest {
protected:
    FigureTest() { project.getSettings()->setDistanceUnit(QorvSvDistanceUnit::Meter); }
    // Drops the current polyline so that none is left over for the next test.
    ~FigureTest() override { setCurrentPolyline(nullptr); }

    Point2d addPoint(PointNumber number, Point2d position, double z = kSvUnsetValue,
                     std::string_view description = "") {
        project.executeStatement(
            "INSERT INTO [Point]([Id],[Number],[Easting],[Northing],[Elevation],[Description]) VALUES (?,?,?,?,?,?)",
            project.newObjectId(), number, position.x, position.y, z, description);
        return position;
    }

    void movePoint(PointNumber number, Point2d position) {
        project.executeStatement("UPDATE [Point] SET [Easting]=?,[Northing]=? WHERE [Number]=?", position.x, position.y,
                                 number);
    }

    /// Saved, with `count` vertices along the x axis.
    Ref<QorvSvFigure> saveLine(std::string_view name, int count) {
        auto figure = makeRef<QorvSvFigure>(&project);
        figure->setName(name);
        // With `count` 3 the vertices lie at x = 0, 10 and 20, at elevation 1; some storage tests
        // rely on these numbers.
        for (int i = 0; i < count; ++i) figure->addVertex({10.0 * i, 0, 1}, 0);
        EXPECT_OK(figure->commit());
        return figure;
    }

    /// Commits the current polyline, saves it and returns its figure.
    QorvSvFigure& finish() {
        // Copied before the next call gives the current polyline up, because the name is needed
        // afterwards to look the figure up.
        const std::string name = getCurrentPolyline()->name;
        EXPECT_TRUE(setCurrentPolyline(nullptr));
        EXPECT_OK(project.saveModifiedFigures());
        return *project.findFigureByName(name);
    }

    // `condition` is pasted into the SQL as it stands; the default "1" is true for each row and so
    // counts the whole table.
    int countNodeRows(std::string_view condition = "1") {
        return *project.queryValue<int>("SELECT COUNT(*) FROM [FigureNode] WHERE " + std::string(condition));
    }

    static std::vector<int> codesOf(const QorvSvFigure& figure) {
        std::vector<int> codes;
        for (const SvPlineVertexRecord& vertex : figure.polyline().vertices) codes.push_back(toUnderlying(vertex.kind));
        return codes;
    }

    static void expectRecomputingKeepsTheShape(QorvSvFigure& figure) {
        // A copy, not a reference: recomputing and reloading both work on the figure's own
        // vertices.
        const VertexList before = figure.polyline().vertices;
        ASSERT_OK(figure.computePolylineFromNodes());
        ASSERT_OK(figure.reload());
        const VertexList& after = figure.polyline().vertices;
        // Guards the indexing below, which runs over the old size.
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_TRUE(isNear(after[i].plan(), before[i].plan(), 1e-7)) << "vertex " << i;
            EXPECT_NEAR(after[i].bulge, before[i].bulge, 1e-8) << "vertex " << i;
        }
    }
};

}  // namespace qorv::test
