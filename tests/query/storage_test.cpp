/*
 * Takes query documents through the project's storage and back: saving, loading, copying, deleting
 * and choosing the current one, and the stored record underneath. The tests share the fixture's
 * project and its one query document, which store() saves under a name, returning the external id
 * that later lookups use. That document keeps its state from step to step, so the order matters,
 * above all for the dirty flag that decides whether another query may be loaded over it. Tests
 * that provoke a database error end with takeStorageFailure().
 */
#include <fmt/format.h>

#include "base/text.h"
#include "project/project_collection.h"
#include "query/meta_query.h"
#include "query/simple_query.h"
#include "query_fixture.h"

namespace qorv::test {
namespace {

using namespace QorvQssQueryHelpers;
using Storage = QueryTest;

TEST_F(Storage, ARefusedSaveLeavesNoTraceAndCanBeRepeated) {
    const Guid first = store("Trees");
    // A blank document makes the second store a record of its own, so that the name Trees stays
    // taken.
    query = QorvQssHighLevelQuery();
    const Guid second = store("Kerbs");

    ASSERT_EQ(query.setName("Trees"), QueryStatus::Ok);
    // Trees belongs to the first record, so the database refuses the duplicate name.
    EXPECT_EQ(query.saveToProject(), QueryStatus::Failed);
    ASSERT_EQ(query.setName("Long"), QueryStatus::Ok);
    ASSERT_EQ(query.setDescription(std::string(8000, 'x')), QueryStatus::Ok);
    EXPECT_EQ(query.saveToProject(), QueryStatus::TooLong);
    // Neither refused save cleared the dirty flag, so loading over the document would lose its
    // changes.
    EXPECT_EQ(query.loadStored(first), QueryStatus::UnsavedChanges);

    QorvQssMetaQueryMap entries;
    ASSERT_EQ(listStoredQueries(&project, entries), QueryStatus::Ok);
    // The document in memory is called Long by now, but the row still has the name of its last
    // good save.
    EXPECT_EQ(entries.at(second).name, "Kerbs");

    QorvSvMetaQuery record(&project);
    record.setExtId(Guid::generate());
    record.setName("Trees");
    record.setMetaQueryXML("<meta-query/>");
    // The same duplicate is refused one level lower, where the record itself is saved.
    EXPECT_EQ(record.save(), QorvSvStatus::DatabaseError);
    record.setName("Oaks");
    EXPECT_OK(record.save());
    // Only the save that succeeded counts, so the revision is 1 and not 2.
    EXPECT_EQ(record.getRevision(), 1U);
    takeStorageFailure();
}

TEST_F(Storage, TheDocumentCleansNamesAndIsDirtyOnlyAfterAChange) {
    // A name ends at its first colon. With nothing before the colon the setter reports Empty and
    // still replaces the old name, here Points, with an empty one.
    EXPECT_EQ(query.setName("Points: north"), QueryStatus::Ok);
    EXPECT_EQ(query.getName(), "Points");
    EXPECT_EQ(query.setName(":north"), QueryStatus::Empty);
    EXPECT_EQ(query.getName(), "");

    query.setDirty(false);
    // Both setters are given what the document already holds, which must not make it dirty.
    ASSERT_EQ(query.setDescription(""), QueryStatus::Ok);
    ASSERT_EQ(query.setTarget(QorvQssQueryTarget::Survey), QueryStatus::Ok);
    EXPECT_FALSE(query.isDirty());
    ASSERT_EQ(query.setUserModify("someone else"), QueryStatus::Ok);
    EXPECT_TRUE(query.isDirty());

    const Guid id = store("Trees");
    EXPECT_FALSE(query.isDirty());
    ASSERT_EQ(query.setDescription("Oaks and ashes"), QueryStatus::Ok);
    // Writing a file is no save to the project, so the document stays dirty although its source is
    // now the file.
    ASSERT_EQ(query.saveToFile(folder / "Trees.qml"), QueryStatus::Ok);
    EXPECT_TRUE(query.isDirty());
    // A copy starts clean, yet it keeps the source, the path and the stored id of the original.
    const QorvQssHighLevelQuery copy(query);
    EXPECT_FALSE(copy.isDirty());
    EXPECT_EQ(copy.getSource(), QuerySource::File);
    EXPECT_EQ(copy.getPath(), folder / "Trees.qml");
    EXPECT_EQ(copy.getStoredId(), query.getStoredId());

    QorvQssHighLevelQuery fresh;
    // A null id starts a new query under a free name. It has no row yet, hence the stored id 0,
    // and it counts as unsaved until the flag is cleared.
    ASSERT_EQ(fresh.loadStored({}), QueryStatus::Ok);
    EXPECT_EQ(fresh.getName(), makeNewQueryName(&project));
    EXPECT_EQ(fresh.getStoredId(), 0U);
    EXPECT_EQ(fresh.loadStored(id), QueryStatus::UnsavedChanges) << "a new query is not saved yet";
    fresh.setDirty(false);
    ASSERT_EQ(fresh.loadStored(id), QueryStatus::Ok);
    EXPECT_EQ(fresh.getDescription(), "") << "the file is not the project";
}

TEST_F(Storage, TargetsOtherThanTheDrawingAreTheSurvey) {
    // A target that is absent or cannot be read as a number falls back to the drawing.
    for (const auto& [text, target] : {std::pair{"", QorvQssQueryTarget::Drawing},
                                       {R"(target="0")", QorvQssQueryTarget::Drawing},
                                       {R"(target="2")", QorvQssQueryTarget::Survey},
                                       {R"(target="x1")", QorvQssQueryTarget::Drawing}}) {
        ASSERT_EQ(query.parseBuffer(fmt::format("<meta-query {}/>", text)), QueryStatus::Ok);
        EXPECT_EQ(query.getTarget(), target) << text;
    }
}

TEST_F(Storage, ARecordCountsItsRevisionsAndFailsWhenItsRowIsGone) {
    QorvSvMetaQuery record(&project);
    // The setter cuts the 300 characters to the limit, and it trims blanks at both ends, as the
    // next name shows.
    record.setName(std::string(300, 'x') + " ");
    EXPECT_EQ(characterCount(record.getName()), QorvSvMetaQuery::kMaxNameLength);
    record.setName(" Trees ");
    EXPECT_EQ(record.getName(), "Trees");
    record.setExtId(Guid::generate());
    // The record accepts 8000 characters of markup that copyStoredQuery refuses as too long.
    record.setMetaQueryXML(std::string(8000, ' '));
    ASSERT_OK(record.save());
    ASSERT_OK(record.save());
    EXPECT_EQ(record.getRevision(), 2U);
    EXPECT_EQ(QorvSvMetaQuery::findByExternalId(&project, {}).status, QorvSvStatus::QueryNotFound);

    Guid copy;
    EXPECT_EQ(copyStoredQuery(record.getExtId(), copy), QueryStatus::TooLong);
    // With the row gone, the next save has nothing to update. It must report that and not insert
    // the record anew.
    project.executeStatement("DELETE FROM [MetaQuery]");
    EXPECT_EQ(record.save(), QorvSvStatus::DatabaseError);
    takeStorageFailure();
}

TEST_F(Storage, WithoutAProjectAQueryNeitherRunsNorSaves) {
    // The current project is cleared before the document is built, so the document finds none to
    // bind to.
    QorvSvProjectCol::setCurrentProject(nullptr);
    QorvQssHighLevelQuery loose;
    QorvQssQueryResultsMap results;
    EXPECT_EQ(loose.execute(results), QueryStatus::Unbound);
    EXPECT_EQ(loose.saveToProject(), QueryStatus::Failed);
}

TEST_F(Storage, NewQueriesAndCopiesGetFreeNames) {
    // The colon rule stores this as "new query", which takes the default name in another case. The
    // created query therefore becomes "New Query (1)", so names are compared without regard to
    // case.
    const Guid source = store("new query: cut here");
    Guid made;
    ASSERT_EQ(createStoredQuery(made), QueryStatus::Ok);
    ASSERT_EQ(copyStoredQuery(source, made), QueryStatus::Ok);
    ASSERT_EQ(copyStoredQuery(source, made), QueryStatus::Ok);
    // A copy that fails leaves the document as it was.
    EXPECT_EQ(query.copyFromStored(Guid::generate()), QueryStatus::NotFound);
    EXPECT_EQ(query.getName(), "new query");

    std::vector<StoredQueryName> stored;
    QorvQssSimpleQuery::listStoredQueryNames(stored);
    std::vector<std::string> names;
    for (const StoredQueryName& each : stored) names.push_back(each.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Copy of new query", "Copy of new query (1)", "new query",
                                               "New Query (1)", ""}));
}

