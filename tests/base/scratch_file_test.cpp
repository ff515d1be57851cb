/*
 * Writes a ScratchFile, rewinds it and reads it to its end, with TMPDIR pointed at a folder of the
 * test. That folder must list nothing even while the file is open. The guard that sets TMPDIR is
 * declared after the folder, so it puts the old value back before the folder object is destroyed.
 */
#include "base/scratch_file.h"

#include <cstdlib>

#include <gmock/gmock.h>

#include "base/environment.h"
#include "support/temp_folder.h"

namespace qorv {
namespace {

/// Points the temporary folder at a folder of the test's own while it lives.
class OwnTemporaryFolder {
public:
    explicit OwnTemporaryFolder(const Path& folder) {
        // Copied into a string, since setenv may invalidate the pointer that getenv gave.
        if (const char* value = std::getenv("TMPDIR")) saved_ = value;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~OwnTemporaryFolder() {
        if (saved_) {
            ::setenv("TMPDIR", saved_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

private:
    std::optional<std::string> saved_;
};

TEST(ScratchFile, ReadsBackWhatWasAppendedAndLeavesNoNameBehind) {
    const test::TempFolder folder;
    const OwnTemporaryFolder temporary(folder.path());
    std::error_code error;
    std::optional<ScratchFile> file = ScratchFile::create(error);
    ASSERT_TRUE(file) << error.message();

    std::string written;
    // Each part is 997 letters and a NUL, 998,000 bytes in all, so a text cut short at a NUL would
    // show.
    for (int part = 0; part < 1000; ++part) written += std::string(997, static_cast<char>('a' + part % 26)) + '\0';
    ASSERT_FALSE(file->append(written.substr(0, 5000)));
    ASSERT_FALSE(file->append(written.substr(5000)));
    EXPECT_THAT(listFolder(userTemporaryFolder()), testing::IsEmpty());

    ASSERT_FALSE(file->rewind());
    std::string read;
    // Each read adds to the string, so the end is reached when a call adds nothing.
    for (std::size_t before = 0; !file->read(read, 4093) && read.size() > before;) before = read.size();
    EXPECT_EQ(read.size(), written.size());
    // EXPECT_EQ would print both texts, each nearly a megabyte.
    EXPECT_TRUE(read == written);
    EXPECT_FALSE(file->read(read, 10));
    EXPECT_EQ(read.size(), written.size());
}

TEST(ScratchFile, IsRefusedWhereTheTemporaryFolderCannotBeMade) {
    const test::TempFolder folder;
    // A plain file stands where the folder should be, so nothing can be made under it.
    const OwnTemporaryFolder temporary(folder.write("not-a-folder", ""));
    std::error_code error;
    EXPECT_FALSE(ScratchFile::create(error));
    EXPECT_TRUE(error);
}

}  // namespace
}  // namespace qorv
