/*
 * Feeds coded shots through the linework engine and compares the figures and warnings that a
 * recorder collects. Figures are compared as outlines: the name, the point numbers in order with 0
 * for a vertex that is no shot, and the word closed. Further tests cover codes that cannot be
 * carried out, renumbered imports, progress events and the engine that takes its prefixes from the
 * project settings. An engine has to be initialised before it runs, and the point sequence must
 * not be open at that time.
 */
#include "linework/engine.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "catalog/figure_prefix.h"
#include "linework/code_definition.h"
#include "linework/feature_prefix_list.h"
#include "linework/output_handler.h"
#include "linework/sdb_engine.h"
#include "settings/user_settings.h"
#include "site.h"
#include "support/module.h"
#include "support/near.h"
#include "support/temp_folder.h"

namespace qorv::test {
namespace {

using Lines = std::vector<std::string>;

// The shots lie on the parabola y = x * x, so no two coincide and no three are in line. The third
// description stands at (2, 4).
Site siteOf(const Lines& descriptions) {
    Site site;
    for (const std::string& description : descriptions) {
        const auto x = static_cast<double>(site.size());
        site.push_back({x, x * x, description});
    }
    return site;
}

// Holds an initialised engine and the objects it works on. The engine is declared last, so it is
// destroyed first and the recorder it points to outlives it.
class Engine : public ::testing::Test {
protected:
    Engine() {
        EXPECT_EQ(engine.initialize(), LwStatus::Ok);
        engine.setEventMonitor(&recorder);
    }

    // The recorder is emptied as its result is handed over, so a test can run several times
    // without finding figures of an earlier run.
    Linework run() {
        EXPECT_EQ(engine.run(points, codes, output, &prefixes), LwStatus::Ok);
        return std::exchange(recorder.result, {});
    }

    QorvSvLwMemoryPointSequence points;
    QorvSvLwCodeDefinition codes;
    // EP fits names that start with it in either case, such as ep1. W? stands for exactly one more
    // character, so W1 begins a figure and W12 does not.
    QorvSvLwFeaturePrefixList prefixes{{"EP", "W?"}};
    QorvSvLwOutputHandler output;
    LineworkRecorder recorder;
    QorvSvLwEngine engine;
};

TEST_F(Engine, BeginsContinuesAndEndsFigures) {
    // A bare RP puts the previous shot ahead of its own, while RP1 puts point 1 behind it: shots 2
    // to 4 with A B RP, A RP1 and A give 1 2 3 1 4. Names keep their case, so ep1 and EP1 are two
    // figures. In A E B the begin wins the shot: the old figure stops at shot 2 and the new one
    // starts at 3. A circle is a figure of its own, and its shot is left out of the figure A
    // around it.
    const struct {
        Lines descriptions;
        Lines figures;
        std::vector<LineworkWarning> warnings = {};
    } cases[] = {
        {{"A B", "F B", "A CONT F", "TREE", "F E", "A C", "A"}, {"F: 2 3 5", "A: 1 3 6 closed"}},
        {{"F B", "A B", "F A"}, {"F: 1 3", "A: 2 3"}},
        {{"A B", "A", "A E B", "A"}, {"A: 1 2", "A: 3 4"}},
        {{"A B A B", "A A", "a"}, {"A: 1 2"}},
        // A figure that the last point begins has one shot, which is not drawn.
        {{"A B", "A E", "A CONT", "A", "F B"}, {"A: 1 2"}, {{LwStatus::TooFewVertices, "F", 5}}},
        {{"ep1", "EP1", "ep1 W1 W12", "EP1 W1 W12"}, {"ep1: 1 3", "EP1: 2 4", "W1: 3 4"}},
        {{"X", "A B RP", "A RP1", "A"}, {"A: 1 2 3 1 4"}},
        {{"A B", "X", "A CP1", "CP", "A E"}, {"A.CP1: 3 1", "CP3.4: 3 4", "A: 1 3 5"}},
        {{"A B", "A CI1", "A"}, {"A: 0 0 0 0 closed", "A: 1 3"}},
    };
    for (const auto& [descriptions, figures, warnings] : cases) {
        points.clear();
        points.addColumns();
        addShots(points, siteOf(descriptions));
        const Linework result = run();
        EXPECT_EQ(result.outline(), figures) << ::testing::PrintToString(descriptions);
        EXPECT_EQ(result.warnings, warnings) << ::testing::PrintToString(descriptions);
    }
}

TEST_F(Engine, BeginsNothingByItselfWhenTheCodeSetForbidsIt) {
    addShots(points, siteOf({"EP", "EP"}));
    // EP is in the prefix list and would begin a figure on its own; without that permission it
    // needs a begin code.
    codes.setAllowAutoBegin(false);
    EXPECT_EQ(run().outline(), Lines());
}

TEST_F(Engine, WarnsOfBadReferencesAndWritesTheRest) {
    // The first shot has no earlier point for its bare RP to recall, 1.5 names no point, and there
    // is no point 77. The connection is reported ahead of the figure's own codes although its shot
    // comes last.
    addShots(points, siteOf({"A B RP", "A RP1.5", "A CP77"}));
    const Linework result = run();
    EXPECT_EQ(result.outline(), Lines{"A: 1 2 3"});
    const std::vector<LineworkWarning> warnings{
        {LwStatus::Unavailable, "A.CP77", 3}, {LwStatus::InvalidCommand, "A", 1}, {LwStatus::Unavailable, "A", 2}};
    EXPECT_EQ(result.warnings, warnings);
}

/// What a warning names: the figure, the shot and the code, and why the code is not used.
struct NamedCode {
    std::string figure;
    std::uint32_t point;
    // Holds None when the figure itself is at fault rather than one of its codes, as with a figure
    // of one shot.
    LwCommandType code;
    LwStatus status;

