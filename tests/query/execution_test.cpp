/*
 * Runs queries against a project and checks which points come back, then checks what the surface
 * provider, the project opener and the extents make of queries and features. The Execution fixture
 * stores the same data in point columns and in user-defined properties, so one table of cases can
 * be run through both and must select the same points. The Surface tests start from an empty
 * project and add their own points or figures. Several of them close the project first, so that
 * finding and opening it again is part of what is tested.
 */
#include <fmt/format.h>

#include "drawing/database.h"
#include "engineering/working_folder.h"
#include "figures/figure.h"
#include "geometry/extents.h"
#include "land/surface_query_provider.h"
#include "linework/feature.h"
#include "project/project_collection.h"
#include "project/storage_guard.h"
#include "project/util/unset.h"
#include "query/project_opener.h"
#include "query_fixture.h"

namespace qorv::test {
namespace {

using enum QorvQssComparator;

/// Each point has its description again as "Note", its elevation as "Level" and its number as "Tag".
class Execution : public QueryTest {
protected:
    Execution() {
        // Declared first, so that it spans the definitions and all the values written below.
        const QorvSvSdxTransactionRef transaction(&project);
        const AttributeId note = define("Note", PropertyType::Text);
        const AttributeId level = define("Level", PropertyType::Elevation);
        const AttributeId tag = define("Tag", PropertyType::Integer);
        // Point n gets the text at n - 1, so point 1 is "O'NEIL 50%" and point 7 has an empty
        // text. Quotes, percent sign, underscore and backslash mean something in SQL strings or
        // patterns, and the near twins, such as "A_B" and "AXB", show when one is taken for a
        // wildcard.
        const std::vector<std::string> texts{"O'NEIL 50%", "O'NEIL 500", "A_B", "AXB", "' OR 1=1 --", "B\\A", ""};
        // Added from 7 down to 1, so the order of insertion is the reverse of the point numbers
        // and cannot pass for the ascending order the tests expect.
        for (std::int32_t number = 7; number >= 1; --number) {
            const RecordId id = addPoint(number, {0, 0, 10.0 * number}, texts[number - 1]);
            EXPECT_OK(properties().setValue(id, {note, texts[number - 1]}));
            EXPECT_OK(properties().setValue(id, {level, 10.0 * number}));
            EXPECT_OK(properties().setValue(id, {tag, number}));
        }
    }

    struct Case {
        Comparator comparator;
        std::string value;
        // Point numbers in the order in which the query returns them, not as a set.
        Numbers expected;
    };

