/*
 * Grows, cuts and reads a file through an open GrowingFile, then reads it again by its path to
 * compare the bytes on disk. Opening reports through its error argument, while append, cutTo and
 * read return something that counts as false on success, hence ASSERT_FALSE. The second test opens
 * what is no plain file, or is not there, and expects a certain error for each.
 */
#include "base/growing_file.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "support/temp_folder.h"

namespace qorv {
namespace {

TEST(GrowingFile, GrowsAndIsCutWhereItLies) {
    const test::TempFolder folder;
    std::error_code error;
    std::optional<GrowingFile> file = GrowingFile::open(folder.path() / "a.log", GrowingFile::Missing::Create, error);
    ASSERT_TRUE(file) << error.message();
    ASSERT_FALSE(file->append("first\r\n"));
    ASSERT_FALSE(file->append("second\r\n"));
    // The first line takes 7 bytes with its line end, so the 8 bytes of the second go, and the
    // next append lands at offset 7.
    ASSERT_FALSE(file->cutTo(7));
    ASSERT_FALSE(file->cutTo(100));  // Never longer.
    ASSERT_FALSE(file->append("third\r\n"));
    std::string read;
    // Asking for 100 bytes from offset 5 gives the 9 that are there, and no error.
    ASSERT_FALSE(file->read(5, 100, read));
    EXPECT_EQ(read, "\r\nthird\r\n");
    EXPECT_EQ(file->size(), 14U);
    EXPECT_EQ(readFile(folder.path() / "a.log"), "first\r\nthird\r\n");
}

TEST(GrowingFile, RefusesALinkAPipeAndAMissingFileAtOnce) {
    const test::TempFolder folder;
    const Path target = folder.write("target.txt", "kept");
    std::filesystem::create_symlink(target, folder.path() / "link.log");
    std::filesystem::create_symlink(folder.path() / "nowhere", folder.path() / "dangling.log");
    // A pipe with nobody at its other end keeps an ordinary open waiting, so the test would hang
    // if open waited.
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.log").c_str(), 0600), 0);
    const struct {
        const char* name;
        GrowingFile::Missing missing;
        std::errc error;
    } cases[] = {
        {"link.log", GrowingFile::Missing::Create, std::errc::too_many_symbolic_link_levels},
        {"dangling.log", GrowingFile::Missing::Create, std::errc::too_many_symbolic_link_levels},
        {"pipe.log", GrowingFile::Missing::Create, std::errc::no_such_device},
        {"missing.log", GrowingFile::Missing::Fail, std::errc::no_such_file_or_directory},
    };
    for (const auto& [name, missing, expected] : cases) {
        std::error_code error;
        EXPECT_FALSE(GrowingFile::open(folder.path() / name, missing, error)) << name;
        EXPECT_EQ(error, expected) << name;
    }
    EXPECT_EQ(readFile(target), "kept");
    // Creating through the dangling link would have made this file.
    EXPECT_FALSE(pathExists(folder.path() / "nowhere"));
}

}  // namespace
}  // namespace qorv
