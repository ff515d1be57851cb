#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

#include "../points/points_fixture.h"
#include "figures/figure.h"
#include "linework/chain.h"
#include "linework/chain_drawable.h"
#include "linework/chain_engine.h"
#include "linework/code_definition.h"
#include "linework/sdb_output_handler.h"
#include "linework/sdb_point_sequence.h"
#include "points/import_scope.h"
#include "site.h"
#include "support/near.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;
using Order = QorvSvLineworkSequence;

class ProjectLinework : public PointsTest, public QorvSvLwEventMonitor {
protected:
    void addSite(const Site& site) {
        PointNumber number = 0;
        for (const Shot& shot : site) {
            QorvSvPoint point(&project, ++number, {shot.x, shot.y, shot.z}, shot.description);
            point.setParseUnit(HostUnit::Meter);
            ASSERT_TRUE(point.saveNew());
        }
    }

    RecordId addImport(std::string_view name, std::initializer_list<PointNumber> numbers, std::int32_t offset = 0) {
        const auto event = addEvent(name, offset);
        const QorvSvScopeImportEvent scope(event.get());
        for (const PointNumber number : numbers) addPoint(number);
        return event->getId();
    }

    bool run(const std::function<void()>& first = {}) {
        return QorvSvImportEvent::processLineworkForPoints(&project, Order::ByImportOrder, LwPointSelector::All, 0, {},
                                                           this, output, first);
    }

    QorvSvFigure& figure(std::size_t index) { return *project.findFigureById(output.figureIds().at(index)); }

    void onEngineEvent(const QorvSvLwEngineEvent& event, const QorvSvLwEventSource&) override {
        if (stopAtTheEnd && event.stage() == LwRunStage::Ended) throw std::runtime_error("stopped");
    }

    void onOutputHandlerEvent(const QorvSvLwOutputHandlerEvent& event, const QorvSvLwEventSource&) override {
        const auto& written = dynamic_cast<const QorvSvLwSdbOutputHandlerEvent&>(event);
        announced.push_back(written.figure.name() + (failed(written.status) ? " failed" : ""));
    }

    QorvSvLwSdbOutputHandler output{&project};
    std::vector<std::string> announced;
    bool stopAtTheEnd = false;
};

TEST_F(ProjectLinework, ReadsTheSelectedPointsInTheirOrder) {
    addPoint(6);
    const RecordId monday = addImport("Monday", {9, 2});
    addImport("Tuesday", {7, 1});
    addPoint(3);

    using enum LwPointSelector;
    const struct {
        LwPointSelector selector;
        Order order;
        std::vector<PointNumber> numbers;
    } cases[] = {
        {All, Order::ByImportOrder, {9, 2, 7, 1, 6, 3}}, {All, Order::ByPointNumber, {1, 2, 3, 6, 7, 9}},
        {Imported, Order::ByImportOrder, {9, 2, 7, 1}},  {Imported, Order::ByPointNumber, {1, 2, 7, 9}},
        {OneImport, Order::ByImportOrder, {9, 2}},       {OneImport, Order::ByPointNumber, {2, 9}},
    };
    for (const auto& expected : cases) {
        QorvSvLwSdbPointSequence points(&project, expected.order, expected.selector, monday);
        std::uint32_t count = 0;
        EXPECT_EQ(points.count(count), LwStatus::InvalidInput);
        ASSERT_EQ(points.open(), LwStatus::Ok);
        EXPECT_EQ(points.open(), LwStatus::InvalidInput);
        EXPECT_EQ(points.count(count), LwStatus::Ok);

        std::vector<PointNumber> numbers;
        for (const QorvSvLwPointData* point = nullptr; points.next(point) == LwStatus::Ok;)
            numbers.push_back(point->number());
        EXPECT_EQ(numbers, expected.numbers);
        EXPECT_EQ(count, numbers.size());
    }
}

TEST_F(ProjectLinework, ASequenceInMemoryTakesAFiguresPointsAndFallsBackOnTheProject) {
    addSite({{0, 0, "LOT B"}, {9, 0, "LOT"}, {9, 9, "LOT RP1 E"}});
    ASSERT_TRUE(run());
    addImport("Monday", {1015}, 1000);

    QorvSvLwSdbMemoryPointSequence points(figure(0));
    EXPECT_EQ(points.records().size(), 3U);
    QorvSvLwCommandParam reference(15);
    QorvSvLwPointDataBuffer found;
    EXPECT_EQ(points.resolvePoint(reference, found), LwStatus::Unavailable);
    EXPECT_EQ(points.adjustReference(reference, QorvSvLwPointDataSdbPoint(stored(1015))), LwStatus::Ok);
    EXPECT_EQ(points.resolvePoint(reference, found), LwStatus::Ok);
    EXPECT_EQ(found.number(), 1015U);
}

