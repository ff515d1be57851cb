/*
 * Checks sheet placement, the two plot writers and the arc geometry of the shapes. The plot tests
 * hand a painter to plotAsSvg or plotAsText and compare the returned text and label count. One
 * half circle of radius 50 serves the arc tests, its ends 10 apart in elevation so that
 * interpolated heights show.
 */
#include "plot/plot.h"

#include <gmock/gmock.h>

#include "drawing/database.h"
#include "drawing/layers.h"
#include "drawing/shapes.h"
#include "engineering/display_rep.h"
#include "plot/sheet.h"
#include "support/near.h"

namespace qorv {
namespace {

using test::isNear;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// From (0, 0) counter-clockwise over (50, -50) to (100, 0).
const BulgePath kHalfCircle({{{0, 0, 0}, 1}, {{100, 0, 10}}});

TEST(Plot, NorthIsUpAndTheGroundIsFittedIntoTheFrame) {
    Extents ground;
    ground.add({500'000, 4'000'000, 0});
    ground.add({500'100, 4'000'200, 0});
    const PlotOptions options{.size = 1000};
    const Sheet sheet(ground, options, HostUnit::Meter);
    const Point2d southWest = sheet.place(ground.min().plan());
    const Point2d northEast = sheet.place(ground.max().plan());
    // The 200 m height governs: 1000 / 200 gives 5 sheet units per meter, so 100 m east is 500.
    // Sheet y grows downwards, hence the -1000 for north.
    EXPECT_TRUE(isNear(northEast, southWest + Vector2d{500, -1000}, 1e-6));
    EXPECT_TRUE(northEast.y > sheet.frame().top && southWest.y < sheet.frame().bottom);
}

TEST(Plot, AnArcIsATrueArcAndCountsInTheExtents) {
    const Database drawing;
    const Plot plot = plotAsSvg(drawing, [](DrawContext& context) { context.path(kHalfCircle); }, {.size = 1000});
    // The arc dips to y = -50, so the extents are 100 by 50 and the scale is 10. It is written as
    // two quarter arcs meeting at its lowest point, (600, 600).
    EXPECT_THAT(plot.contents,
                HasSubstr("M100.00 100.00A500.00 500.00 0 0 0 600.00 600.00A500.00 500.00 0 0 0 1100.00 100.00"));
}

TEST(Plot, LabelsAreEscapedShownOnceAndLeftOutWhereThereIsNoRoom) {
    const Database drawing;
    const auto plotLabels = [&](int count, int different) {
        const Painter paint = [&](DrawContext& context) {
            for (int i = 0; i < count; ++i)
                context.marker({.position = {}, .label = "<" + std::to_string(i % different)});
        };
        return plotAsSvg(drawing, paint, {});
    };
    const Plot shared = plotLabels(50, 1);
    EXPECT_EQ(shared.crowdedLabels, 0U);
    // Equal first and last positions mean one occurrence, but also none at all, so the next check
    // has to find the text. With every marker at one point the extents have no size, which must
    // not bring a nan into the coordinates.
    EXPECT_EQ(shared.contents.find(">&lt;0<"), shared.contents.rfind(">&lt;0<"));
    EXPECT_THAT(shared.contents, testing::AllOf(HasSubstr(">&lt;0<"), Not(HasSubstr("nan"))));
    EXPECT_GT(plotLabels(50, 50).crowdedLabels, 40U);
}

TEST(Plot, TheTextFormListsVisibleEntitiesInTheirLayersColours) {
    Database drawing;
    drawing.appendEntity(std::make_unique<FlatPolyline>(kHalfCircle))->setLayer("Kerb");
    drawing.appendEntity(std::make_unique<LineEntity>(Point3d{}, Point3d{1, 1, 1}))->setVisible(false);
    // The colour is set after the polyline was appended and still shows as color=3, so it is
    // looked up when drawing. The layer is found whatever the case of its name.
    Layer::open(findLayer(drawing, "KERB"), OpenMode::Write)->setColor(Color::Green);
    const Plot plot =
        plotAsText(drawing, [&](DrawContext& context) { DisplayDispatcher().draw(context, drawing); }, {});
    EXPECT_EQ(plot.contents,
              "entity 5 FlatPolyline\n"
              "  polyline layer=\"Kerb\" color=3 piece=0 (0.000,0.000,0.000) bulge=1.000000 (100.000,0.000,10.000)\n");
}

TEST(Shapes, SnapAndCrossAlongTheirArcs) {
    const FlatPolyline arc(kHalfCircle);
    EXPECT_TRUE(isNear(arc.subGetOsnapPoints({OsnapMode::Middle}).at(0), {50, -50, 5}));
    EXPECT_TRUE(isNear(arc.subGetOsnapPoints({OsnapMode::Centre}).at(0), {50, 0, 5}));
    // Both ends and the lowest point; the circle's fourth quadrant point, (50, 50), is off the
    // arc.
    EXPECT_EQ(arc.subGetOsnapPoints({OsnapMode::Quadrant}).size(), 3U);

    std::vector<Point3d> crossings;
    const LineEntity tooShort({50, 10, 0}, {50, 20, 0});
    const ConstructionLine endless(Point3d{50, 10, 0}, Point3d{50, 20, 0});
    EXPECT_EQ(arc.subIntersectWith(&tooShort, crossings), DrawingStatus::Ok);
    // The segment ends above the arc, and finding no crossing is still Ok. The endless line meets
    // the full circle at (50, 50) too, but only the point on the arc counts, with the arc's
    // elevation of 5.
    EXPECT_EQ(arc.subIntersectWith(&endless, crossings), DrawingStatus::Ok);
    ASSERT_THAT(crossings, ElementsAre(testing::_));
    EXPECT_TRUE(isNear(crossings[0], {50, -50, 5}));
}

}  // namespace
}  // namespace qorv
