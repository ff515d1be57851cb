/*
 * Writes queries and property definitions to package files and reads them back into the same
 * project. Most tests build criteria with the fixture, save them to `file`, change the text of
 * that file with rewrite and import it again, then check the status, the counters of `handler` and
 * the queries in `read`. Answers set on `handler` stay in force for the later imports of a test,
 * so the order of those assignments matters. The last two tests need no project and check the
 * value parsers and the element wrapper on their own.
 */
#include <fmt/format.h>

#include "base/text.h"
#include "query/exchange/query_exchange.h"
#include "query_fixture.h"

namespace qorv::test {
namespace {

using Definitions = QorvSvDxExtendedPropertiesDocument;
using Queries = QorvSvDxQssHighLevelQueryDocument;
using SvDx::Action;

class Exchange : public QueryTest {
protected:
    // Works on the raw text, so the patterns depend on the exact spelling, attribute order and
    // spacing that the writer produces. A failed assertion leaves only this helper, and the
    // calling test runs on with the old file.
    void rewrite(std::string_view from, std::string_view to) {
        ASSERT_TRUE(replaceFile(file, replaceAll(*readFile(file), from, to)));
    }

    ExchangeStatus import(const Path& path) { return Queries::ImportSurveyQueries(&project, path, read, handler); }

    // Looking up a name that is not defined still succeeds and leaves 0, which the tests use to
    // show that a definition is absent.
    AttributeId idOf(std::string_view name) {
        AttributeId id = 0;
        EXPECT_OK(properties().getAttributeId(name, id));
        return id;
    }

