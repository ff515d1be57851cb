#include <fmt/core.h>

#include "support/program.h"

namespace qorv::test {
namespace {

using testing::HasSubstr;

using RenameWithoutReplacing = ProgramTest;

// Where the file system cannot refuse to replace what lies at a rename's target, a network's folder is not renamed:
// a look at the target just before would still let a folder that appears in between be replaced. The move waits.
TEST_F(RenameWithoutReplacing, AFileSystemThatCannotRefuseToReplaceLeavesTheFolderWhereItIs) {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    for (const std::string error : {"EINVAL", "ENOSYS"}) {
        SCOPED_TRACE(error);
        const Path site = folder / error;
        ok("project create " + error);
        ok("-C " + error + " network create North");
        folder.write(site / "North/a.raw", "raw");
        const std::string command =
            underStrace(fmt::format("-o /dev/null -e trace=renameat2 -e inject=renameat2:error={}", error),
                        "-C " + error + " network edit North --name Nord");
        EXPECT_EQ(std::system(command.c_str()), 0);
        // No later command can rename it there either, and the warning says what finishes it.
        const std::string warning = readFile(folder / "error").value_or("");
        EXPECT_THAT(warning, HasSubstr(R"("North" of a network could not be renamed to "Nord": this file system )"));
        EXPECT_THAT(warning, HasSubstr("Rename the folder by hand"));
        EXPECT_THAT(warning, testing::Not(HasSubstr("project renames it")));
        EXPECT_TRUE(fileExists(site / "North/a.raw"));
        EXPECT_FALSE(pathExists(site / "Nord"));
        ok("-C " + error + " point add 1 10 20");
        EXPECT_TRUE(fileExists(site / "Nord/a.raw"));
    }
}

}  // namespace
}  // namespace qorv::test
