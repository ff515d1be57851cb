#include "base/open_folder.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "support/temp_folder.h"

namespace qorv {
namespace {

using testing::Contains;
using testing::Not;

/// A folder whose listing has been kept, and which then gets `name` with its time of change set back to what it was,
/// as another program may set it, or as a network file system may serve it from its cache.
class FolderChangedBehindItsTime : public testing::Test {
protected:
    void SetUp() override {
        folder.write("kept.txt", "kept");
        // Long enough after its change that the listing is trusted until the folder's time changes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_THAT(*folderNames(folder.path()), Contains("kept.txt"));
    }

    void addUnseen(const std::string& name) const {
        struct stat before {};
        ASSERT_EQ(::stat(folder.path().c_str(), &before), 0);
        folder.write(name, "new");
        const struct timespec times[] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.path().c_str(), times, 0), 0);
        // Without a kept listing that misses it, nothing here would be shown.
        ASSERT_THAT(*folderNames(folder.path()), Not(Contains(name)));
    }

    test::TempFolder folder;
};

TEST_F(FolderChangedBehindItsTime, ALookupThroughTheOpenFolderFindsWhatItHoldsNow) {
    addUnseen("Added.TXT");
    const FileHandle opened = openFolder(folder.path());
    ASSERT_TRUE(opened);
    EXPECT_EQ(findIn(opened, "added.txt"), "Added.TXT");
    EXPECT_EQ(findIn(opened, "kept.txt"), "kept.txt");
    EXPECT_EQ(findIn(opened, "missing.txt"), "missing.txt");
    EXPECT_THAT(entriesOf(opened).value(), Contains("Added.TXT"));
}

TEST_F(FolderChangedBehindItsTime, AWriteClearsWhatAStoppedWriteLeftThatAKeptListingMisses) {
    // No process has a number of nine digits.
    const std::string stopped = ".out.txt.999999999.tmp";
    addUnseen(stopped);
    ASSERT_TRUE(replaceFile(folder / "out.txt", "written"));
    EXPECT_FALSE(pathExists(folder / stopped));
}

TEST(OpenFolder, IsOnlyTheOneExpectedAndNeverALinkInItsPlace) {
    test::TempFolder folder;
    std::filesystem::create_directories(folder / "a/inner");
    std::filesystem::create_directory(folder / "b");
    std::filesystem::create_directory_symlink("a", folder / "link");
    const std::optional<FileIdentity> a = fileIdentity(folder / "a");

    EXPECT_TRUE(openFolder(folder / "a", a));
    EXPECT_FALSE(openFolder(folder / "b", a));
    EXPECT_EQ(errno, ESTALE);
    EXPECT_FALSE(openFolder(folder / "link"));
    EXPECT_FALSE(openFolderIn(openFolder(folder.path()), "link"));
    EXPECT_TRUE(openFolderIn(openFolder(folder / "a"), "inner"));
}

TEST(OpenFolder, ARenameNeverReplacesWhatLiesAtItsTarget) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder / "from");
    std::filesystem::create_directory(folder / "empty");
    const FileHandle opened = openFolder(folder.path());
    EXPECT_FALSE(renameWithoutReplacing(opened, "from", "empty"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(renameWithoutReplacing(opened, "from", "to"));
    EXPECT_TRUE(folderExists(folder / "to") && folderExists(folder / "empty") && !pathExists(folder / "from"));
    EXPECT_TRUE(syncFolder(opened));
}

}  // namespace
}  // namespace qorv
