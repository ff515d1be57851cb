#include "support/program.h"

namespace qorv {
namespace {

using testing::HasSubstr;
using Usage = test::ProgramTest;

TEST_F(Usage, MistakesExitWithTwoAndPointToTheHelp) {
    EXPECT_THAT(ok("--version"), HasSubstr("velmora 1."));
    EXPECT_THAT(fails("", 2), HasSubstr("Commands:"));
    EXPECT_THAT(fails("frobnicate", 2), HasSubstr("velmora --help"));
    EXPECT_THAT(fails("run", 2), HasSubstr("velmora run --help"));
    EXPECT_THAT(fails("run a --fast", 2), HasSubstr("--fast"));
}

TEST_F(Usage, AScriptNamesItsFirstFailingLine) {
    folder.write("job.txt", "# a comment\r\n\r\n'no such' command # another\r\nworse\r\n");
    EXPECT_THAT(fails("run job.txt", 2), HasSubstr("job.txt, line 3: there is no command \"no such\""));
    EXPECT_THAT(velmora("run -", "point add \"open").err, HasSubstr("line 1: the closing \" is missing"));
    EXPECT_THAT(fails("run missing.txt"), HasSubstr("missing.txt"));
}

}  // namespace
}  // namespace qorv
