/*
 * Plants control characters in files, arguments and database rows, then checks how the program
 * prints them. Some texts are typed through a shell, some are imported from files, and some are
 * stored by SQL on a direct connection, without going through the program. Messages and terminal
 * output must carry an escaped spelling, such as \x1B for ESC, while results sent to a pipe or
 * written as CSV must keep the stored bytes. The fixture's project has to exist before a test
 * opens its database.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "storage/connection.h"
#include "support/program.h"
#include "support/terminal.h"

// What a message quotes of a file, a stored record or a name that the user gave reaches the terminal as text: an
// escape sequence in it is shown, not obeyed.

namespace qorv::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class Quoting : public ProgramTest {
protected:
    // The SQL in the tests opens site/Survey.sqlite directly, so the project must be on the disk
    // before a test body runs.
    Quoting() { ok("project create site --units meter"); }
};

/// Names with the escape sequence that turns a terminal's text red, as the shell makes them.
constexpr std::string_view kRed = "\"$(printf 'a\\033[31mb')\"";
// This name differs from kRed so that the file exported under it does not meet the project folder
// created under kRed.
constexpr std::string_view kRedFile = "\"$(printf 'c\\033[31md')\"";

// The cases run in order in one folder. The import of kRedFile expects that no such file exists,
// so it must stand before the export that creates it.
TEST_F(Quoting, AnEscapeSequenceInWhatAMessageQuotesIsShownAsText) {
    folder.write("field.csv", "1,1x\x1b[31mRED,20,30,D\n");
    folder.write("choice.SDB_SET", "SvAngleType\t\x1b[31mb\n");
    folder.write("text.SDB_SET", "SvBatchFileName\ta\x1b[31mb\n");
    // This first creation makes the later "project create" case fail, because the folder then
    // already holds a project.
    ok("project create " + std::string(kRed));
    const struct {
        std::string source, command, shown;
    } cases[] = {
        {"a field of a point file", "-C site import field.csv", "the northing \"1x\\x1B[31mRED\" is not a number"},
        {"a choice in a settings file", "-C site settings import choice.SDB_SET",
         "AngleType has no choice named '\\x1B[31mb'"},
        {"a text in a settings file", "-C site settings import text.SDB_SET",
         "BatchFileName cannot hold a line break, a tab or another control character: 'a\\x1B[31mb'"},
        {"a file name that the user gave", "-C site import " + std::string(kRedFile), "there is no file c\\x1B[31md"},
        {"a file name in a line that says what was done", "-C site settings export " + std::string(kRedFile),
         "Exported the project settings to c\\x1B[31md"},
        {"the name of a project folder", "project create " + std::string(kRed), "already a project in a\\x1B[31mb"},
        {"a typed value that is refused", "-C site settings set AnglePrecision " + std::string(kRed),
         "not \"a\\x1B[31mb\""},
        // U+009B is the one-character form of ESC [.
        {"a file name with a control character of the second set", "-C site import \"$(printf 'x\\302\\2332Jy.csv')\"",
         "there is no file x\\xC2\\x9B2Jy.csv"},
    };
    for (const auto& c : cases) {
        const ProgramResult result = velmora(c.command);
        // Some cases are refusals and others succeed with a warning or a report, so the text may
        // come on either stream. Both are joined, and the exit code is left unchecked.
        const std::string said = result.out + result.err;
        EXPECT_THAT(said, HasSubstr(c.shown)) << c.source;
        EXPECT_THAT(said, Not(HasSubstr("\x1b"))) << c.source;
        // The bytes C2 9B are the UTF-8 form of U+009B, which the last case types in octal as
        // \302\233. A search for ESC alone would not notice them.
        EXPECT_THAT(said, Not(HasSubstr("\xc2\x9b"))) << c.source;
    }
}

// The description of point 101 also fixes the column width. As shown, a\x1B[31mbcde takes 13
// characters, against 10 as stored and 11 for the heading Description. The 15 columns before Name
// in the expected heading therefore fit the shown form and a gap of two, not the stored form.
TEST_F(Quoting, StoredTextReachesATerminalAsTextAndAPipeOrCsvAsStored) {
    folder.write("kerb.csv", "101,1000,1000,10,KERB1 B\n102,1010,1000,10,KERB1\n103,1020,1005,10,KERB1 E\n");
    folder.write("script", R"(import kerb.csv --linework
        network create Main
        control add --network Main 1 1000 2000 100
        control add --network Main 2 1100 2000
        setup add --network Main 1 --backsight 2 --height 1.5
        traverse add --network Main T --backsight 2 --start 1 --stations 1 --foresight 2)");
    ok("-C site run script");
    // As another writer may leave them: each text turns a terminal's text red.
    SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite).executeScript(R"(
        UPDATE Point SET Description = 'a' || char(27) || '[31mbcde' WHERE Number = 101;
        UPDATE Figure SET Layer = 'a' || char(27) || '[31mb';
        UPDATE ImportEvent SET FilePath = 'a' || char(27) || '[31mb';
        UPDATE Network SET Description = 'a' || char(27) || '[31mb';
        UPDATE Traverse SET Description = 'a' || char(27) || '[31mb';
        UPDATE Setup SET EquipmentName = 'a' || char(27) || '[31mb';
        UPDATE NamedValue SET Value = 'a' || char(27) || '[31mb' WHERE Name = 'BatchFileName';)");
    // Together these commands read back the seven columns changed above. The point's description
    // is read twice, by the list and by the single record.
    for (const char* command : {"point list", "point show 101", "figure show KERB1", "event list", "network list",
                                "traverse list --network Main", "setup list --network Main", "settings list"}) {
        const ProgramResult onTerminal = velmoraOnTerminal(std::string("-C site ") + command);
        EXPECT_EQ(onTerminal.exitCode, 0) << command << '\n' << onTerminal.err;
        EXPECT_THAT(onTerminal.out, HasSubstr("a\\x1B[31mb")) << command;
        EXPECT_THAT(onTerminal.out, Not(HasSubstr("\x1b"))) << command;
        // The same command is run again without a terminal, where the ESC byte must come through
        // unchanged for whatever program reads the pipe.
        EXPECT_THAT(ok(std::string("-C site ") + command), HasSubstr("a\x1b[31mb")) << command;
    }
    // The columns of a table are as wide as the texts that a terminal shows.
    EXPECT_THAT(velmoraOnTerminal("-C site point list").out, HasSubstr("Description    Name\n"));
    // CSV keeps the stored bytes even on a terminal, so the format asked for outweighs where the
    // output goes.
    EXPECT_THAT(velmoraOnTerminal("-C site point list --csv").out, HasSubstr(",a\x1b[31mbcde,"));
}

/// All that the program showed on a terminal for `command`, standard error too.
std::string onScreen(const TempFolder& folder, const std::vector<std::string>& command) {
    // The arguments are passed as separate words, so a line feed or a lone byte in one of them
    // needs no shell quoting.
    const ProgramResult result = runOnTerminal(folder, command);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    return result.out;
}

TEST_F(Quoting, AStoredValueKeepsToItsLineOnATerminal) {
    folder.write("kerb.csv", "101,1000,1000,10,KERB1 B\n102,1010,1000,10,KERB1\n103,1020,1005,10,KERB1 E\n");
    ok("-C site import kerb.csv --linework");
    ok("-C site property define point Kept --type text");
    const struct {
        const char* what;
        // This is an expression, not a literal: it is pasted unquoted into the UPDATE statements,
        // where char(8238) yields U+202E, the bytes E2 80 AE.
        std::string stored;  ///< As SQL writes it.
        // Both forms describe the same value. In the last row the raw literal is split after \x9B,
        // since the b that follows is a hexadecimal digit and would otherwise be read into the
        // escape.
        std::string raw, shown;
    } values[] = {
        {"a line feed", "'a' || char(10) || 'Elevation 9'", "a\nElevation 9", "a\\x0AElevation 9"},
        {"a right-to-left override", "'a' || char(8238) || 'b'", "a\u202Eb", "a\\xE2\\x80\\xAEb"},
        {"a line separator", "'a' || char(8232) || 'b'", "a\u2028b", "a\\xE2\\x80\\xA8b"},
        {"a paragraph separator", "'a' || char(8233) || 'b'", "a\u2029b", "a\\xE2\\x80\\xA9b"},
        {"a byte that is no character", "CAST(x'619b62' AS TEXT)",
         "a\x9B"
         "b",
         "a\\x9Bb"},
    };
    for (const auto& value : values) {
        SCOPED_TRACE(value.what);
        // The connection is a temporary, destroyed at the end of the statement, so the database is
        // closed again before the program opens it.
        SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite)
            .executeScript(fmt::format("UPDATE Point SET Description = {0} WHERE Number = 101;"
                                       "UPDATE Figure SET Layer = {0};"
                                       "UPDATE NamedValue SET Value = {0} WHERE Name = 'BatchFileName';",
                                       value.stored));
        // The order matters: the property is set before it is read, and the group is created
        // before it is deleted. The first five commands print what SQL stored, the last four what
        // was typed as an argument.
        const std::vector<std::vector<std::string>> commands = {
            {"-C", "site", "point", "show", "101"},
            {"-C", "site", "point", "list"},
            {"-C", "site", "figure", "show", "KERB1"},
            {"-C", "site", "figure", "list"},
            {"-C", "site", "settings", "get", "BatchFileName"},
            {"-C", "site", "property", "set", "point", "101", "Kept", value.raw},
            {"-C", "site", "property", "get", "point", "101", "Kept"},
            {"-C", "site", "group", "create", "g" + value.raw},
            {"-C", "site", "group", "delete", "g" + value.raw},
        };
        for (const std::vector<std::string>& command : commands) {
            const std::string screen = onScreen(folder, command);
            EXPECT_THAT(screen, HasSubstr(value.shown)) << command[2] << ' ' << command[3];
            // For the line feed, this fails if "Elevation 9" starts a screen line of its own,
            // where it could pass for a line of the program's.
            EXPECT_THAT(screen, Not(HasSubstr(value.raw))) << command[2] << ' ' << command[3];
        }
        // To a pipe a result is the value as stored; a line that says what changed shows it as text there too.
        EXPECT_EQ(ok("-C site settings get BatchFileName"), value.raw + "\n");
        EXPECT_EQ(ok("-C site property get point 101 Kept"), value.raw + "\n");
        // A substring is enough here, because a CSV field that holds a line feed is normally
        // enclosed in quotes.
        EXPECT_THAT(ok("-C site point list --csv"), HasSubstr(value.raw));
    }
}

TEST_F(Quoting, AStoredLineFeedKeepsAMessageToItsLine) {
    folder.write("one.csv", "101,1000,1000,10,TREE\n");
    ok("-C site import one.csv");
    // Keeping both on a conflict leaves two points numbered 101, which the ambiguity message below
    // needs.
    ok("-C site import one.csv --on-conflict keep");
    ok("-C site group create street");
    ok("-C site network create Main");
    // The names are changed after the commands have made the rows. The update of ImportEvent has
    // no WHERE, so both imports get the same name and both show as on\x0Ae in the message.
    SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript(
            "UPDATE PointGroup SET Name = 'st' || char(10) || 'Elevation 9' WHERE Name = 'street';"
            "UPDATE Network SET Name = 'Ma' || char(10) || 'in';"
            "UPDATE ImportEvent SET Name = 'on' || char(10) || 'e';");
    const struct {
        std::vector<std::string> command;
        std::string shown;
    } refusals[] = {
        {{"-C", "site", "group", "create", "st\nElevation 9"},
         "velmora: there is already a point group st\\x0AElevation 9\n"},
        {{"-C", "site", "network", "create", "Ma\nin"}, "velmora: there is already a network Ma\\x0Ain\n"},
        {{"-C", "site", "point", "show", "101"},
         "velmora: the number 101 names 2 points, with the ids 5 (from on\\x0Ae) and 12 (from on\\x0Ae); name one of "
         "them with --id ID\n"},
    };
    for (const auto& refusal : refusals) {
        const ProgramResult result = runOnTerminal(folder, refusal.command);
        EXPECT_EQ(result.exitCode, 1) << refusal.shown;
        // The whole output is compared, so one stray line feed inside the message would fail the
        // test, not just a missing escape.
        EXPECT_EQ(result.out, refusal.shown);
    }
    EXPECT_EQ(onScreen(folder, {"-C", "site", "fieldbook", "--network", "Ma\nin", "-o", "book.txt"}),
              "Wrote the network Ma\\x0Ain to book.txt\n");
    // The help that a message carries keeps its lines.
    folder.write("script", "point\n");
    // The two line feeds before "List, add" must stay real ones: escaping the complete message,
    // and not just the quoted values, would break this.
    EXPECT_THAT(runOnTerminal(folder, {"-C", "site", "run", "script"}).out,
                testing::StartsWith("velmora: script, line 1: a command is missing\n\nList, add"));
}

}  // namespace
}  // namespace qorv::test