    // Runs every case once for each name, so a column and the property that repeats its values are
    // held to the same expected points.
    void expectCases(std::initializer_list<std::string_view> names, const std::vector<Case>& cases) {
        for (const std::string_view name : names) {
            for (const Case& each : cases) {
                // Without this the sub-queries of earlier cases would stay and narrow the later
                // results.
                query.clearCriteria();
                where(name, each.comparator, each.value);
                EXPECT_EQ(selected(), each.expected)
                    << name << ' ' << toUnderlying(each.comparator) << ' ' << each.value;
            }
        }
    }
};

TEST_F(Execution, TextsAreOnlyEverText) {
    // Matching ignores case and knows no wildcards: "a_b" finds point 3 but not "AXB", and "50%"
    // finds point 1 but not "O'NEIL 500". For Less "A", the text starting with an apostrophe and
    // the empty text both sort before the letter. An empty text is contained in nothing, though
    // Equal finds the point that has one.
    expectCases({"Description", "Note"}, {{Equal, "' OR 1=1 --", {5}},
                                          {Equal, "", {7}},
                                          {NotEqual, "A_B", {1, 2, 4, 5, 6, 7}},
                                          {Less, "A", {5, 7}},
                                          {Contains, "50%", {1}},
                                          {Contains, "a_b", {3}},
                                          {Contains, "\\", {6}},
                                          {Contains, "", {}},
                                          {NotContains, "'", {3, 4, 6, 7}},
                                          {BeginsWith, "b", {6}},
                                          {NotBeginsWith, "o'neil", {3, 4, 5, 6, 7}},
                                          {EndsWith, "b", {3, 4}},
                                          {NotEndsWith, "%", {2, 3, 4, 5, 6, 7}}});
}

TEST_F(Execution, NumbersCompareAlikeInColumnsAndProperties) {
    // Equality has a tolerance: 3e-9 away from 30 is still equal, 1e-8 is not. The order
    // comparisons have none, so 30 is less than 30.0000000001. Of "30 OR 1=1" only the leading 30
    // counts.
    expectCases({"Elevation", "Level"}, {{Equal, "30.000000003", {3}},
                                         {Equal, "30.00000001", {}},
                                         {NotEqual, "30.000000003", {1, 2, 4, 5, 6, 7}},
                                         {Less, "30", {1, 2}},
                                         {Less, "30.0000000001", {1, 2, 3}},
                                         {LessOrEqual, "30 OR 1=1", {1, 2, 3}},
                                         {Greater, "60", {7}},
                                         {GreaterOrEqual, "60", {6, 7}}});
    expectCases({"Number", "Tag"}, {{Equal, "2", {2}}, {Greater, "5", {6, 7}}});
}

// Far from the origin the doubles lie further apart than the tolerance, and a tight tolerance must survive being
// written into SQL: the value itself is always equal to itself.
TEST_F(Execution, EqualityHoldsAtAnyMagnitudeInColumnsAndProperties) {
    const AttributeId far = define("Far", PropertyType::Elevation);
    const AttributeId bearing = define("Bearing", PropertyType::Angle);
    // Near 123456789 neighbouring doubles are about 1.5e-8 apart, and near 1e12 about 1.2e-4, both
    // more than the 1e-8 that already counts as different at 30.
    for (const auto& [number, elevation] : {std::pair{8, 123456789.123}, {9, 999999999999.5}, {10, 1.0}}) {
        const RecordId id = addPoint(number, {0, 0, elevation});
        EXPECT_OK(properties().setValue(id, {far, elevation}));
        // No angle lies beyond a full circle, so only the last can be one.
        EXPECT_EQ(properties().setValue(id, {bearing, elevation}),
                  elevation < 7 ? QorvSvStatus::Ok : QorvSvStatus::PropertyValueOutOfRange);
    }
    // Points 1 to 7 have no value for Far and so are missing here, although NotEqual selects them
    // by their elevation in the next line.
    expectCases({"Far"}, {{NotEqual, "123456789.123", {9, 10}}});
    expectCases({"Elevation"}, {{NotEqual, "123456789.123", {1, 2, 3, 4, 5, 6, 7, 9, 10}}});
    expectCases({"Elevation", "Far"},
                {{Equal, "123456789.123", {8}}, {Equal, "123456789.1231", {}}, {Equal, "999999999999.5", {9}}});
    // The third number of the identifier gives the column another type than its own, and with it a
    // tighter tolerance: 1e-11 beside 1 is no longer equal, as for the angle property below.
    expectCases({"0:0:1:Elevation:Elevation"},
                {{Equal, "1", {10}}, {Equal, "1.00000000001", {}}, {Equal, "123456789.123", {8}}});
    // The angles of points 8 and 9 were refused above, so the large value finds nothing here.
    expectCases({"Bearing"}, {{Equal, "1", {10}}, {Equal, "1.00000000001", {}}, {Equal, "123456789.123", {}}});
}

// A value that starts with no number would compare as 0: the query does not run, and names it.
TEST_F(Execution, AValueThatStartsWithNoNumberStopsTheQuery) {
    for (const std::string_view name : {"Elevation", "Level", "Number", "Tag"}) {
        // The text "nan" counts as no number, and so does a blank one.
        for (const std::string_view value : {"nan", "abc", " "}) {
            SCOPED_TRACE(fmt::format("{} '{}'", name, value));
            query.clearCriteria();
            where(name, LessOrEqual, value);
            QorvQssQueryResultsMap results;
            EXPECT_EQ(query.execute(results), QueryStatus::UnknownPart);
            // The query can be asked afterwards which part stopped it, and answers with the
            // attribute and the text as entered.
            const std::optional<UnknownQueryPart> part = query.findUnknownPart();
            ASSERT_TRUE(part);
            EXPECT_EQ(part->attribute, "value");
            EXPECT_EQ(part->text, value);
        }
    }
}

// A query file may give a column another type than this program does: the condition compares the stored value by it,
// and a real that is not whole is no stray value of an integer.
TEST_F(Execution, AColumnThatItsConditionTypesOtherwiseIsComparedAsItIsStored) {
    // At 25.5 the point must count as less than 30 instead of being passed over for not being an
    // integer.
    addPoint(8, {0, 0, 25.5});
    expectCases({"0:0:13:Elevation:Elevation"}, {{Less, "30", {1, 2, 8}}, {Greater, "60", {7}}});
}

TEST_F(Execution, AMissingValueSatisfiesOnlyHasNoValue) {
    // This point gets no properties at all. If its missing Tag were read as 0, it would turn up
    // under Less "2".
    addPoint(8, {0, 0, 0});
    expectCases({"Tag"}, {{HasNoValue, "", {8}}, {HasValue, "", {1, 2, 3, 4, 5, 6, 7}}, {Less, "2", {1}}});
    expectCases({"0:2:13:Deleted"}, {{Equal, "1", {1, 2, 3, 4, 5, 6, 7, 8}}});
}

TEST_F(Execution, APropertyWhoseNameHasAColonIsNeverTakenForAnother) {
    const QorvSvSdxTransactionRef transaction(&project);
    // Identifiers are written with colons between their parts, so a careless split could take
    // "Code:Old" for "Code". Both hold 5, on different points, and only point 2 may be found.
    const AttributeId old = define("Code:Old", PropertyType::Integer);
    const AttributeId code = define("Code", PropertyType::Integer);
    EXPECT_OK(properties().setValue(project.getPointIdByNumber(1), {old, 5}));
    EXPECT_OK(properties().setValue(project.getPointIdByNumber(2), {code, 5}));

    expectCases({"Code"}, {{Equal, "5", {2}}});
}

TEST_F(Execution, SubQueriesFoldFromTheLeftAndConditionsOnOnePropertyAreAlternatives) {
    where("Number", Less, "3", Operation::Or);
    where("Tag", Equal, "6", Operation::Or);
    where("Elevation", Greater, "15");
    // Numbers below 3 give 1 and 2, the Or adds 6, and the elevation above 15 then drops point 1
    // at 10. If And bound more tightly than Or, point 1 would stay.
    EXPECT_EQ(selected(), (Numbers{2, 6}));

    QorvQssSubQuery& last = where("Tag", Equal, "1", Operation::Or);
    // Tag 1 and Tag 4 are alternatives because they test the same property, while the Description
    // must hold as well. Of the two points only "AXB" contains an X, so the sub-query adds point
    // 4.
    add(last, "Tag", Equal, "4");
    add(last, "Description", Contains, "X");
    ASSERT_EQ(pointsOf(query).setOrderAscending(false), QueryStatus::Ok);
    EXPECT_EQ(selected(), (Numbers{6, 4, 2}));
}

TEST_F(Execution, TheOptionSaysWhetherTheSubQueriesCount) {
    where("Number", Greater, "5");
    QorvQssFeatureQuery& figures =
        *query.getNativeQuery()->getFeatureQueries().findByFeatureType(QueryFeatureType::Figure);
    // An option set on the figures leaves the selection of points alone.
    ASSERT_EQ(figures.setOption(QueryOption::All), QueryStatus::Ok);
    EXPECT_EQ(selected(), (Numbers{6, 7}));

    // All ignores the sub-query without removing it, so points below the limit come back too.
    ASSERT_EQ(pointsOf(query).setOption(QueryOption::All), QueryStatus::Ok);
    EXPECT_EQ(selected(), (Numbers{1, 2, 3, 4, 5, 6, 7}));

    ASSERT_EQ(pointsOf(query).setOption(QueryOption::None), QueryStatus::Ok);
    QorvQssQueryResultsMap results;
    ASSERT_EQ(query.execute(results), QueryStatus::Ok);
    // None leaves no entry at all, unlike a kind that was searched without success, whose entry is
    // there and empty. Look with find here, since getOrCreate would add the missing entry.
    EXPECT_EQ(results.find(QueryFeatureType::Point), nullptr);
    ASSERT_NE(results.find(QueryFeatureType::Figure), nullptr) << "the table has no figures, and that is a result";
    EXPECT_TRUE(results.find(QueryFeatureType::Figure)->getIds().empty());

    ASSERT_EQ(query.setTarget(QorvQssQueryTarget::Drawing), QueryStatus::Ok);
    EXPECT_EQ(query.execute(results), QueryStatus::Failed);
    // The map still held the entry of the run before, so a failing query has to empty it.
    EXPECT_TRUE(results.empty());
}

TEST_F(Execution, AFailedSubQueryFailsTheQueryInsteadOfWideningIt) {
    // The first identifier names a column that does not exist. The second would close a bracketed
    // name and add a condition of its own if it were pasted into the statement as it stands.
    for (const char* identifier : {"0:0:13:Missing", "0:0:13:Id]>0 OR [Id"}) {
        query.clearCriteria();
        where("Number", Less, "3");
        where(identifier, Equal, "1");
        QorvQssQueryResultsMap results;
        // Leaving out the sub-query that failed would turn the result into points 1 and 2, more
        // than was asked for.
        EXPECT_EQ(query.execute(results), QueryStatus::DatabaseError);
        EXPECT_TRUE(results.empty());
    }
    takeStorageFailure();
}

TEST_F(Execution, TheOneStatementAndTheFilterEachTakeTheirHalfOfTheCriteria) {
    where("Number", Less, "5");
    where("Elevation", Greater, "10", Operation::Or);
    where("Tag", NotEqual, "3");
    QorvSvIdList byColumns;
    ASSERT_EQ(pointsOf(query).buildFeatureQuerySql(byColumns, RecordScope::Selected), QueryStatus::Ok);
    EXPECT_EQ(byColumns.size(), 3U);
    QorvSvIdList passed;
    pointsOf(query).filterByExtendedProperties(byColumns, passed);
    EXPECT_EQ(passed, (QorvSvIdList{project.getPointIdByNumber(2), project.getPointIdByNumber(4)}));
}

using Surface = QueryTest;

TEST_F(Surface, TheProviderFollowsTheSelectionAndRefusesAnotherProject) {
    addPoint(1, {10, 20, 30}, "G");
    where("Description", Equal, "G");
    const Guid id = store("Ground");
    const Guid site = project.getProjectGuid();
    const auto provider = makeSurfaceQueryProvider();

    std::uint64_t before = 0;
    std::uint64_t after = 0;
    ASSERT_EQ(provider->getPointQuerySignature(site, id, before), SurfaceQueryStatus::Ok);
    // Not selected by the query, so it must leave the signature as it is.
    addPoint(2, {0, 0, 0}, "TREE");
    const RecordId added = addPoint(3, {1, 2, 3}, "G");
    ASSERT_EQ(provider->getPointQuerySignature(site, id, after), SurfaceQueryStatus::Ok);
    // The signature grows by exactly the record id of the newly selected point.
    EXPECT_EQ(after - before, added);

    EXPECT_EQ(provider->queryExists(site, id), SurfaceQueryStatus::Ok);
    EXPECT_EQ(provider->queryExists(site, Guid::generate()), SurfaceQueryStatus::QueryNotFound);
    EXPECT_EQ(provider->queryExists(Guid::generate(), id), SurfaceQueryStatus::OtherProjectOpen);
    // Asking for another project must not replace the open one.
    EXPECT_EQ(QorvSvProjectCol::getCurrentProject(), &project);
}

TEST_F(Surface, AQueryOpensItsProjectWhenNoneIsOpenAndKeepsItOpen) {
    addPoint(1, {10, 20, 30}, "G");
    where("Description", Equal, "G");
    const Guid id = store("Ground");
    const Guid site = project.getProjectGuid();
    setSurveyWorkingFolder(folder.path());
    // Forgets the working folder even when an assertion ends the test early.
    const ScopeExit forget(closeSurveyWorkingFolder);
    project.close();
    const auto provider = makeSurfaceQueryProvider();

    std::string name;
    // With no project open, this first call has to find the project in the working folder and open
    // it; the calls below rely on its staying open.
    ASSERT_EQ(provider->getQueryName(site, id, name), SurfaceQueryStatus::Ok);
    EXPECT_EQ(name, "Ground");
    ASSERT_NE(QorvSvProjectCol::getCurrentProject(), nullptr);
    EXPECT_EQ(provider->getCurrentProjectGuid(), site);
    bool isOpen = false;
    ASSERT_EQ(provider->isProjectOpen(site, isOpen), SurfaceQueryStatus::Ok);
    EXPECT_TRUE(isOpen);

    Database drawing;
    std::vector<Point3d> points;
    ASSERT_EQ(provider->getQueryPoints(site, id, &drawing, points), SurfaceQueryStatus::Ok);
    EXPECT_EQ(points, (std::vector<Point3d>{{10, 20, 30}}));
    // An unknown query is reported only as Failed here, while queryExists has a status of its own
    // for it.
    EXPECT_EQ(provider->getQueryPoints(site, Guid::generate(), &drawing, points), SurfaceQueryStatus::Failed);
    EXPECT_EQ(provider->getProjectName(Guid::generate(), name), SurfaceQueryStatus::Failed);
    EXPECT_EQ(provider->isProjectOpen(Guid::generate(), isOpen), SurfaceQueryStatus::ProjectNotFound);
}

TEST_F(Surface, TheOpenerLooksAmongTheProjectsOfTheLastScanOnly) {
    setSurveyWorkingFolder(folder.path());
    const ScopeExit forget(closeSurveyWorkingFolder);
    project.close();
    // This scan fixes the list that the opener searches, so it has to come before the second
    // project is created.
    ASSERT_TRUE(QorvSvProjectCol::getInstance().getProjects());
    QorvSvProject later(folder / "Later", "Later");
    ASSERT_OK(later.open());
    const Guid laterGuid = later.getProjectGuid();
    // Closed again, so that the opener cannot find it simply as the current project.
    later.close();

    EXPECT_EQ(QorvQssProjectOpener(laterGuid).getStatus(), QueryStatus::ProjectNotFound);
    const QorvQssProjectOpener opener(project.getProjectGuid());
    EXPECT_EQ(opener.getStatus(), QueryStatus::Ok);
    EXPECT_EQ(QorvSvProjectCol::getCurrentProject(), opener.getProject());
}

TEST_F(Surface, APointWithoutElevationWidensTheExtentsInPlanOnly) {
    Database drawing;
    const QorvSvIdList ids{addPoint(1, {-5, -5, kSvUnsetValue}), addPoint(2, {10, 20, 30})};
    Extents both;
    ASSERT_TRUE(QorvQssQueryHelpers::computeQueryExtents(&project, ids, {}, both, &drawing));
    // Only the point at -5 can bring the lower edge below zero, so it does count in plan.
    EXPECT_LT(both.min().x, 0);
    // Both limits are the elevation of the other point; the unset value would otherwise pull them
    // apart.
    EXPECT_EQ(both.min().z, both.max().z);
    EXPECT_GT(both.min().z, 0);

    Extents flat;
    ASSERT_TRUE(QorvQssQueryHelpers::computeQueryExtents(&project, {ids.getAt(0)}, {}, flat, &drawing));
    // When no point has an elevation, the extents lie at 0 instead of at the unset value.
    EXPECT_EQ(flat.min().z, 0);
}

TEST_F(Surface, AFigureWidensTheExtentsByItsEndsAlone) {
    const Point3d start{1, 2, 3};
    const Point3d end{40, 50, 60};
    QorvSvLwFeature line("WALL", 0);
    // The middle vertex lies far outside both ends, so extents that included it would be plainly
    // larger.
    for (const Point3d position : {start, Point3d{900, 900, 900}, end}) line.vertices().emplace_back(position, 0);
    QorvSvFigure figure(&project);
    figure.setName(line.name());
    ASSERT_OK(figure.setFromChain(line));

    Database drawing;
    Extents ofFigure;
    Extents ofEnds;
    ASSERT_TRUE(QorvQssQueryHelpers::computeQueryExtents(&project, {}, {figure.getId()}, ofFigure, &drawing));
    // The expected extents come from the same function, given two points at the ends of the
    // figure, so no coordinates need to be worked out by hand.
    ASSERT_TRUE(QorvQssQueryHelpers::computeQueryExtents(&project, {addPoint(1, start), addPoint(2, end)}, {}, ofEnds,
                                                         &drawing));
    EXPECT_EQ(ofFigure.min(), ofEnds.min());
    EXPECT_EQ(ofFigure.max(), ofEnds.max());
}

// The elevation of an end is that of the figure's first or last node, read from its column as every reader reads it.
TEST_F(Surface, AnEndElevationBeyondWhatTheProgramKeepsIsRefusedNamingItsNode) {
    QorvSvLwFeature line("WALL", 0);
    for (const Point3d position : {Point3d{1, 2, 3}, Point3d{40, 50, 60}}) line.vertices().emplace_back(position, 0);
    QorvSvFigure figure(&project);
    figure.setName(line.name());
    ASSERT_OK(figure.setFromChain(line));

    Database drawing;
    for (const char* end : {"MIN", "MAX"}) {
        // Two numbers out of range, one on each side, then a text and a blob. They are SQL
        // literals and therefore go into the statement as text.
        for (const char* hostile : {"1e300", "-2e12", "'abc'", "x'00'"}) {
            SCOPED_TRACE(fmt::format("{} {}", end, hostile));
            // Spoils only the first or the last node, picked by MIN or MAX of its number within
            // this figure.
            project.getConnection()->executeScript(fmt::format(
                "UPDATE FigureNode SET Z={0} WHERE NodeNumber=(SELECT {1}(NodeNumber) FROM FigureNode WHERE "
                "FigureId={2}) AND FigureId={2}",
                hostile, end, figure.getId()));
            // Drops whatever the update may have recorded, so the failure taken below can only
            // come from computing the extents.
            static_cast<void>(takeStorageFailure());
            Extents extents;
            EXPECT_FALSE(QorvQssQueryHelpers::computeQueryExtents(&project, {}, {figure.getId()}, extents, &drawing));
            EXPECT_THAT(takeStorageFailure(), testing::HasSubstr("the column Z of the FigureNode row with Id"));
            EXPECT_TRUE(extents.isEmpty());
            // Makes all nodes of the figure readable again, so that the next round has a single
            // bad value.
            project.executeStatement("UPDATE FigureNode SET Z=3 WHERE FigureId=?", figure.getId());
        }
    }
}

}  // namespace

}  // namespace qorv::test