TEST_F(Storage, TheCurrentQueryLastsUntilTheProjectCloses) {
    const Guid id = store("Trees");
    // Only the stored id is given, so loadCurrent has to supply the external id.
    QorvQssSimpleQuery chosen("", query.getStoredId(), {});
    QorvQssSimpleQuery::makeCurrent(&chosen);
    QorvQssSimpleQuery current;
    current.loadCurrent();
    EXPECT_EQ(current.getExternalId(), id);
    EXPECT_EQ(current.getStoredId(), query.getStoredId());
    reopen();
    EXPECT_TRUE(getCurrentQueryExtId().isNull());
}

TEST_F(Storage, ADeleteThatFailsSaysSo) {
    const Guid id = store("Trees");
    // The trigger makes the database refuse the delete, which must read as Failed and not as
    // NotFound, the answer for a row that is gone.
    project.executeStatement("CREATE TRIGGER Keep BEFORE DELETE ON MetaQuery BEGIN SELECT RAISE(ABORT,'no'); END");
    EXPECT_EQ(deleteStoredQuery(id), QueryStatus::Failed);
    project.executeStatement("DROP TRIGGER Keep");
    EXPECT_EQ(deleteStoredQuery(id), QueryStatus::Ok);
    EXPECT_EQ(deleteStoredQuery(id), QueryStatus::NotFound);
    takeStorageFailure();
}

TEST_F(Storage, CodesOutOfRangeReadAsTheirDefaults) {
    // Option -1, operation 2 and comparator 14 lie outside their enumerations, and "false" is not
    // accepted for the order, so each getter gives its default. The empty part of the identifier
    // is dropped when it is normalized.
    ASSERT_EQ(query.parseBuffer(R"(<meta-query target="2"><point-query option="-1" order-ascending="false">
        <sub-query operation="2"><condition comparator="14" identifier="0::0:13:Number"/></sub-query>
        </point-query></meta-query>)"),
              QueryStatus::Ok);
    const QorvQssSubQuery& subQuery = *pointsOf(query).getSubQueries().at(0);
    EXPECT_EQ(pointsOf(query).getOption(), QueryOption::Matching);
    EXPECT_TRUE(pointsOf(query).getOrderAscending());
    EXPECT_EQ(subQuery.getOperation(), Operation::And);
    EXPECT_EQ(subQuery.getConditions().at(0)->getComparator(), Comparator::Equal);
    EXPECT_EQ(subQuery.getConditions().at(0)->getIdentifier().normalizedText(), "0:0:13:Number:");
    // Falling back to defaults while parsing is not a change by the user.
    EXPECT_FALSE(query.isDirty());
}

}  // namespace

}  // namespace qorv::test
