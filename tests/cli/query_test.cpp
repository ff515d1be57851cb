/*
 * Checks that queries give the same result wherever they are taken: built in one project, exported
 * to a .qml file, and imported into others that may be empty or already hold clashing queries or
 * definitions. The property definitions a query relies on travel in the same file, so imports are
 * judged by both the queries and the definitions they leave. Damaged or cancelled imports must
 * change nothing, while a single refused definition costs only itself. The remaining tests cover
 * surface output, the wording of mistakes and definitions moved as XML.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "base/files.h"
#include "base/text.h"
#include "support/program.h"

namespace qorv::test {
namespace {

using testing::HasSubstr;

// Each test starts with "site", holding points, the Owner property and the query High, and with
// "other", which is empty. High.qml lies in the folder above both.
class QueryCommands : public ProgramTest {
protected:
    QueryCommands() {
        ok("project create site --units us-foot");
        ok("project create other --units us-foot");
        // High reads as (Elevation and Description) or Owner. Point 1 passes with 100.1, the
        // inclusive limit, and "TREE OAK"; point 2 fails at 100; point 3 has no elevation and
        // passes through Owner alone. Matching ignores case, and the apostrophe and percent sign
        // must survive script, project and file.
        ok("-C site run -", std::string(kPoints) + R"(
            property define point Owner --type text
            property set point 3 Owner "O'NEIL 50%"
            query create High
            query where High points Elevation >= 100.1
            query where High points Description begins tree
            query where High points Owner contains "l 50%" --or
            query export High High.qml)");
    }

    // Shared so that another project can be given the same points. There is no newline at the end,
    // so a caller adding commands has to begin them with one.
    static constexpr std::string_view kPoints = R"(
        point add 1 10 20 100.1 --description "TREE OAK"
        point add 2 30 40 100 --description TREE
        point add 3 50 60 --description IP)";
};

TEST_F(QueryCommands, AQuerySelectsTheSameInAnotherProject) {
    const std::string selected = ok("-C site query run High --csv");
    // The pattern must match the whole output, so it allows the header, then points 1 and 3 in
    // that order, and nothing else.
    EXPECT_THAT(selected, testing::MatchesRegex("number,[^\n]*\n1,[^\n]*\n3,[^\n]*\n"));

    EXPECT_THAT(ok("-C other query import High.qml"), HasSubstr("1 query (High) and 1 property definition"));
    // This has to follow the import, which is what defines Owner in this project.
    ok("-C other run -", std::string(kPoints) + "\nproperty set point 3 Owner \"O'NEIL 50%\"");
    EXPECT_EQ(ok("-C other query run High --csv"), selected);
    // Query names are found whatever their case, unlike property names.
    EXPECT_THAT(ok("-C other query show high"), HasSubstr("or Owner contains \"l 50%\""));

    EXPECT_THAT(ok("-C other query import High.qml --on-conflict skip"),
                HasSubstr("Imported 0 queries and 1 property definition (1 unchanged) from High.qml; 1 query skipped"));
    ok("project create fourth");
    // A definition that differs only in its description is kept as the project has it, since
    // --update-properties is not given, and the summary says so.
    ok("-C fourth property define point Owner --type text --description Theirs");
    EXPECT_THAT(ok("-C fourth query import High.qml"),
                HasSubstr("1 query (High) and 1 property definition (1 not updated)"));
}

TEST_F(QueryCommands, ABadFileOrACancelledImportChangesNothing) {
    const std::string good = *readFile(folder / "High.qml");
    folder.write("cut.qml", good.substr(0, good.size() - 40));
    folder.write("foreign.qml", "<html/>");
    folder.write("entities.qml", "<!DOCTYPE a [<!ENTITY x \"xx\">]><Survey_Data_Package>&x;</Survey_Data_Package>");
    EXPECT_THAT(fails("-C other query import cut.qml"), HasSubstr("damaged"));
    EXPECT_THAT(fails("-C other query import foreign.qml"), HasSubstr("no survey data package"));
    EXPECT_THAT(fails("-C other query import entities.qml"), HasSubstr("document type"));
    std::string names;
    // 20,000 attributes with different names, placed inside the query's own start tag, go past the
    // limit of 10,000 while the file stays well-formed.
    for (int name = 0; name < 20'000; ++name) names += fmt::format(" a{}=''", name);
    const auto query = good.find("<point-query") + std::string_view("<point-query").size();
    folder.write("names.qml", good.substr(0, query) + names + good.substr(query));
    const test::ProgramResult refused = velmora("-C other query import names.qml");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("it uses more than 10000 different names of elements and attributes"));

    ok("-C other query create High");
    EXPECT_THAT(fails("-C other query import High.qml --on-conflict cancel"), HasSubstr("already"));
    EXPECT_EQ(ok("-C other query list --csv"), "name,description\nHigh,\n");
    // The list of queries alone would not show a half-done import: the definitions in the file
    // must not have arrived either.
    EXPECT_THAT(ok("-C other property list point"), testing::Not(HasSubstr("Owner")));
}

TEST_F(QueryCommands, AFileKeepsWhatTheProjectTakesPastARefusedDefinitionUnlessCancelled) {
    // Deep uses both Depth and Owner, so the export carries two definitions: one that will clash
    // in "other" and one that is new there.
    ok("-C site run -", R"(
        property define point Depth --type length
        query create Deep
        query where Deep points Depth > 1
        query where Deep points Owner = Smith
        query export Deep Deep.qml)");
    ok("-C other property define point Depth --type integer");

    // The definition that would change a type is left out with a warning; the query and the other definition stay.
    const ProgramResult result = velmora("-C other query import Deep.qml --update-properties");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out,
                HasSubstr("Imported 1 query (Deep) and 2 property definitions (1 added, 1 refused) from Deep.qml"));
    EXPECT_THAT(result.err, HasSubstr("warning: Point property Depth"));
    EXPECT_EQ(ok("-C other query list --csv"), "name,description\nDeep,\n");
    EXPECT_THAT(ok("-C other property list point --csv"),
                testing::AllOf(HasSubstr("point,Depth,integer"), HasSubstr("point,Owner,text")));

    // A cancelled import changes nothing, the refusal before it notwithstanding.
    ok("project create third --units us-foot");
    // Gives the project both conflicts at once: Depth, which is merely refused, and an existing
    // Deep, which cancels the import. Owner would be added if the cancel did not undo everything.
    ok("-C third run -", "property define point Depth --type integer\nquery create Deep");
    EXPECT_THAT(fails("-C third query import Deep.qml --update-properties --on-conflict cancel"),
                HasSubstr("nothing was changed"));
    EXPECT_THAT(ok("-C third property list point"), testing::Not(HasSubstr("Owner")));
}

// What a stored query may not hold, a file's may not either; and a definition of no kind of record costs the file only
// that definition, as one of an unknown type does.
TEST_F(QueryCommands, AFileIsHeldToWhatAStoredQueryIs) {
    const std::string good = *readFile(folder / "High.qml");
    const std::string owner = "Feature=\"4\" Required=\"false\" Source=\"4\" Value_Type=\"18\"";
    // Without this text in the file the replacements below would change nothing, so the test stops
    // here instead of importing an unaltered file.
    ASSERT_THAT(good, HasSubstr(owner));
    // The change is made within Owner's own attributes and then put into the file, so the same
    // attribute elsewhere stays untouched. The imported query is named after its file, hence
    // "kind", and is deleted at the end to free the name for the next call.
    const auto importsAllButOwner = [&](std::string_view from, std::string_view to, std::string_view told) {
        SCOPED_TRACE(to);
        folder.write("kind.qml", replaceAll(good, owner, replaceAll(owner, from, to)));
        const ProgramResult result = velmora("-C other query import kind.qml");
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_THAT(result.out, HasSubstr("Imported 1 query (kind) and 1 property definition (1 refused)"));
        EXPECT_THAT(result.err, HasSubstr(told));
        ok("-C other query delete kind");
    };
    importsAllButOwner("Feature=\"4\"", "Feature=\"77\"", "[Feature='77']");
    EXPECT_THAT(ok("-C other property list point"), testing::Not(HasSubstr("Owner")));

    for (const std::string_view option : {"9", "3", "-1"}) {
        SCOPED_TRACE(option);
        folder.write("odd.qml",
                     replaceAll(good, "point-query option=\"2\"", fmt::format("point-query option=\"{}\"", option)));
        // The import accepts an option it does not know. Showing the query warns that it does not
        // run, and running it fails with the option named. These imports also bring in Owner,
        // which the last part of the test relies on.
        ok("-C other query import odd.qml");
        EXPECT_THAT(velmora("-C other query show odd").err, HasSubstr("does not run"));
        EXPECT_THAT(fails("-C other query run odd"), HasSubstr(fmt::format("the option '{}'", option)));
        ok("-C other query delete odd");
    }

    // Owner is the project's now: a type that no property has is refused as well.
    importsAllButOwner("Value_Type=\"18\"", "Value_Type=\"99999\"", "[Value_Type='99999']");
    EXPECT_THAT(ok("-C other property list point --csv"), HasSubstr("point,Owner,text"));
}

TEST_F(QueryCommands, ASurfaceGetsPointsAndBreaklinesInTheDrawingsUnit) {
    // KERB and WALL join the same two points in opposite order, and the query takes KERB only, so
    // a second breakline would mean that the condition on figures was ignored.
    ok("-C site run -", "figure add KERB 1 2\nfigure add WALL 2 1\nquery where High figures Name = KERB");
    // Rows with an empty breakline are the selected points, 1 and 3. Point 2 fails the conditions
    // on points but still appears as a vertex of breakline 1, and a missing elevation stays empty
    // instead of becoming 0.
    EXPECT_EQ(ok("-C site query surface High --csv"),
              "breakline,northing,easting,elevation\n,10.0000,20.0000,100.1000\n,50.0000,60.0000,\n"
              "1,10.0000,20.0000,100.1000\n1,30.0000,40.0000,100.0000\n");
    // Asking for a surface only reads: it must not create the project's drawing as a side effect.
    EXPECT_FALSE(fileExists(folder / "site/Survey.drawing"));
}

TEST_F(QueryCommands, MistakesAreExplained) {
    EXPECT_THAT(fails("-C site query create high"), HasSubstr("already"));
    EXPECT_THAT(fails("-C site query create a:b", 2), HasSubstr("none of"));
    EXPECT_THAT(fails("-C site query where High points Colour = red"), HasSubstr("query properties points"));
    EXPECT_THAT(fails("-C site query where High points Elevation contains 1", 2), HasSubstr("does not apply"));
    // A property may have a colon in its name, but a query condition cannot use it, so the refusal
    // comes from the query and not from the definition.
    ok("-C site property define point Pipe:Size --type text");
    EXPECT_THAT(fails("-C site query where High points Pipe:Size = 1"), HasSubstr("colons"));
}

TEST_F(QueryCommands, PropertyDefinitionsTravelAsXml) {
    ok("-C site property export office.xml");
    ok("-C other property import office.xml");
    EXPECT_THAT(ok("-C other property list point --csv"), HasSubstr("point,Owner,text"));
}

}  // namespace

}  // namespace qorv::test
