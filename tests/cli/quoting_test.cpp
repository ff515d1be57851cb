#include <gmock/gmock.h>

#include "storage/connection.h"
#include "support/program.h"

// What a message quotes of a file, a stored record or a name that the user gave reaches the terminal as text: an
// escape sequence in it is shown, not obeyed.

namespace qorv::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class Quoting : public ProgramTest {
protected:
    Quoting() { ok("project create site --units meter"); }
};

/// Names with the escape sequence that turns a terminal's text red, as the shell makes them.
constexpr std::string_view kRed = "\"$(printf 'a\\033[31mb')\"";
constexpr std::string_view kRedFile = "\"$(printf 'c\\033[31md')\"";

TEST_F(Quoting, AnEscapeSequenceInWhatAMessageQuotesIsShownAsText) {
    folder.write("field.csv", "1,1x\x1b[31mRED,20,30,D\n");
    folder.write("choice.SDB_SET", "SvAngleType\t\x1b[31mb\n");
    folder.write("text.SDB_SET", "SvBatchFileName\ta\x1b[31mb\n");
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
        const std::string said = result.out + result.err;
        EXPECT_THAT(said, HasSubstr(c.shown)) << c.source;
        EXPECT_THAT(said, Not(HasSubstr("\x1b"))) << c.source;
        EXPECT_THAT(said, Not(HasSubstr("\xc2\x9b"))) << c.source;
    }
}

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
    for (const char* command : {"point list", "point show 101", "figure show KERB1", "event list", "network list",
                                "traverse list --network Main", "setup list --network Main", "settings list"}) {
        const ProgramResult onTerminal = velmoraOnTerminal(std::string("-C site ") + command);
        EXPECT_EQ(onTerminal.exitCode, 0) << command << '\n' << onTerminal.err;
        EXPECT_THAT(onTerminal.out, HasSubstr("a\\x1B[31mb")) << command;
        EXPECT_THAT(onTerminal.out, Not(HasSubstr("\x1b"))) << command;
        EXPECT_THAT(ok(std::string("-C site ") + command), HasSubstr("a\x1b[31mb")) << command;
    }
    // The columns of a table are as wide as the texts that a terminal shows.
    EXPECT_THAT(velmoraOnTerminal("-C site point list").out, HasSubstr("Description    Name\n"));
    EXPECT_THAT(velmoraOnTerminal("-C site point list --csv").out, HasSubstr(",a\x1b[31mbcde,"));
}

}  // namespace
}  // namespace qorv::test