TEST_F(ProjectLinework, StoresEveryFigureOfTheStreetAsTheEngineShapedIt) {
    Site site = exampleStreet();
    // A right turn that is extended, right turns after an arc, and an arc that ends beside another shot.
    site.insert(site.end(), {{0, 0, "X B"},
                             {0, 9, "X RT 10 EXT5 RT 3 E"},
                             {40, 0, "Z B HO1"},
                             {40, 10, "Z CB"},
                             {45, 15, "Z"},
                             {50, 10, "Z CE RT 4 3 E"},
                             {20, 0, "Y B CB", 1},
                             {25, 2, "Y", 2},
                             {30, 0, "Y CE E", kSvUnsetValue},
                             {30.05, 0, "TOP", 9}});
    addSite(site);
    ASSERT_TRUE(run());
    reopen();

    const std::vector<QorvSvLwFeature> features = runLinework(site).figures;
    ASSERT_EQ(output.figureIds().size(), features.size());
    for (std::size_t i = 0; i < features.size(); ++i) {
        SCOPED_TRACE(features[i].name());
        const VertexList& records = figure(i).polyline().vertices;
        ASSERT_EQ(records.size(), features[i].vertices().size() + features[i].isCircle());
        EXPECT_EQ(figure(i).isClosed(), features[i].isClosed());
        auto record = records.begin();
        for (const QorvSvLwVertex& vertex : features[i].vertices()) {
            EXPECT_LT(record->plan().distanceTo(vertex.position2d()), 1e-6);
            EXPECT_NEAR(record->bulge, vertex.bulge(), kStraightBulge);
            if (record->kind != FigureNodeCode::DD) {
                EXPECT_EQ(record->position.z, vertex.positionElevation());
            }
            ++record;
        }
    }
}

TEST_F(ProjectLinework, NestsOffsetFiguresAndReportsThoseThatCannotBeSaved) {
    addSite({{0, 0, "A B HO1 HO2 BAD B"}, {9, 0, "BAD E A E"}});
    failOn("INSERT ON Figure WHEN new.Name IN ('BAD','A.1')");
    ASSERT_TRUE(run());

    EXPECT_THAT(announced, ElementsAre("BAD failed", "A.1 failed", "A"));
    ASSERT_EQ(output.figureIds().size(), 2U);
    EXPECT_EQ(figure(1).name(), "A.2");
    EXPECT_EQ(figure(1).parentFigureId().value, figure(0).getId());
}

TEST_F(ProjectLinework, TheFiguresOfTheLastRunAreDeletedInTheTransactionOfTheNext) {
    addSite({{0, 0, "KERB B"}, {9, 0, "KERB E"}, {0, 5, "WALL B"}, {9, 5, "WALL E"}});
    ASSERT_TRUE(run());
    const auto deleteEarlier = [&] { ASSERT_OK(QorvSvFigure::deleteGeneratedFigures(&project, 0)); };

    // A run that stops takes the deletion with it.
    stopAtTheEnd = true;
    EXPECT_THROW(run(deleteEarlier), std::runtime_error);
    EXPECT_EQ(QorvSvFigure::countGeneratedFigures(&project), 2U);
    EXPECT_EQ(countRows("FigureNode"), 4);

    stopAtTheEnd = false;
    ASSERT_TRUE(run(deleteEarlier));
    reopen();
    EXPECT_EQ(QorvSvFigure::countGeneratedFigures(&project), 2U);
    EXPECT_EQ(countRows("FigureNode"), 4);
    EXPECT_EQ(countRows("Figure WHERE Name='WALL'"), 1);
}

TEST_F(ProjectLinework, AFigureMarkedAsAChainFollowsItsPoints) {
    addSite({{0, 0, "K B CB"}, {5, 2, "K"}, {10, 0, "K CE"}});
    ASSERT_TRUE(run());
    QorvSvPoint middle = stored(2);
    middle.setNorthing(5);
    ASSERT_OK(middle.commit());
    EXPECT_EQ(figure(0).computePolylineFromNodes(), QorvSvStatus::FigureNotComputed);

    figure(0).setTypeFlags({FigureTypeFlag::Reversed, FigureTypeFlag::Chain});
    ASSERT_OK(figure(0).commit());
    ASSERT_OK(figure(0).computePolylineFromNodes());
    reopen();
    EXPECT_NEAR(figure(0).polyline().toPath().length(), 5 * std::numbers::pi, 1e-9);
}