    bool operator==(const NamedCode&) const = default;
    // GoogleTest prints the values of a failed comparison through this operator; without it they
    // would appear as raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const NamedCode& named) {
        return out << named.figure << ", point " << named.point << ", code " << toUnderlying(named.code) << ": "
                   << lineworkEventMessage(named.status);
    }
};

// Keeps the command behind each warning, which the plain recorder's warnings do not hold.
struct CodeRecorder : LineworkRecorder {
    void onCommandInterpreterEvent(const QorvSvLwCommandInterpreterEvent& event,
                                   const QorvSvLwEventSource& source) override {
        // The base class fills the result that the tests read as well, so its handler has to be
        // called from the override.
        LineworkRecorder::onCommandInterpreterEvent(event, source);
        named.push_back({event.featureName, event.pointNumber, event.command.commandType, event.status});
    }
    std::vector<NamedCode> named;
};

// Uses a fresh engine for each site, so nothing carries over between cases. No prefix list is
// given: a name without a begin code opens no figure, and FOO HO2 is reported as FigureNotOpen.
CodeRecorder runOn(const Site& site) {
    QorvSvLwMemoryPointSequence points;
    addShots(points, site);
    CodeRecorder recorder;
    QorvSvLwOutputHandler output;
    QorvSvLwEngine engine;
    EXPECT_EQ(engine.initialize(), LwStatus::Ok);
    engine.setEventMonitor(&recorder);
    EXPECT_EQ(engine.run(points, QorvSvLwCodeDefinition(), output, nullptr), LwStatus::Ok);
    return recorder;
}

// A code that cannot be used where it stands is named, and the figure is drawn without it: it neither ends the figure
// early nor places a vertex where no coordinate is kept.
TEST(UnusedCodes, CostOnlyThemselvesAndAreNamedWithTheirFigureAndShot) {
    using enum LwCommandType;
    using enum LwStatus;
    // Near the edge of the coordinates that a project keeps, which is 1e12 either way.
    constexpr double kFar = 9e11;
    constexpr double kDegree = std::numbers::pi / 180;
    // The first leg heads north. A second leg at 44 degrees from it is 46 off square, and one at
    // 136 degrees is 46 off the other way, just past the limit of 45. In the elevation case the
    // point stays in range at about 2e11, but a rise of 10 per unit takes its height to about
    // 2e12. A refused offset still uses up its number, so HO2e11 HO1 leaves only K.2. Of two right
    // turns, the one that stays in range is still made and gives the vertex 0.
    const struct {
        const char* title;
        Site site;
        Lines figures;
        std::vector<NamedCode> named;
    } cases[] = {
        {"a rectangle of a width on the first shot",
         {{0, 0, "S B RE4"}, {0, 10, "S"}, {5, 10, "S"}},
         {"S: 1 2 3"},
         {{"S", 1, Rectangle, InvalidCommand}}},
        {"a rectangle through the shots on the first shot",
         {{0, 0, "S B RE"}, {0, 10, "S"}, {5, 10, "S E"}},
         {"S: 1 2 3"},
         {{"S", 1, Rectangle, InvalidCommand}}},
        {"a rectangle through the shots on the second shot",
         {{0, 0, "S B"}, {0, 10, "S RE"}, {5, 10, "S"}},
         {"S: 1 2 3"},
         {{"S", 2, Rectangle, InvalidCommand}}},
        {"a rectangle through legs more than 45 degrees off square",
         {{0, 0, "S B"}, {0, 10, "S"}, {6 * std::sin(kDegree * 44), 10 + 6 * std::cos(kDegree * 44), "S RE"}},
         {"S: 1 2 3"},
         {{"S", 3, Rectangle, InvalidCommand}}},
        {"a rectangle through legs more than 45 degrees off square the other way",
         {{0, 0, "S B"}, {0, 10, "S"}, {6 * std::sin(kDegree * 136), 10 + 6 * std::cos(kDegree * 136), "S RE"}},
         {"S: 1 2 3"},
         {{"S", 3, Rectangle, InvalidCommand}}},
        {"a rectangle of a width on the third shot",
         {{0, 0, "S B"}, {0, 10, "S"}, {5, 10, "S RE5"}, {5, 0, "S"}},
         {"S: 1 2 3 4"},
         {{"S", 3, Rectangle, InvalidCommand}}},
        {"an extension beyond the coordinates",
         {{0, kFar, "W B"}, {0, kFar + 5, "W"}, {0, kFar + 10, "W EXT2e11 E"}},
         {"W: 1 2 3"},
         {{"W", 3, Extend, InvalidCommand}}},
        {"an extension that grades the elevation beyond the coordinates",
         {{0, 0, "W B", 0}, {0, 1, "W EXT2e11", 10}, {0, 2, "W", 10}},
         {"W: 1 2 3"},
         {{"W", 2, Extend, InvalidCommand}}},
        {"a right turn beyond the coordinates, and one within them",
         {{kFar, 0, "H B"}, {kFar, 10, "H RT 2e11 10 E"}},
         {"H: 1 2 0"},
         {{"H", 2, RightTurn, InvalidCommand}}},
        {"a rectangle beyond the coordinates",
         {{kFar, 0, "H B"}, {kFar, 10, "H RE2e11"}},
         {"H: 1 2"},
         {{"H", 2, Rectangle, InvalidCommand}}},
        {"an offset beyond the coordinates",
         {{kFar, 0, "K B HO2e11 HO1"}, {kFar, 10, "K E"}},
         {"K: 1 2", "K.2: 0 0"},
         {{"K", 1, HOffset, InvalidCommand}}},
        {"an offset after a stop on the same shot",
         {{0, 0, "K B HO1"}, {0, 10, "K STOP HO2"}, {0, 20, "K E"}},
         {"K: 1 2 3", "K.1: 0 0"},
         {{"K", 2, HOffset, InvalidCommand}}},
        {"an offset on a circle of one shot",
         {{0, 0, "TREE CI3 HO1"}},
         {"TREE: 0 0 0 0 closed", "TREE.1: 0 0 0 0 closed"},
         {}},
        {"codes on a figure of one shot",
         {{0, 0, "Z B HO1 VO1 CB RT 5 STOP C E"}, {0, 10, "X"}},
         {},
         {{"Z", 1, RightTurn, InvalidCommand},
          {"Z", 1, HOffset, TooFewVertices},
          {"Z", 1, VOffset, TooFewVertices},
          {"Z", 1, BeginCurve, TooFewVertices},
          {"Z", 1, StopOffset, TooFewVertices},
          {"Z", 1, Close, TooFewVertices},
          {"Z", 1, End, TooFewVertices}}},
        {"a figure of one shot",
         {{0, 0, "Q B"}, {0, 10, "Q B"}, {0, 20, "Q"}},
         {"Q: 2 3"},
         {{"Q", 1, None, TooFewVertices}}},
        {"codes on figures that are not open",
         {{0, 0, "FOO HO2"}, {0, 10, "BAR E FOO"}},
         {},
         {{"FOO", 1, HOffset, FigureNotOpen}, {"BAR", 2, End, FigureNotOpen}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const CodeRecorder recorder = runOn(c.site);
        EXPECT_EQ(recorder.result.outline(), c.figures);
        // The order counts too: on the figure of one shot the right turn is refused first, and the
        // remaining codes are reported once the figure turns out too short.
        EXPECT_EQ(recorder.named, c.named);
    }
}

// A whole number beyond the range of a 32-bit integer is read as the nearest limit, which no code may use as written:
// the code is named, and the figure is drawn without it.
TEST(UnusedCodes, IncludeThoseOfAWholeNumberBeyondTheIntegerRange) {
    using enum LwCommandType;
    using enum LwStatus;
    // The cases lie on both sides of the range and include spellings with a sign, leading zeros
    // and an exponent. In CP+00002147483648 the value is just one too large, and the connection is
    // named after the limit that it was read as.
    const struct {
        const char* code;
        LwCommandType type;
        Lines figures;
        // A connection is a figure of its own.
        const char* figure = "A";
    } cases[] = {
        {"HO99999999999999", HOffset, {"A: 1 2 3"}},
        {"VO-2147483649", VOffset, {"A: 1 2 3"}},
        {"RT 500000000000", RightTurn, {"A: 1 2 3"}},
        {"EXT999999999990", Extend, {"A: 1 2 3"}},
        {"RE-500000000000", Rectangle, {"A: 1 2 3"}},
        {"RE1e13", Rectangle, {"A: 1 2 3"}},
        {"RP99999999999", RecallPoint, {"A: 1 2 3"}},
        {"CP+00002147483648", ConnectPoint, {"A: 1 2 3"}, "A.CP2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The code stands on the middle one of three shots, so a figure that it ended early or
        // bent would no longer read 1 2 3.
        const CodeRecorder recorder = runOn({{0, 0, "A B"}, {0, 10, std::string("A ") + c.code}, {5, 10, "A E"}});
        EXPECT_EQ(recorder.result.outline(), c.figures);
        EXPECT_EQ(recorder.named, (std::vector<NamedCode>{{c.figure, 2, c.type, InvalidCommand}}));
    }
    // The limits themselves are values as written.
    const CodeRecorder limits = runOn({{0, 0, "A B HO2147483647 HO-2147483648 HO+0002147483647"}, {0, 10, "A E"}});
    // A plus sign and leading zeros do not make a number too large: each of the three offsets is
    // drawn, and nothing is reported.
    EXPECT_EQ(limits.result.outline(), (Lines{"A: 1 2", "A.1: 0 0", "A.2: 0 0", "A.3: 0 0"}));
    EXPECT_TRUE(limits.named.empty());
}

TEST_F(Engine, FindsReferencedPointsUnderTheNumbersThatTheImportGaveThem) {
    // The benchmark is found by RPbm, so neither case nor the .2 at the end of its name matters.
    QorvSvLwPointDataBuffer benchmark;
    benchmark.setNumber(500);
    benchmark.setName("BM.2");
    points.addPoint(benchmark);
    addShots(points, siteOf({"X", "X", "A B RP1", "A RPbm E"}), HostUnit::Meter, 7);
    addShots(points, siteOf({"F B RP3"}), HostUnit::Meter, 8);
    // References of import 7 are shifted by 2, so RP1 in its figure A looks for point 3. A second
    // offset for the same import is refused, or the shift would be ambiguous.
    EXPECT_EQ(points.addPointIdOffset(7, 2), LwStatus::Ok);
    EXPECT_EQ(points.addPointIdOffset(7, 1), LwStatus::Failed);
    EXPECT_EQ(points.addPointIdOffset(8, -1), LwStatus::Ok);

    const Linework result = run();
    // A runs through its own shot 4, the recalled point 3, its shot 5 and the benchmark 500. In
    // import 8, with an offset of -1, RP3 still finds point 3.
    ASSERT_EQ(result.outline(), (Lines{"A: 4 3 5 500", "F: 6 3"}));
    EXPECT_EQ(result.figures[0].importEventId(), 7U);
}

TEST_F(Engine, ReportsProgressAndLendsItsMonitorOnlyForTheRun) {
    struct Progress : LineworkRecorder {
        void onEngineEvent(const QorvSvLwEngineEvent& event, const QorvSvLwEventSource&) override {
            // The events at the start and the end of the run carry no point, which is written as
            // 0.
            steps.push_back(
                fmt::format("{} {}/{}", event.code(), event.point ? event.point->number() : 0, event.pointCount));
        }
        Lines steps;
    } progress;
    addShots(points, siteOf({"A B CE", "", "A"}));
    engine.setEventMonitor(&progress);
    // The output handler has a monitor of its own, so figures go to the recorder while progress
    // and warnings go to the engine's monitor.
    output.setMonitor(&recorder);

    EXPECT_EQ(run().outline(), Lines{"A: 1 3"});
    // The second shot has an empty description and still counts as a step.
    EXPECT_EQ(progress.steps, (Lines{"1 0/3", "2 1/3", "2 2/3", "2 3/3", "3 0/3"}));
    EXPECT_EQ(progress.result.warnings.size(), 1U);
    EXPECT_TRUE(progress.result.figures.empty());
    // The engine passes its monitor to the interpreter for the run and takes it back afterwards,
    // so no pointer to it stays behind.
    EXPECT_FALSE(engine.commandInterpreter()->hasMonitor());
}

TEST_F(Engine, RefusesToRunWhenItIsNotSetUp) {
    // The fixture has already initialised this engine, and a second call is refused.
    EXPECT_EQ(engine.initialize(), LwStatus::InvalidInput);
    EXPECT_FALSE(engine.setLineworkCurveFitMethod(LwCurveFitMethod{3}));
    EXPECT_EQ(QorvSvLwEngine().run(points, codes, output, nullptr), LwStatus::InvalidInput);

    ASSERT_EQ(points.open(), LwStatus::Ok);
    EXPECT_EQ(engine.run(points, codes, output, nullptr), LwStatus::InvalidInput);
    // The sequence is closed again so that the refusal below can come only from the code set.
    ASSERT_EQ(points.close(), LwStatus::Ok);

    // The designator is switched on without one being set, a combination that the engine refuses
    // before it reads a point.
    codes.setUseLwDesignator(true);
    EXPECT_EQ(engine.run(points, codes, output, nullptr), LwStatus::InvalidInput);
}

TEST(ProjectEngine, UsesTheCurrentPrefixesAndConvertsLengths) {
    const TempFolder folder;
    const LoadedModule loaded;
    // The settings lead the engine to the prefix database, so they are made and the database is
    // written to disk before the engine is initialised.
    QorvSvUserSettings::getCurrent()->setFigurePrefixDbPath(folder.path());
    QorvSvUserSettings::getCurrent()->setFigurePrefixDbName("Roads");
    QorvSvFigurePrefixDbXDef database("Roads", IfFileMissing::Create);
    QorvSvFigurePrefixRecord prefix(database, *database.addFigurePrefix());
    prefix.setName("EP");
    // The record is saved first and the database after it, so the file holds the new prefix.
    ASSERT_EQ(prefix.save(), QorvSvStatus::Ok);
    ASSERT_EQ(database.save(), QorvSvStatus::Ok);

    QorvSvLwMemoryPointSequence points;
    // EP is a known prefix and begins a figure without a code; X is not, and gives none.
    addShots(points, {{0, 0, "X EP VO1"}, {0, 10, "X EP RT 10 RP1"}}, HostUnit::Foot);
    LineworkRecorder recorder;
    QorvSvLwOutputHandler output;
    QorvSvLwSdbLineworkEngine engine(nullptr);
    ASSERT_EQ(engine.initialize(), LwStatus::Ok);
    engine.setEventMonitor(&recorder);
    ASSERT_EQ(engine.run(points, QorvSvLwCodeDefinition(), output), LwStatus::Ok);

    ASSERT_EQ(recorder.result.outline(), (Lines{"EP: 1 2 0 1", "EP.1: 0 0 0 0"}));
    // Lengths in the codes are in feet and become metres, while shot coordinates stay as they are.
    // The turn of 10 feet ends at x = 3.048, beside the unchanged y of 10, and the vertical offset
    // of 1 foot gives 0.3048. It is the last vertex but one, because the recalled point 1 follows
    // it.
    EXPECT_TRUE(isNear(std::prev(recorder.result.figures[1].vertices().end(), 2)->position(), {3.048, 10, 0.3048}));
}

TEST(MonitorScope, MayOutliveItsSource) {
    QorvSvLwEventMonitor monitor;
    auto source = std::make_unique<QorvSvLwOutputHandler>();
    const QorvSvLwEventMonitorScopeSource scope(*source, &monitor);
    EXPECT_TRUE(source->hasMonitor());
    // The scope is still alive here and ends after its source, so its destructor must notice that
    // there is no monitor left to restore.
    source.reset();
}

TEST(FeaturePrefixList, FindsTheClosestPrefix) {
    // All four patterns fit abcd: a plain prefix matches the start of a name in either case, and
    // the longest plain one wins, even over A?C*. For AXC the more specific pattern beats the lone
    // star.
    const QorvSvLwFeaturePrefixList prefixes({"*", "AB", "A?C*", "ABC"});
    EXPECT_EQ(*prefixes.match("abcd"), "ABC");
    EXPECT_EQ(*prefixes.match("AXC"), "A?C*");
    EXPECT_EQ(*prefixes.match("Q"), "*");
}

}  // namespace
}  // namespace qorv::test
