#include <gmock/gmock.h>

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
    };
    for (const auto& c : cases) {
        const ProgramResult result = velmora(c.command);
        const std::string said = result.out + result.err;
        EXPECT_THAT(said, HasSubstr(c.shown)) << c.source;
        EXPECT_THAT(said, Not(HasSubstr("\x1b"))) << c.source;
    }
}

}  // namespace
}  // namespace qorv::test
