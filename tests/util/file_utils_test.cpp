/*
 * Checks path joining, wildcard listing, and copies and moves of files. The path cases work on
 * text, while the others create real entries in a temporary folder and look at what is left
 * afterwards.
 */
#include "project/util/file_utils.h"

#include <gmock/gmock.h>

#include "support/temp_folder.h"

namespace qorv {
namespace {

using testing::ElementsAre;

TEST(FileUtils, FolderPathsEndInOneSeparator) {
    // With an empty folder the name itself comes back as a folder path.
    EXPECT_EQ(joinFolderAndName("", "Data"), "Data/");
    EXPECT_EQ(joinFolderAndName("jobs\\north//", "a.txt"), "jobs/north/a.txt");
    EXPECT_EQ(normalizeFolderPath("/"), "/");
    // The closing separator counts as the end of the folder part, so "north" is kept.
    EXPECT_EQ(getDirectoryOfPath("jobs/north/"), "jobs/north");
    EXPECT_FALSE(folderExistsFind("/"));
}

TEST(FileUtils, ListsMatchesInOrderIgnoringCase) {
    const test::TempFolder folder;
    // The brackets test that a name is matched literally, and the leading dot that hidden files
    // are left out.
    for (const char* name : {"Gamma.XSL", "alpha.xsl", "b[1].xsl", ".hidden.xsl", "other.txt"})
        ASSERT_TRUE(replaceFile(folder.path() / name, ""));
    ASSERT_TRUE(ensureFolderExists(folder.path() / "Sub"));
    // Creates one level at a time, so a missing parent makes it fail.
    EXPECT_FALSE(ensureFolderExists(folder.path() / "two" / "levels"));

    EXPECT_THAT(listFilesMatching(folder.path() / "*.xsl", {.keepExtension = false}),
                ElementsAre("alpha", "b[1]", "Gamma"));
    EXPECT_THAT(listFilesMatching(folder.path() / "*", {.foldersOnly = true, .textCase = TextCase::Upper}),
                ElementsAre("SUB"));
    EXPECT_TRUE(fileExistsFind(folder.path() / "B[1].?sl"));
}

TEST(FileUtils, AFailedCopyOrMoveLeavesTheTarget) {
    const test::TempFolder folder;
    const Path target = folder.path() / "target";
    ASSERT_TRUE(replaceFile(target, "kept"));
    ASSERT_TRUE(replaceFile(folder.path() / "other", "new"));
    EXPECT_FALSE(copyFileBinary(target, folder.path() / "missing"));
    // Copying a file onto itself is refused, since opening the target for writing could empty the
    // source.
    EXPECT_FALSE(copyFileBinary(target, target));
    EXPECT_FALSE(moveFile(folder.path() / "other", target));
    // A link that leads nowhere is an entry too, and stays where it is.
    std::filesystem::create_symlink(folder.path() / "nowhere", folder.path() / "dangling");
    EXPECT_FALSE(moveFile(folder.path() / "other", folder.path() / "dangling"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "dangling"));
    // A move that followed the link would have created this file.
    EXPECT_FALSE(pathExists(folder.path() / "nowhere"));
    EXPECT_TRUE(moveFile(folder.path() / "other", folder.path() / "moved"));
    EXPECT_EQ(readFile(folder.path() / "moved"), "new");
    EXPECT_EQ(readFile(target), "kept");
}

}  // namespace
}  // namespace qorv
