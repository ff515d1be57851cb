/*
 * Runs the velmora program on codes in CSV point files and checks the figures that linework makes
 * from them, the warnings it gives and what a failure leaves behind. A test makes a project,
 * imports its points with --linework or runs linework on them later, and reads the result back
 * from the program's listings. EditedCatalogue changes a catalogue file for one case and restores
 * it, so the cases do not affect one another. Triggers planted in Survey.sqlite make the saving of
 * a figure fail at a chosen step.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/environment.h"
#include "base/files.h"
#include "base/scope.h"
#include "base/text.h"
#include "storage/connection.h"
#include "support/paths.h"
#include "support/program.h"

namespace qorv {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class LineworkCommand : public test::ProgramTest {
protected:
    // The listing begins with a header line, hence the 1U + in the counts of its lines.
    std::string figures() { return ok("-C site figure list --csv"); }
};

/// A catalogue file of the user's that holds `to` in place of `from` while this lives, and its own text again after.
class EditedCatalogue : Pinned {
public:
    EditedCatalogue(Path file, std::string_view from, std::string_view to)
        : file_(std::move(file)), text_(readFile(file_).value_or("")) {
        // If `from` were not in the file, the replacement would change nothing and the case would
        // test the file as it was. EXPECT is used because the ASSERT macros of googletest return
        // from the function, which a constructor does not allow them.
        EXPECT_THAT(text_, HasSubstr(std::string(from))) << file_;
        EXPECT_TRUE(replaceFile(file_, replaceAll(text_, from, to)));
    }
    // This runs however the scope is left, so the next case finds the file's own text even after a
    // failed expectation or an exception.
    ~EditedCatalogue() { EXPECT_TRUE(replaceFile(file_, text_)); }

private:
    // Must stay declared before text_: members are initialized in the order of their declaration,
    // and text_ is read from this path.
    Path file_;
    std::string text_;
};

TEST_F(LineworkCommand, ASecondRunReplacesOnlyWhatTheFirstMade) {
    ok("project create site --units meter");
    EXPECT_THAT(ok("-C site import --linework " + test::sourcePath("examples/street/street.csv").string()),
                HasSubstr("Made 47 figures from 124 points\n"));
    folder.write("fence.csv", "1,0,0,0,FENCE B\n2,0,9,0,FENCE E\n");
    // The offset is added to the point numbers: 1 and 2 of the file become 5001 and 5002.
    ok("-C site import fence.csv --offset 5000 --linework");
    EXPECT_EQ(splitLines(figures()).size(), 1U + 48);

    const std::string events = ok("-C site event list --csv");
    // The last row is the import made just before, and its first field is the Id that --event
    // takes. The view points into `events`, which therefore has to be a variable that outlives it.
    const std::string_view fence = splitLines(events).back();
    EXPECT_EQ(ok("-C site linework --event " + std::string(fence.substr(0, fence.find(',')))),
              "Made 1 figure from 2 points, in place of 1 earlier figure\n");
    // Without --event the run takes in both imports: 47 + 1 figures from 124 + 2 points.
    EXPECT_EQ(ok("-C site linework"), "Made 48 figures from 126 points, in place of 48 earlier figures\n");
    EXPECT_EQ(splitLines(figures()).size(), 1U + 48);
    // After two more runs the street import still counts 124 points and 47 figures of its own.
    EXPECT_THAT(ok("-C site event list --csv"), HasSubstr(",124,47,"));

    // An unknown code set is refused before the figures are touched, as the count below shows.
    EXPECT_THAT(fails("-C site linework --code-set Missing"), HasSubstr("Missing"));
    EXPECT_EQ(splitLines(figures()).size(), 1U + 48);
}

// A code set with a value that its option refuses, or a prefix database that cannot be read, would replace the figures
// with others, or with none: linework refuses, naming the file, record and field, and every figure stays as it was. So
// does every other command that would make a figure without the defaults of its prefix.
TEST_F(LineworkCommand, ACatalogueThatCannotBeReadAsItsOptionsWouldHaveItLeavesTheFiguresAsTheyWere) {
    ok("project create site --units meter");
    ok("prefix add KERB --layer KERBS --breakline");
    ok("-C site import --linework " + test::sourcePath("examples/street/street.csv").string());
    const std::string before = figures();
    // The layer comes from the prefix KERB. If it were missing here, a run without the prefix
    // defaults would make the same figures, and comparing with `before` would prove nothing.
    ASSERT_THAT(before, HasSubstr("KERBS"));
    folder.write("day.csv", "900,0,0,0,KERB9 B\n");

    const Path survey = userDataFolder() / "Survey";
    // Each case replaces `from` by `to` in one catalogue file and gives in `said` the reason that
    // the commands must print. The .f2f_xdef cases damage the code set, the .fdb_xdef cases the
    // prefix database, with values out of range, empty values, missing fields and a forbidden
    // declaration.
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* said;
    } cases[] = {
        {"Sample.f2f_xdef", "<kDelimiter> </kDelimiter>", "<kDelimiter>99999</kDelimiter>",
         "the code set Sample holds \"99999\" in kDelimiter, where it takes one character"},
        {"Sample.f2f_xdef", "<kDelimiter> </kDelimiter>", "<kDelimiter></kDelimiter>",
         "the code set Sample holds \"\" in kDelimiter, where it takes one character"},
        {"Sample.f2f_xdef", "<kEnd>E</kEnd>", "", "the file is damaged: record 1 has no field kEnd"},
        {"Sample.fdb_xdef", "<kLayer>KERBS</kLayer>", "", "record 1 (KERB) has no field kLayer"},
        {"Sample.fdb_xdef", "<kBreakline>1</kBreakline>", "<kBreakline>maybe</kBreakline>",
         "record 1 (KERB): kBreakline holds maybe, which is no word of a switch, yes or no, true or false, on or off, "
         "1 or 0"},
        {"Sample.f2f_xdef", "<kAllowAutoBegin>1</kAllowAutoBegin>", "<kAllowAutoBegin>maybe</kAllowAutoBegin>",
         "the code set Sample holds \"maybe\" in kAllowAutoBegin, where it takes yes or no, true or false, on or off, "
         "1 "
         "or 0"},
        {"Sample.f2f_xdef", "<kStartInCommentMode>0</kStartInCommentMode>",
         "<kStartInCommentMode>2</kStartInCommentMode>",
         "the code set Sample holds \"2\" in kStartInCommentMode, where it takes yes or no"},
        {"Sample.f2f_xdef", "<kUseLwDesignator>0</kUseLwDesignator>", "<kUseLwDesignator></kUseLwDesignator>",
         "the code set Sample holds \"\" in kUseLwDesignator, where it takes yes or no"},
        {"Sample.fdb_xdef", "<tableRoot ", "<!DOCTYPE tableRoot><tableRoot ",
         "line 1: a document type declaration is not allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        const Path file = survey / c.file;
        // Declared inside the loop, so that its destructor restores the file before the next case
        // edits it and before the final run below.
        const EditedCatalogue edited(file, c.from, c.to);
        // Both ways to linework are tried: a new run over kept points, and an import that would
        // make figures at once.
        for (const char* command : {"-C site linework", "-C site import --linework day.csv"})
            EXPECT_THAT(fails(command), AllOf(HasSubstr(c.file), HasSubstr(c.said))) << command;
        if (std::string_view(c.file) == "Sample.f2f_xdef") {
            // Showing the code set reports the same damage on standard error, with the full path
            // of the file.
            EXPECT_THAT(velmora("codeset show").err, HasSubstr(file.string() + ": " + c.said));
        } else {
            // A figure of any making takes the defaults of its prefix.
            for (const char* command : {"-C site figure add KERB9 3 4", "-C site figure offset KERB1 2 KERB9",
                                        "-C site figure continue KERB2 9"})
                EXPECT_THAT(fails(command), HasSubstr(file.string() + ": " + c.said)) << command;
        }
        // The listing is compared as a whole, so a changed layer or an added KERB9 would show as
        // well as a lost figure.
        EXPECT_EQ(figures(), before);
    }
    // With the files restored, linework succeeds again. It counts the 124 points of street.csv
    // alone, so point 900 of the refused imports is not among them.
    EXPECT_THAT(ok("-C site linework"), HasSubstr("Made 47 figures from 124 points, in place of 47 earlier figures"));
    EXPECT_THAT(figures(), HasSubstr(",KERBS,"));
}

// A switch in a catalogue file holds any word that its option takes, and means there what the option means by it.
TEST_F(LineworkCommand, ASwitchInACatalogueTakesTheWordsOfItsOption) {
    ok("project create site --units meter");
    ok("prefix add FENCE");
    ok("equipment add TS");
    // No shot has the code B, so the one figure depends on the auto begin switch. A yes or On that
    // was misread as off would leave linework without a figure in the loop below.
    folder.write("day.csv", "1,1000,1000,0,FENCE\n2,1010,1000,0,FENCE\n3,1020,1005,0,FENCE\n");
    EXPECT_THAT(ok("-C site import day.csv --linework"), HasSubstr("Made 1 figure from 3 points"));

    const Path survey = userDataFolder() / "Survey";
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* command;
        // What the command prints for the switch, which is yes or no whatever the file holds: " On
        // " comes out as yes, NO as no.
        const char* shown;
    } cases[] = {
        {"Sample.f2f_xdef", "<kAllowAutoBegin>1</kAllowAutoBegin>", "<kAllowAutoBegin>yes</kAllowAutoBegin>",
         "codeset show --csv", "Auto begin,yes"},
        {"Sample.f2f_xdef", "<kAllowAutoBegin>1</kAllowAutoBegin>", "<kAllowAutoBegin> On </kAllowAutoBegin>",
         "codeset show --csv", "Auto begin,yes"},
        {"Sample.f2f_xdef", "<kStartInCommentMode>0</kStartInCommentMode>",
         "<kStartInCommentMode>False</kStartInCommentMode>", "codeset show --csv", "Start in comment,no"},
        {"Sample.fdb_xdef", "<kBreakline>0</kBreakline>", "<kBreakline>yes</kBreakline>", "prefix list --csv",
         "FENCE,0,Standard,Survey Site,yes,no"},
        {"Sample.edb_xdef", "<kTiltedPrism>1</kTiltedPrism>", "<kTiltedPrism>NO</kTiltedPrism>",
         "equipment show TS --csv", "Tilted prism,no"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        const EditedCatalogue edited(survey / c.file, c.from, c.to);
        const test::ProgramResult shown = velmora(c.command);
        EXPECT_EQ(shown.exitCode, 0);
        EXPECT_THAT(shown.out, HasSubstr(c.shown));
        // An accepted word gives no warning either, which the exit code alone would not tell.
        EXPECT_EQ(shown.err, "");
        // Linework reads the edited catalogue too, so a word that the listing takes but linework
        // refuses would be found here. Each run replaces the figure of the run before.
        const test::ProgramResult linework = velmora("-C site linework");
        EXPECT_EQ(linework.exitCode, 0);
        EXPECT_THAT(linework.out, HasSubstr("Made 1 figure from 3 points, in place of 1 earlier figure"));
        EXPECT_EQ(linework.err, "");
        EXPECT_THAT(figures(), HasSubstr("\nFENCE,"));
    }
}

TEST_F(LineworkCommand, CodesAreReadAsTheyWereMeantInTheFieldAndWrongOnesAreNamed) {
    ok("project create site --units foot");
    // A connection from the first shot has no shot before it, and no figure of its own to name.
    folder.write("day.csv", "999,-5,0,0,CP\n1,0,0,0,SHED B RT 5\n2,10,0,0,SHED RE4\n3,50,0,0,WALL B RP1 RP77 E\n");
    const test::ProgramResult result = velmora("-C site import day.csv --offset 1000 --linework");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.out, HasSubstr("Made 2 figures from 4 points; 3 warnings"));
    EXPECT_THAT(result.err, AllOf(HasSubstr("point 1001, figure SHED, code RT: "),
                                  HasSubstr("point 1999, code CP: the code cannot be used here"),
                                  HasSubstr("point 1003, figure WALL, code RP: the point was not found")));
    // SHED is closed by RE4 into a rectangle of 10 by 4, 28 around. WALL runs from 50,0 to the
    // recalled point at 0,0, which is 50 long.
    EXPECT_THAT(figures(), AllOf(HasSubstr("28.00"), HasSubstr("50.00")));
}

// A code that cannot be used is named with its figure and point, and the figure and the import stand without it.
TEST_F(LineworkCommand, ACodeThatCannotBeUsedCostsOnlyItself) {
    ok("project create site --units meter");
    // S, W, TREE and its offset TREE.1 are the four figures made. Z has a single shot, so each of
    // its codes HO, STOP and E is named; with EXT on W, VO on FOO and RE on S that comes to six
    // warnings.
    folder.write("day.csv",
                 "1,0,0,0,S B RE4\n2,0,10,0,S\n3,5,10,0,S\n"
                 "11,0,0,0,W B\n12,0,5,0,W\n13,0,10,0,W EXT1e12 E\n"
                 "21,50,50,0,TREE CI3 HO1\n31,80,80,0,Z B HO1 STOP E\n41,90,90,0,FOO VO2\n");
    const test::ProgramResult result = velmora("-C site import day.csv --linework");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Imported 9 points from day.csv\nMade 4 figures from 9 points; 6 warnings\n");
    // S, never ended, is finished by the end of the run.
    EXPECT_EQ(result.err,
              "warning: point 13, figure W, code EXT: the code cannot be used here, or its value is wrong\n"
              "warning: point 31, figure Z, code HO: a figure needs at least two points\n"
              "warning: point 31, figure Z, code STOP: a figure needs at least two points\n"
              "warning: point 31, figure Z, code E: a figure needs at least two points\n"
              "warning: point 41, figure FOO, code VO: the code names no figure that is open\n"
              "warning: point 1, figure S, code RE: the code cannot be used here, or its value is wrong\n");
    EXPECT_THAT(figures(), AllOf(HasSubstr("\nS,"), HasSubstr("\nW,"), HasSubstr("\nTREE,"), HasSubstr("\nTREE.1,")));
}

// Each code on a figure of one shot that comes to nothing is named with what is true of it: a circle of one shot has no
// legs to curve, stop or close; a figure of one shot is not drawn, beside a circle of its name or alone.
TEST_F(LineworkCommand, ACodeOnAFigureOfOneShotIsNamedWithATrueReason) {
    ok("project create site --units meter");
    const std::string beside =
        "only the circle of that name is drawn at this shot; the figure of the one shot beside "
        "it, which holds the code, needs at least two points";
    const std::string noUse = "a circle of one shot has no use for the code";
    const std::string tooFew = "a figure needs at least two points";
    const std::string refused = "the code cannot be used here, or its value is wrong";
    // One shot for each case: its codes, the code and reason of each warning expected, and the
    // names of the figures made, parted by spaces. An empty code stands for a warning about the
    // figure itself, as for SIGN.
    const struct {
        const char* codes;
        std::vector<std::pair<const char*, std::string>> said;
        const char* figures;
    } cases[] = {
        // Without a shot before it, neither a recall nor a connection has a point to reach.
        {"Z B HO1 VO1 CB RT 5 RE4 EXT1 STOP CV CI2 RP CP C E",
         {{"HO", beside},
          {"VO", beside},
          {"CB", beside},
          {"STOP", beside},
          {"CV", beside},
          {"C", beside},
          {"E", beside},
          {"RT", refused},
          {"RE", refused},
          {"EXT", refused},
          {"RP", refused},
          {"CP", refused}},
         "Z"},
        {"TREE CI3 HO1", {}, "TREE TREE.1"},
        {"BUSH CI2 VO1 CB STOP C", {{"CB", noUse}, {"STOP", noUse}, {"C", noUse}}, "BUSH BUSH.1"},
        {"POST B CI1", {}, "POST"},
        {"WALL B HO1 E", {{"HO", tooFew}, {"E", tooFew}}, ""},
        {"SIGN B", {{"", tooFew}}, ""},
    };
    std::string file;
    std::vector<std::string> expected;
    // This local hides the fixture's figures() for the rest of the test, so the listing below is
    // fetched with ok.
    std::string figures;
    int point = 1;
    for (const auto& c : cases) {
        // Case n becomes point n at 10n,10n, so a warning's point number tells its case, and no
        // two shots share a place.
        file += fmt::format("{},{},{},0,{}\n", point, point * 10, point * 10, c.codes);
        // The first word of the codes is the figure's name, which the warnings repeat.
        const std::string name(split(c.codes, ' ').front());
        for (const auto& [code, why] : c.said) {
            expected.push_back(*code ? fmt::format("warning: point {}, figure {}, code {}: {}", point, name, code, why)
                                     : fmt::format("warning: point {}, figure {}: {}", point, name, why));
        }
        // A case without figures may yield an empty name here; it is skipped so that the joined
        // list gets no empty entry.
        for (const std::string_view figure : split(c.figures, ' '))
            if (!figure.empty()) figures += fmt::format("{}{}", figures.empty() ? "" : ",", figure);
        ++point;
    }
    folder.write("one.csv", file);
    // No more than twenty, which are all shown.
    const test::ProgramResult result = velmora("-C site import one.csv --linework");
    EXPECT_EQ(result.exitCode, 0);
    std::vector<std::string> said;
    for (const std::string_view line : splitLines(result.err)) said.emplace_back(line);
    // Both lists are sorted because the order of the warnings does not matter here. Comparing them
    // whole still finds a warning that is missing, added or given twice.
    std::ranges::sort(said);
    std::ranges::sort(expected);
    EXPECT_EQ(said, expected);
    const std::string list = ok("-C site figure list --csv");
    std::vector<std::string_view> madeNames;
    for (const std::string_view line : splitLines(list)) madeNames.push_back(split(line, ',').front());
    // Drops the name column's heading, which is the first line of the listing.
    madeNames.erase(madeNames.begin());
    std::vector<std::string_view> wantedNames = split(figures, ',');
    std::ranges::sort(madeNames);
    std::ranges::sort(wantedNames);
    EXPECT_EQ(madeNames, wantedNames);
}

// Points as far apart as the coordinates that a project keeps are joined by legs as long as any of its lengths.
TEST_F(LineworkCommand, ALegBetweenKeptCoordinatesIsKept) {
    ok("project create site --units meter");
    // The leg from point 2 to point 3 goes from 1e12 to -1e12 and is 2e12 long, twice the largest
    // coordinate; the next one, to 1e12,-1e12, is about 2.24e12.
    folder.write("far.csv", "1,0,0,0,F B\n2,1e12,0,0,F\n3,-1e12,0,0,F\n4,1e12,-1e12,0,F E\n");
    EXPECT_EQ(ok("-C site import far.csv --linework"), "Imported 4 points from far.csv\nMade 1 figure from 4 points\n");
    EXPECT_THAT(ok("-C site figure show F"), HasSubstr("2000000000000.000"));
    // A figure added by hand is held to the same rule: its leg from -1e12,1e12 to point 4 is about
    // 2.83e12 long.
    ok("-C site figure add FA 1 ne=-1e12,1e12 4");
    EXPECT_THAT(ok("-C site figure list --csv"), HasSubstr("\nFA,"));
    EXPECT_THAT(ok("-C site drawing insert"), HasSubstr("2 figures"));
}

// However the survey database refuses a figure, the points of the file that linework ran on stay.
TEST_F(LineworkCommand, AFigureThatCannotBeKeptNeverCostsTheImportItsPoints) {
    ok("project create site --units meter");
    // The connection is a temporary that closes at the end of the statement, before the program
    // opens the database. The trigger then refuses each new row of Figure, while points are saved
    // as usual.
    SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript("CREATE TRIGGER NoFigures BEFORE INSERT ON Figure BEGIN SELECT RAISE(ABORT, 'no figures'); END");
    folder.write("day.csv", "1,0,0,0,F B\n2,10,0,0,F E\n");
    // The command fails, but its message has to say that the points stay and give the command that
    // runs the linework again.
    EXPECT_THAT(
        fails("-C site import day.csv --linework"),
        AllOf(HasSubstr("warning: cannot save the figure F: "),
              HasSubstr("velmora: 1 figure of day.csv could not be saved, so its linework made none; the 2 "
                        "points of its import stay, and 'velmora -C site linework --event 1' runs it again\n")));
    EXPECT_EQ(splitLines(ok("-C site point list --csv")).size(), 3U);
    // The import is on record with its 2 points and 0 figures, which is what lets --event 1 find
    // it later.
    EXPECT_THAT(ok("-C site event list --csv"), HasSubstr(",day.csv,2,0,"));
}

// A later line of a script that replaces the figures of an earlier one changes again all that the earlier line changed:
// a figure that it cannot save, once its row and first nodes are written, costs it only that figure, and the line that
// fails costs the script only its own work.
TEST_F(LineworkCommand, AFigureThatALaterLineOfAScriptCannotSaveCostsOnlyItself) {
    ok("project create site --units meter");
    std::string day;
    for (int figure = 0; figure < 1000; ++figure)
        for (int shot = 0; shot < 5; ++shot) {
            // Shot 0 begins the figure and shot 4 ends it. Numbers run on without a gap: figure
            // 999, shot 4 is 999 * 5 + 4 + 1 = 5000.
            const char* code = shot == 0 ? " B" : shot == 4 ? " E" : "";
            day += fmt::format("{},{},{},0,F{}{}\n", figure * 5 + shot + 1, figure * 10, shot * 3, figure, code);
        }
    folder.write("day.csv", day);
    folder.write("late.csv", "9001,0,-10,0,LATE B\n9002,5,-10,0,LATE\n9003,9,-10,0,LATE E\n");
    // Both files are imported without linework, so the script below makes the first figures.
    ok("-C site import day.csv");
    ok("-C site import late.csv");
    const std::string events = ok("-C site event list --csv");
    // Row 0 is the header, so row 1 is the import of day.csv. The view needs `events` to stay
    // alive.
    const std::string_view day1 = splitLines(events).at(1);
    // The trigger waits for node 2 of LATE, so by then the figure's row and its earlier node are
    // written and have to be undone.
    SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript(
            "CREATE TRIGGER NoLate BEFORE INSERT ON FigureNode WHEN NEW.NodeNumber=2 AND "
            "(SELECT Name FROM Figure WHERE Id=NEW.FigureId)='LATE' BEGIN SELECT RAISE(ABORT, 'no late figures'); END");

    const test::ProgramResult result = velmora(
        "-C site run -",
        fmt::format("linework --event {}\nfigure list --csv\nlinework\nlinework\n", day1.substr(0, day1.find(','))));
    EXPECT_EQ(result.exitCode, 1);
    const std::string made = "Made 1,000 figures from 5,000 points\n";
    // An ASSERT, because the substr below would throw if the output were shorter than this text.
    ASSERT_THAT(result.out, testing::StartsWith(made));
    const std::string afterFirstLine = result.out.substr(made.size());
    EXPECT_EQ(splitLines(afterFirstLine).size(), 1U + 1000);
    EXPECT_EQ(splitLines(result.err).size(), 2U) << result.err;
    EXPECT_THAT(result.err, AllOf(HasSubstr("warning: cannot save the figure LATE: "),
                                  HasSubstr("line 3: 1 figure could not be saved, so nothing was changed")));
    EXPECT_EQ(figures(), afterFirstLine);
    EXPECT_EQ(SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadOnly)
                  .prepare("PRAGMA integrity_check")
                  .queryValue<std::string>(),
              "ok");
}

TEST_F(LineworkCommand, AnOffsetWithItsDistanceApartIsOneOfZeroFollowedByAFigureName) {
    ok("project create site --units meter");
    // Set apart from its distance, HO offsets by zero and 2.5 becomes the name of a figure, which
    // is why the last shot ends both KERB and 2.5. Written as HO2.5 it would be one code.
    folder.write("day.csv", "1,0,0,0,KERB B HO 2.5 B\n2,10,0,0,KERB 2.5\n3,10,10,0,KERB E 2.5 E\n");
    ok("-C site import day.csv --linework");
    EXPECT_THAT(figures(), AllOf(HasSubstr("\n2.5,"), HasSubstr("\nKERB,"), HasSubstr("\nKERB.1,")));
    // On top of the figure that it belongs to.
    EXPECT_THAT(ok("-C site figure show KERB.1"),
                testing::ContainsRegex(
                    "\n +1 +0\\.0000 +0\\.0000 .*\n +2 +10\\.0000 +0\\.0000 .*\n +3 +10\\.0000 +10\\.0000 "));
}

TEST_F(LineworkCommand, CornersThatWereTapedAreGradedBetweenTheShots) {
    ok("project create site --units meter");
    // The two shots run north, RT 10 10 turns right twice to 10,10 and 0,10, and C closes. From
    // the second shot back to the first the way is three legs of 10, over which the elevation
    // falls from 12 to 10: 11.333 at the first corner, 10.667 at the second.
    folder.write("day.csv", "1,0,0,10,HOUSE B\n2,10,0,12,HOUSE RT 10 10 C\n");
    ok("-C site import day.csv --linework");
    EXPECT_THAT(ok("-C site figure show HOUSE"),
                testing::ContainsRegex("10.0000 +10.0000 +11.333 .*\n.* 0.0000 +10.0000 +10.667 "));
}

TEST_F(LineworkCommand, TheProjectChoosesTheCurveFit) {
    ok("project create site --units meter");
    folder.write("day.csv", "1,0,0,0,K B CB\n2,3,10,0,K\n3,9,15,0,K\n4,20,16,0,K CE E\n");
    ok("-C site import day.csv --linework");
    // The property has to be defined before the set below can give it a value.
    ok("-C site property define project Project.LineworkMPCurveFitMethod --type integer");
    // Sets the method, runs linework again so that K is made with it, and returns the number of
    // lines in its listing. A fit that takes more segments gives more lines.
    const auto linesWith = [&](const std::string& method) {
        ok("-C site property set project Project.LineworkMPCurveFitMethod " + method);
        ok("-C site linework");
        return splitLines(ok("-C site figure show K")).size();
    };
    const std::size_t twoArcs = linesWith("0");
    // Method 1 gives a longer listing than 0, and method 3 one as long as 0.
    EXPECT_GT(linesWith("1"), twoArcs);
    EXPECT_EQ(linesWith("3"), twoArcs);
}

TEST_F(LineworkCommand, FiguresMoveWithATranslationAsIfTheyWereMadeThere) {
    ok("project create site --units foot");
    folder.write("day.csv", "1,100,200,10,A B\n2,110,200,10,A RE5\n");
    ok("-C site import day.csv --linework");
    ok("-C site project translate --base 100,200 --by 1000,2000,-1 --rotate 90");
    // Point 2 lies 10 north of the base. Turned by 90 it lies 10 east; the base moves to
    // 1100,2200, so the point comes to 1100,2210, and its elevation falls from 10 to 9.
    EXPECT_THAT(ok("-C site point list --csv"), testing::ContainsRegex("2,1100.0+,2210.0+,9.0+,"));

    // Takes the listing from its first blank line on, so that what stands above the vertices is
    // not compared.
    const auto vertices = [&] {
        const std::string shown = ok("-C site figure show A");
        return shown.substr(shown.find("\n\n"));
    };
    const std::string moved = vertices();
    ok("-C site linework");
    // Linework on the moved points must give the vertices that the translation gave the figure,
    // including the corners that RE5 made without a shot.
    EXPECT_EQ(vertices(), moved);
    EXPECT_THAT(fails("-C site project translate --base 0,0", 2), HasSubstr("nothing would move"));
}

}  // namespace
}  // namespace qorv
