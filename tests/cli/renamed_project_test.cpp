#include <filesystem>

#include <fmt/core.h>

#include "support/program.h"

namespace qorv::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

using RenamedProject = ProgramTest;

// Once the project's folder has been renamed, or copied, to "site", the folders that the networks site.log and
// site.html got lie where the project now keeps its change log and its report. Renaming or deleting such a network
// frees the name, and nothing else may lie there.
TEST_F(RenamedProject, ANetworksFolderThatTheProjectsNewNameTakesStopsAllButTheCommandsThatFreeIt) {
    ok("project create proj");
    ok("-C proj run -", "network create site.log\nnetwork create site.html\nnetwork create Other");
    folder.write("proj/site.log/b.raw", "b");
    folder.write("proj/site.html/a.raw", "a");
    fs::rename(folder / "proj", folder / "site");

    EXPECT_THAT(fails("-C site point add 1 10 20"),
                HasSubstr("site/site.log is a folder, not a file, where the project site keeps a file named after "
                          "itself; if it is the folder of a network, as once the project's folder has been renamed, "
                          "'velmora -C site network delete site.log' frees the name, and so does 'velmora -C site "
                          "network edit site.log --name NEW' where the file system can rename a folder without the "
                          "risk of replacing another; else move the folder away"));
    ok("-C site network delete site.html");
    EXPECT_FALSE(pathExists(folder / "site/site.html"));
    ok("-C site network edit site.log --name Field");
    EXPECT_TRUE(fileExists(folder / "site/Field/b.raw"));
    EXPECT_FALSE(pathExists(folder / "site/site.log"));
    ok("-C site point add 1 10 20");

    // A folder of no network's there stops those commands too, and stays.
    fs::create_directory(folder / "site/site.html");
    for (const char* command : {"network delete Other", "network edit Other --name Else"})
        EXPECT_THAT(fails(fmt::format("-C site {}", command)), HasSubstr("else move the folder away")) << command;
    EXPECT_TRUE(folderExists(folder / "site/site.html"));
    EXPECT_TRUE(folderExists(folder / "site/Other"));
}

}  // namespace
}  // namespace qorv::test
