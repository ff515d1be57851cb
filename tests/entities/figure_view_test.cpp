#include "drawing/layers.h"
#include "entities/figure/figure_views.h"
#include "figure_sample.h"
#include "land/graph_view.h"

namespace qorv::test {
namespace {

class FigureViews : public FigureEntityTest {
protected:
    /// Due north from the origin, drawn at (1000, 2000) with a vertical scale of 10.
    Opened<ProfileView> addProfile(Interval stations) {
        auto view = drawing.appendEntity(std::make_unique<ProfileView>(BulgePath({{{0, 0, 0}}, {{0, 100, 0}}})));
        view->setLayout({stations, {10, 20}, {1000, 2000}, 10});
        return view;
    }

    template <class Representation, class Primitive>
    static std::vector<Primitive> shown(const Entity& figure, const View& view = {}) {
        DrawRecorder recorder(view);
        Representation().drawEntity(recorder, figure);
        return only<Primitive>(recorder);
    }
};

TEST_F(FigureViews, AProfileShowsVerticesAtTheirStationsAndElevations) {
    const auto figure = addFigure({{{5, -10, 11}}, {{-3, 40, 13}}, {{8, 120, 17}}});
    const auto view = addProfile({-20, 80});
    figure->projectInto(*view);

    // The last vertex lies beyond the view, at station 120.
    const auto markers = shown<QorvDbViewSvFigureProfile, MarkerGlyph>(*figure);
    expectPoints(positionsOf(markers), {{1010, 2010, 0}, {1060, 2030, 0}});
    const auto lines = shown<QorvDbViewSvFigureProfile, BulgePath>(*figure);
    expectPoints(lines.at(1).points(), {{1060, 2030, 0}, {1100, 2050, 0}});

    EntityList entities;
    figure->imp().getProfileViewEntities(view.id(), 1, entities);
    EXPECT_EQ(*entities.back()->planPath(), lines.at(1));

    const OsnapQuery middle{OsnapMode::Middle, projectionMarker(view.id()), {1020, 2010, 0}};
    EXPECT_EQ(figure->subEntityTypeAtMarker(middle.marker), SubentType::Projection);
    expectPoints(figure->subGetOsnapPoints(middle), {{1035, 2020, 0}});

    const auto loaded = savedAndLoaded();
    const auto again = QorvDbSvFigure::open(loaded->idOf(figure.id().handle()));
    EXPECT_EQ((shown<QorvDbViewSvFigureProfile, BulgePath>(*again)), lines);
}

TEST_F(FigureViews, EachProfileHasItsOwnStyleAndLayer) {
    const auto figure = addFigure({{{0, 10, 11}}, {{0, 40, 13}}, {{0, 60, 17}}});
    const auto first = addProfile({0, 100});
    const auto second = addProfile({0, 100});
    figure->projectInto(*first);
    figure->projectInto(*second);
    const auto lineCount = [&] { return shown<QorvDbViewSvFigureProfile, BulgePath>(*figure).size(); };
    EXPECT_EQ(lineCount(), 4U);

    const auto bare =
        QorvDbSvFigureStyle::open(QorvDbSvFigureStyle::getStyleId("Bare", drawing, IfMissing::Create), OpenMode::Write);
    for (const int hidden :
         {FigureComponent::Line, FigureComponent::BeginningVertexMarker, FigureComponent::EndingVertexMarker})
        bare->setComponent(hidden, ViewKind::Profile, {.visible = false});
    figure->setAttribute({SvProjectedFigureStyle, bare.id()}, {second.id().handle()});
    EXPECT_EQ(lineCount(), 2U);
    expectPoints(positionsOf(shown<QorvDbViewSvFigureProfile, MarkerGlyph>(*figure, {.graphView = second.id()})),
                 {{1040, 2030, 0}});

    first->setLayer("Views");
    Layer::open(first->layerId(), OpenMode::Write)->setFrozen(true);
    EXPECT_EQ(lineCount(), 0U);
}

TEST_F(FigureViews, ASectionMarksEachCrossing) {
    const auto figure = addFigure({{{-8, -10, 10}}, {{-8, 30, 14}}, {{4, 30, 14}}, {{4, -30, 20}}, {{50, 10, 20}}});
    const auto view = drawing.appendEntity(std::make_unique<SectionView>());
    view->cutAlong({{-10, 0}, {10, 0}});
    view->setLayout({{-10, 10}, {10, 20}, {0, 0}, 2});
    figure->projectInto(*view);
    const auto crossings = [&] { return positionsOf(shown<QorvDbViewSvFigureSection, MarkerGlyph>(*figure)); };
    expectPoints(crossings(), {{2, 2, 0}, {14, 14, 0}});
    expectPoints(figure->subGetOsnapPoints({OsnapMode::Node, projectionMarker(view.id(), 1), {12, 12, 0}}),
                 {{14, 14, 0}});

    view->setLayout({{-10, 10}, {10, 15}, {0, 0}, 2});
    expectPoints(crossings(), {{2, 2, 0}});
    style->setComponent(FigureComponent::SectionMarkers, ViewKind::Section, {.visible = false});
    EXPECT_TRUE(crossings().empty());
    style->setDefaultDisplayProps();
    ASSERT_EQ(view->erase(), DrawingStatus::Ok);
    EXPECT_TRUE(crossings().empty());

    // The line of a section that is being drawn has no ends.
    const View cut{.sectionLine = Segment2d{{0, 0}, {1, 0}}};
    expectPoints(positionsOf(shown<QorvDbViewSvFigureCSV, MarkerGlyph>(*figure, cut)),
                 {{-8, 0, 11}, {4, 0, 17}, {38.5, 0, 20}});
}

TEST_F(FigureViews, ThePlanMarksWhereEachSectionCrossesTheFiguresItCuts) {
    addFigure({{{-8, -10, 10}}, {{-8, 30, 14}}});
    // The sample line cuts it once; its other crossing with the endless line is marked too.
    addFigure({{{4, -30, 20}}, {{4, 10, 20}}, {{50, -10, 20}}});
    // Only the endless line reaches this one.
    addFigure({{{100, -10, 10}}, {{100, 10, 10}}});
    const auto view = drawing.appendEntity(std::make_unique<SectionView>());
    view->cutAlong({{-10, 0}, {10, 0}});
    const auto markers = [&] {
        DrawRecorder recorder;
        drawSectionMarkers(recorder, drawing);
        return only<MarkerGlyph>(recorder);
    };
    expectPoints(positionsOf(markers()), {{-8, 0, 11}, {4, 0, 20}, {27, 0, 20}});
    EXPECT_DOUBLE_EQ(markers().front().rotation, 0);

    view->setLayer("Views");
    Layer::open(view->layerId(), OpenMode::Write)->setFrozen(true);
    EXPECT_TRUE(markers().empty());
}

}  // namespace
}  // namespace qorv::test