TEST_F(ProjectLinework, RunningAFigureAgainChangesNothingThatLineworkMade) {
    const double kCos45 = std::sqrt(0.5);
    addSite({// an extend before a fillet
             {0, -30, "W B", 1},
             {0, -25, "W EXT5", 2},
             {0, -15, "W", 3},
             {10 - 10 * kCos45, 10 * kCos45 - 10, "W CV", 4},
             {15, 0, "W", 5},
             {20, 0, "W E", 6},
             // a circle through three shots
             {40, 0, "T CI"},
             {45, 5, "T"},
             {50, 0, "T"},
             // a curve of many shots that ends in an extend
             {60, 0, "P B CB"},
             {62, 3, "P"},
             {66, 4, "P"},
             {70, 2, "P CE EXT2"},
             {75, 2, "P E"}});
    ASSERT_TRUE(run());
    ASSERT_EQ(output.figureIds().size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        const VertexList made = figure(i).polyline().vertices;
        SCOPED_TRACE(figure(i).name());
        ASSERT_EQ(QorvSvLwChainEngine(&project).processFigure(figure(i)), LwStatus::Ok);
        const VertexList& again = figure(i).polyline().vertices;
        EXPECT_EQ(again.size(), made.size());
        for (std::size_t k = 0; k < std::min(made.size(), again.size()); ++k) {
            EXPECT_TRUE(isNear(again[k].position, made[k].position, 1e-9)) << k;
            EXPECT_NEAR(again[k].bulge, made[k].bulge, 1e-9) << k;
        }
    }
}

TEST_F(ProjectLinework, AFigureEnteredByHandGetsTheCodesOfItsArcs) {
    addPoint(7, {}, {25, 5, 0});
    using enum FigureNodeCode;
    const auto at = [](double x, double bulge, FigureNodeCode kind = NE, PointNumber middle = 0) {
        return SvPlineVertexRecord{.position = {x, 0, 0}, .bulge = bulge, .kind = kind, .point1 = middle};
    };
    const std::pair<VertexList, std::vector<std::uint32_t>> cases[] = {
        {{at(0, 0), at(10, 1), at(20, 0), at(30, 0)}, {0, 3, 2, 6, 0}},
        {{at(0, 0.3), at(10, 0.3), at(20, 0)}, {3, 2, 6}},
        {{at(20, -1), at(30, 0, CRV_3PT, 7), at(40, 0)}, {3, 2, 6, 0}},
        {{at(0, 0.1), at(5, 0.2, CRV_MULTI_EXTRA), at(10, 0, CRV_MULTI), at(20, 0)}, {3, 2, 6, 0}},
    };
    for (const auto& [records, expected] : cases) {
        QorvSvFigure drawn(&project);
        drawn.polyline().vertices = records;
        const QorvSvLwChain chain(&drawn);
        std::vector<std::uint32_t> codes;
        for (const QorvSvLwVertex& vertex : chain.vertices()) codes.push_back(vertex.codeFlags().bits());
        EXPECT_EQ(codes, expected);
    }

    QorvSvFigure bay(&project);
    bay.setName("BAY");
    bay.polyline().vertices = cases[0].first;
    ASSERT_EQ(QorvSvLwChainEngine(&project).processFigure(bay), LwStatus::Ok);
    EXPECT_NEAR(bay.polyline().toPath().length(), 20 + 5 * std::numbers::pi, 1e-9);
}

TEST_F(ProjectLinework, AChainShowsItselfUntilItIsHiddenOrGone) {
    constexpr std::uint32_t kViewport = 2;
    const auto shown = [&] { return transientStrokes(drawing, kViewport); };
    QorvSvLwChain::setCallbacks([](const QorvSvLwChainDrawable&) { return 2.0; }, {});
    const ScopeExit forget([] { QorvSvLwChain::setCallbacks({}, {}); });
    {
        QorvSvLwChain chain(runLinework({{0, 0, "A B"}, {100, 0, "A"}}).figures.at(0));
        chain.showDrawable(true, kViewport);
        // The leg, its arrowhead, and the square with its ticks.
        ASSERT_EQ(shown().size(), 1U + 2 + 8);
        EXPECT_EQ(shown()[0].width, 6);
        EXPECT_TRUE(isNear(shown()[1].segment.start.plan(), {70, 20}));
        EXPECT_TRUE(transientStrokes(drawing, kViewport + 1).empty());

        chain.setSelection(1, true);
        EXPECT_TRUE(isNear(shown().back().segment.arc().centre(), {100, 0}));
        EXPECT_NE(shown().back().color, shown().front().color);

        chain.drawable()->hide();
        EXPECT_TRUE(shown().empty());
        chain.drawable()->show();
        EXPECT_FALSE(shown().empty());
    }
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(QorvSvLwChainDrawable::all().empty());
}

}  // namespace
}  // namespace qorv::test
