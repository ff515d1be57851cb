#include "base/files.h"

#include <csignal>

#include <gmock/gmock.h>
#include <sys/resource.h>

#include "support/temp_folder.h"

namespace qorv {
namespace {

TEST(Files, AWriteCutShortLeavesTheOldFileAndNoLitter) {
    const test::TempFolder folder;
    const Path file = folder.write("a.txt", "old");

    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const rlimit small{100, saved.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool replaced = replaceFile(file, std::string(1000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(replaced);
    EXPECT_EQ(readFile(file), "old");
    EXPECT_THAT(listFolder(folder.path()), testing::ElementsAre(file));
}

TEST(Files, ReadOnlyFilesAndBadCopiesLeaveTheTargetAlone) {
    const test::TempFolder folder;
    const Path file = folder.write("a.txt", "old");
    EXPECT_FALSE(copyFile(folder / "missing", file));
    EXPECT_FALSE(copyFile(file, file));
    setReadOnly(file, true);
    EXPECT_FALSE(replaceFile(file, "new"));
    EXPECT_EQ(readFile(findIgnoringCase(folder / "A.TXT")), "old");
}

TEST(Files, ALockKeepsOthersOutUntilItIsDropped) {
    const test::TempFolder folder;
    const Path file = folder.write("a.txt", "");
    auto lock = FileLock::tryLock(file);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(isLockedByOther(file));
    EXPECT_FALSE(FileLock::tryLock(file));
    lock.reset();
    EXPECT_FALSE(isLockedByOther(file));
}

}  // namespace
}  // namespace qorv