    const Path file = folder / "Trees.qml";
    Queries::Handler handler;
    QorvQssHighLevelQueryList read;
};

TEST_F(Exchange, AQueryComesBackFromItsFileUnchanged) {
    where("Elevation", Comparator::Equal, "");
    // The value holds characters that XML must escape, and a tab, which an XML reader turns into a
    // space if it stands unescaped in an attribute.
    add(where("Description", Comparator::BeginsWith, "EP ", Operation::Or), "Name", Comparator::Equal, "<a&\tb>");
    // Descending is not the default, so a flag lost on the way would show in the comparison.
    ASSERT_EQ(pointsOf(query).setOrderAscending(false), QueryStatus::Ok);
    store("Trees");
    ASSERT_EQ(query.saveToFile(file), QueryStatus::Ok);

    QorvQssHighLevelQuery loaded;
    loaded.setProject(&project);
    ASSERT_EQ(loaded.loadFromFile(file), QueryStatus::Ok);
    std::string before;
    std::string after;
    // Comparing the serialized forms covers the whole query at once; the stored id is checked
    // separately below.
    ASSERT_EQ(query.serializeToBuffer(before), QueryStatus::Ok);
    ASSERT_EQ(loaded.serializeToBuffer(after), QueryStatus::Ok);
    EXPECT_EQ(after, before);
    EXPECT_EQ(loaded.getStoredId(), query.getStoredId());
}

TEST_F(Exchange, ImportReplacesTheSameQueryAndRenamesANamesake) {
    store("Trees");
    ASSERT_EQ(query.saveToFile(file), QueryStatus::Ok);
    ASSERT_EQ(import(file), ExchangeStatus::Done);
    EXPECT_EQ(read.front().getStoredId(), query.getStoredId());

    // The same package under another file name is taken as a query named after that file, so its
    // second import meets a namesake and becomes a copy.
    ASSERT_TRUE(copyFile(file, folder / "Oaks.qml"));
    ASSERT_EQ(import(folder / "Oaks.qml"), ExchangeStatus::Done);
    ASSERT_EQ(import(folder / "Oaks.qml"), ExchangeStatus::Done);
    EXPECT_EQ(read.front().getName(), "Copy of Oaks");

    handler.answerExists = Action::actSkip;
    ASSERT_EQ(import(file), ExchangeStatus::Done);
    EXPECT_EQ(handler.importedQueries, 0U);
    // The three are the query stored at first and one for each import of Oaks.qml; the import of
    // its own file replaced it, and the skipped one added nothing.
    EXPECT_EQ(project.getMetaQueryIds().value.size(), 3U);
}

TEST_F(Exchange, ListingAFolderAppliesNothing) {
    const AttributeId owner = define("Owner", PropertyType::Text);
    where("Owner", Comparator::HasValue, "");
    const Guid id = store("Trees");
    ASSERT_EQ(query.saveToFile(file), QueryStatus::Ok);
    // With the property gone from the project but still used by the saved query, a scan that
    // applied the definitions of the package would bring it back.
    ASSERT_OK(properties().deleteAttribute(owner));
    folder.write("junk.QML", "<");

    QorvQssMetaQueryMap entries;
    ASSERT_EQ(QorvQssQueryHelpers::scanQueryFolder(folder.path(), entries), QueryStatus::Ok);
    // Both files count: the extension is matched in either case, and a file that does not parse
    // still gets an entry.
    EXPECT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries.at(id).name, "Trees");
    EXPECT_EQ(idOf("Owner"), 0U);
}

TEST_F(Exchange, ABadElementCancelsUnlessTheHandlerGoesOn) {
    where("Number", Comparator::Less, "5");
    where("Number", Comparator::Greater, "1", Operation::Or);
    store("Trees");
    ASSERT_EQ(query.saveToFile(file), QueryStatus::Ok);
    // XML names are case-sensitive, so the sub-query joined by Or loses its operation while the
    // other one stays readable.
    rewrite("Operation=\"1\"", "operation=\"1\"");

    EXPECT_EQ(import(file), ExchangeStatus::Cancelled);
    handler.continueOnError = true;
    ASSERT_EQ(import(file), ExchangeStatus::Done);
    EXPECT_EQ(handler.errors, 1U);
    EXPECT_EQ(pointsOf(read.front()).getSubQueries().size(), 1U);

    rewrite("obj_major=\"1\"", "obj_major=\"2\"");
    handler.continueOnWarning = true;
    // Even with both answers set to go on, a higher major version ends in ReadFailed. Without
    // those answers the same change ends in Cancelled, as the test of the older reader shows.
    EXPECT_EQ(import(file), ExchangeStatus::ReadFailed);
}

TEST_F(Exchange, AConditionThatIsReadOnlyInPartTakesNoPart) {
    add(where("Number", Comparator::Less, "5"), "Elevation", Comparator::Greater, "1");
    store("Trees");
    ASSERT_EQ(query.saveToFile(file), QueryStatus::Ok);
    // Takes the comparator from the first condition; the next two replacements take the value from
    // the second, in either way of writing the 1.
    rewrite(R"(comparator="2" )", "");
    rewrite(R"( value="1.000000000")", "");
    rewrite(R"( value="1")", "");

    handler.continueOnError = true;
    ASSERT_EQ(import(file), ExchangeStatus::Done);
    EXPECT_EQ(handler.errors, 1U);
    const QorvQssSubQuery& subQuery = *pointsOf(read.front()).getSubQueries().at(0);
    // Both damaged conditions stay in the list and only one error is counted, so validity has to
    // be asked of the sub-query and not read from the number of conditions.
    ASSERT_EQ(subQuery.getConditions().size(), 2U);
    EXPECT_EQ(subQuery.getConditions()[1]->getComparator(), Comparator::Greater);
    EXPECT_FALSE(subQuery.hasValidCondition()) << "neither may come to life as a test of 0";
}

TEST_F(Exchange, DefinitionsAreOverwrittenOnlyWhenAskedAndACancelUndoesAll) {
    const QorULongList ids{define("Owner", PropertyType::Text), define("Girth", PropertyType::Distance)};
    ASSERT_OK(properties().setStringChoices(ids[0], std::vector<std::string>{"A", "", "C"}));
    ASSERT_EQ(Definitions::ExportSurveyDataPackage(&project, file, ids, handler), ExchangeStatus::Done);
    const auto importDefinitions = [&] {
        return Definitions::ImportExtendedPropertyDefinitions(&project, file, handler);
    };

    // Nothing in the file differs from the project yet, so the question about a changed definition
    // is not put and the answer to cancel has no effect.
    handler.answerChanged = Action::actCancel;
    EXPECT_EQ(importDefinitions(), ExchangeStatus::Done);

    // Under its new name the first definition is an addition, while the Descripiton attribute
    // makes Girth a changed one, which brings up the question.
    rewrite("Xml_Name=\"Owner\"", "Xml_Name=\"Keeper\"");
    rewrite("Xml_Name=\"Girth\"", "Xml_Name=\"Girth\" Descripiton=\"At chest height\"");
    EXPECT_EQ(importDefinitions(), ExchangeStatus::Failed);
    // The cancel came from Girth, yet the addition of Keeper is undone with it.
    EXPECT_EQ(idOf("Keeper"), 0U);

    handler.answerChanged = Action::actImport;
    EXPECT_EQ(importDefinitions(), ExchangeStatus::Done);
    EXPECT_EQ(handler.added, 1U);
    EXPECT_EQ(handler.updated, 1U);
    // The choices come through export and import in order, the empty one in the middle included.
    EXPECT_EQ(findDefinitions(project, QorULongList{idOf("Keeper")})->at(0).choices(),
              (std::vector<std::string>{"A", "", "C"}));
}

TEST_F(Exchange, DefinitionsThatCannotBeSavedAreAFailure) {
    QorvSvAttributeDefinitions definitions;
    definitions.emplace_back(CollectionKey(QorvSvSdxObjectKind::Point, SdxSubKind::UserDefined), 0, PropertyType::Text,
                             "Owner");
    std::filesystem::remove(project.getSdxFilePath());
    // A directory that is not empty now stands where the file belongs, so the path can neither be
    // opened as a file nor cleared by a plain remove.
    std::filesystem::create_directories(project.getSdxFilePath() / "in the way");
    EXPECT_EQ(Definitions::applyImportedDefinitions(project, definitions, handler).status,
              QorvSvStatus::SdxUnavailable);
}

TEST_F(Exchange, APackageSaysWhereItWasWrittenAndAnOlderReaderIsRefused) {
    store("Trees");
    // A path without an extension is completed with .xml, while the .qml of `file` is kept.
    ASSERT_EQ(query.saveToFile(folder / "Trees"), QueryStatus::Ok);
    ASSERT_TRUE(fileExists(folder / "Trees.xml"));
    const std::string first = *readFile(folder / "Trees.xml");
    ASSERT_EQ(query.saveToFile(file), QueryStatus::Ok);
    const XmlDocument package = XmlDocument::load(file);
    const XmlElement root = package.root();
    const XmlElement header = root.child("Project");
    EXPECT_EQ(root.attribute("original_name"), "Trees");
    EXPECT_EQ(Path(root.attribute("original_path")), file);
    // Each written package gets an id of its own, even when the same query is saved twice.
    EXPECT_THAT(first, testing::Not(testing::HasSubstr(root.attribute("external_id"))));
    // The two attributes are joined as text, so major 1 and minor 0 read "10".
    for (const XmlElement element : {root, header})
        EXPECT_EQ(element.attribute("obj_major") + element.attribute("obj_minor"), "10") << element.name();
    EXPECT_EQ(header.attribute("external_id"), project.getProjectGuid().toString());
    EXPECT_EQ(root.descendants("Extended_Property_Definitions").size(), 0U);

    // Puts a header with a higher version in front and turns the old one into an unknown element.
    // The import still succeeds, so the version of the header does not decide, nor does the case
    // of the root name changed next.
    rewrite("<Project", "<Project obj_major=\"2\" obj_minor=\"0\"/><Ignored");
    rewrite("Survey_Data_Package", "survey_data_package");
    ASSERT_EQ(import(file), ExchangeStatus::Done);
    rewrite("obj_major=\"1\"", "obj_major=\"2\"");
    EXPECT_EQ(import(file), ExchangeStatus::Cancelled);
}

TEST_F(Exchange, OneQueryIsLoadedOfSeveralAndNoneIsAFailure) {
    add(where("Number", Comparator::Less, "5"), "Number", Comparator::Greater, "9");
    ASSERT_EQ(query.setName("Trees"), QueryStatus::Ok);
    QorvQssHighLevelQuery other;
    other.setProject(&project);
    ASSERT_EQ(other.setName("Other"), QueryStatus::Ok);
    QorvQssHighLevelQueryList both{query, other};
    ASSERT_EQ(Queries::writeQueryPackageFile(&project, file, both, handler), ExchangeStatus::Done);
    // On writing, the counter gives the number of queries put into the package.
    EXPECT_EQ(handler.added, 2U);

    QorvQssHighLevelQuery loaded;
    // With the default answer the first query of the package is loaded, not the last.
    ASSERT_EQ(Queries::readQueryPackageFile(&project, file, loaded, handler), ExchangeStatus::Done);
    EXPECT_EQ(loaded.getExternalId(), query.getExternalId());
    EXPECT_EQ(pointsOf(loaded).getSubQueries().at(0)->getConditions().size(), 2U);
    handler.answerSeveral = Action::actCancel;
    EXPECT_EQ(Queries::readQueryPackageFile(&project, file, loaded, handler), ExchangeStatus::Cancelled);

    // Renames every query element, so the package is still well-formed but holds no query.
    rewrite("meta-query", "not-a-query");
    EXPECT_EQ(import(file), ExchangeStatus::Cancelled);
    EXPECT_EQ(loaded.loadFromFile(file), QueryStatus::Failed);
    // The failed load leaves the target with the query it had before.
    EXPECT_EQ(loaded.getExternalId(), query.getExternalId());
}

// A package named by no path is no file ".xml" in the working folder.
TEST_F(Exchange, NoPathWritesNoPackage) {
    const QorULongList ids{define("Owner", PropertyType::Text)};
    ASSERT_EQ(query.setName("Trees"), QueryStatus::Ok);
    QorvQssHighLevelQueryList queries{query};
    EXPECT_EQ(Definitions::ExportSurveyDataPackage(&project, Path(), ids, handler), ExchangeStatus::Failed);
    EXPECT_EQ(Queries::writeQueryPackageFile(&project, Path(), queries, handler), ExchangeStatus::Failed);
    EXPECT_FALSE(pathExists(".xml"));
    // Clears up after a failing run, so that a stray file does not make later runs fail too.
    removeFile(".xml");
}

// One rule for every definition that the project cannot take, whether it does not read or the schema refuses it: it is
// left out with a warning and the others are imported, unless the answer to a failed definition cancels.
TEST_F(Exchange, ADefinitionThatTheProjectCannotTakeCostsTheImportOnlyItself) {
    const QorULongList ids{define("Owner", PropertyType::Text), define("Girth", PropertyType::Distance)};
    ASSERT_EQ(Definitions::ExportSurveyDataPackage(&project, FileTarget::find(file), ids, handler),
              ExchangeStatus::Done);
    EXPECT_THAT(*readFile(file), testing::HasSubstr(R"(Display_Name="Girth")"));
    ASSERT_EQ(Definitions::ImportExtendedPropertyDefinitions(&project, file, handler), ExchangeStatus::Done);
    EXPECT_EQ(handler.added + handler.updated + handler.errors, 0U) << "identical definitions change nothing";

    // Each round starts again from this text, so only one bad value is in the file at a time.
    const std::string exported = *readFile(file);
    // Must match the written attributes of Girth letter for letter, or the bad values below never
    // reach the file.
    const std::string_view girth = R"(Feature="4" Required="false" Source="4" Value_Type="8")";
    int round = 0;
    for (const std::string_view bad : {R"(Feature="77" Required="false" Source="4" Value_Type="8")",
                                       R"(Feature="4" Required="false" Source="4" Value_Type="99999")",
                                       R"(Feature="4" Required="false" Source="4" Value_Type="12345")",
                                       R"(Feature="4" Required="false" Source="4" Value_Type="x")"}) {
        SCOPED_TRACE(bad);
        // The definition kept in one round stays in the project, so the next round needs a new
        // name for its addition to count.
        const std::string keeper = fmt::format("Keeper{}", ++round);
        ASSERT_TRUE(replaceFile(
            file, replaceAll(replaceAll(exported, girth, bad), "Xml_Name=\"Owner\"", "Xml_Name=\"" + keeper + '"')));
        // Back to the default answer, which cancels: the good definition must then be undone along
        // with the bad one.
        handler.answerFailed = {};
        EXPECT_TRUE(failed(Definitions::ImportExtendedPropertyDefinitions(&project, file, handler)));
        EXPECT_EQ(idOf(keeper), 0U);

        handler.answerFailed = Action::actContinue;
        ASSERT_EQ(Definitions::ImportExtendedPropertyDefinitions(&project, file, handler), ExchangeStatus::Done);
        // Still 1 in the last round, because the counters start anew with each import.
        EXPECT_EQ(handler.added, 1U);
        EXPECT_EQ(handler.errors, 1U);
        EXPECT_NE(idOf(keeper), 0U);
    }
}

TEST(ExchangeValues, NumbersAreReadFromTheStartAndWithinTheirRange) {
    EXPECT_EQ(SvDx::parseInt32(" 12abc"), 12);
    EXPECT_EQ(SvDx::parseBool(" TRUE "), true);
    // A result without a value counts as false, so a single accepted text would fail the line.
    // 40000 exceeds the 32767 of a 16-bit integer, and 1e39 the largest float of about 3.4e38. The
    // 32-bit parser refuses 2147483647, which the 64-bit one accepts below.
    EXPECT_FALSE(SvDx::parseInt32("2147483647") || SvDx::parseInt16("40000") || SvDx::parseUInt8("-1") ||
                 SvDx::parseDouble("inf") || SvDx::parseFloat("1e39") || SvDx::parseBool("yes"));
    // A text that already looks escaped must come back as it was, not as a bare "<".
    EXPECT_EQ(SvDx::XmlUnescapeText(SvDx::XmlEscapeText("&lt; <50%>")), "&lt; <50%>");
    EXPECT_EQ(SvDx::parseInt64("2147483647"), 2147483647);
    EXPECT_EQ(SvDx::parseUInt8(" 12abc"), 12);
    EXPECT_EQ(SvDx::formatDouble(3.14159265), "3.141593");
}

TEST(ExchangeContext, ElementsAreFoundAtAnyDepthAndEmptyTextsAreNotWritten) {
    const XmlDocument document("Survey_Data_Package");
    const SvDx::DxContext root(nullptr, document.root());
    root.createChild("Survey_Queries").createChild("Project");
    const SvDx::DxContext project = root.createChild("Project");
    // With one Project nested and one directly below the root, the single lookup has no one answer
    // and gives none, while children finds both.
    EXPECT_FALSE(root.child("Project"));
    EXPECT_EQ(root.children("Project").size(), 2U);

    project.setAttributeText("name", " Site ", SvDx::Presence::Optional);
    EXPECT_EQ(project.describe(), "Project {[name='Site']}");
    // Text is trimmed before it is stored, and a blank optional one removes the attribute instead
    // of leaving the old value.
    project.setAttributeText("name", "  ", SvDx::Presence::Optional);
    EXPECT_EQ(project.describe(), "Project");
    const auto codeOf = [](const auto& operation) {
        try {
            operation();
        } catch (const SvDx::DxException& problem) {
            return problem.code;
        }
        // No error was thrown; 0 differs from the codes expected below, so a call that wrongly
        // succeeds fails its check.
        return SvDx::DxError{0};
    };
    EXPECT_EQ(codeOf([&] { project.setAttributeText("name", "", SvDx::Presence::Required); }),
              SvDx::DxError::ValueMissing);
    EXPECT_EQ(codeOf([&] { project.attributeInt32("name", SvDx::Presence::Required); }), SvDx::DxError::ValueMissing);
    EXPECT_FALSE(project.attributeInt32("name", SvDx::Presence::Optional));
    project.setAttributeText("name", "abc", SvDx::Presence::Optional);
    // Optional excuses an absent attribute, not one whose text cannot be read.
    EXPECT_EQ(codeOf([&] { project.attributeInt32("name", SvDx::Presence::Optional); }), SvDx::DxError::ValueMalformed);
    EXPECT_EQ(codeOf([&] { project.setAttributeCode("option", QueryOption{40000}); }), SvDx::DxError::ValueMalformed)
        << "a file must not hold what it cannot give back";
    EXPECT_THAT(project.describe(), testing::Not(testing::HasSubstr("option")));
    EXPECT_EQ(SvDx::exchangeErrorText(SvDx::DxError{14}), "");
}

}  // namespace

}  // namespace qorv::test
