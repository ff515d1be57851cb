#include "storage/memory_files.h"

#include <cstddef>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <sqlite3.h>

#include "support/sanitizers.h"

// A temporary file kept in memory answers the engine as a file on the disk does: the bytes it never wrote read as
// zeros, wherever they lie, and a read past its end fills the rest with zeros and says that it fell short.

namespace qorv::test {
namespace {

constexpr sqlite3_int64 kBlock = 64 * 1024;

class MemoryFiles : public testing::Test {
protected:
    MemoryFiles() { openMemoryFile(file()); }
    ~MemoryFiles() override { EXPECT_EQ(file()->pMethods->xClose(file()), SQLITE_OK); }

    /// The room that the engine would give, aligned as its memory is.
    sqlite3_file* file() { return reinterpret_cast<sqlite3_file*>(room.get()); }

    void write(const std::string& bytes, sqlite3_int64 offset) {
        ASSERT_EQ(file()->pMethods->xWrite(file(), bytes.data(), static_cast<int>(bytes.size()), offset), SQLITE_OK);
    }

    /// `amount` bytes from `offset` into a buffer that held no zeros, and what the read returned.
    std::pair<std::string, int> read(int amount, sqlite3_int64 offset) {
        std::string bytes(static_cast<std::size_t>(amount), '\xAA');
        const int result = file()->pMethods->xRead(file(), bytes.data(), amount, offset);
        return {bytes, result};
    }

    sqlite3_int64 size() {
        sqlite3_int64 bytes = -1;
        EXPECT_EQ(file()->pMethods->xFileSize(file(), &bytes), SQLITE_OK);
        return bytes;
    }

    void truncate(sqlite3_int64 bytes) { ASSERT_EQ(file()->pMethods->xTruncate(file(), bytes), SQLITE_OK); }

    std::unique_ptr<std::max_align_t[]> room{
        new std::max_align_t[static_cast<std::size_t>(memoryFileSize()) / sizeof(std::max_align_t) + 1]};
};

std::string zeros(std::size_t count) {
    return std::string(count, '\0');
}

TEST_F(MemoryFiles, ReadsPastTheEndFillZerosAndFallShort) {
    EXPECT_EQ(read(16, 0), std::make_pair(zeros(16), SQLITE_IOERR_SHORT_READ));
    write("abc", 2);
    EXPECT_EQ(size(), 5);
    EXPECT_EQ(read(8, 0), std::make_pair(zeros(2) + "abc" + zeros(3), SQLITE_IOERR_SHORT_READ));
    EXPECT_EQ(read(3, 2), std::make_pair(std::string("abc"), SQLITE_OK));
    // Far beyond the end, where no block was ever made.
    EXPECT_EQ(read(4, 10 * kBlock), std::make_pair(zeros(4), SQLITE_IOERR_SHORT_READ));
}

TEST_F(MemoryFiles, AWritePastTheEndLeavesZerosBetweenAcrossBlocks) {
    write("head", 0);
    // Across the border of two blocks, three blocks past the first.
    write("span", 4 * kBlock - 2);
    EXPECT_EQ(size(), 4 * kBlock + 2);
    EXPECT_EQ(read(4, 4 * kBlock - 2), std::make_pair(std::string("span"), SQLITE_OK));
    EXPECT_EQ(read(8, 0), std::make_pair("head" + zeros(4), SQLITE_OK));
    EXPECT_EQ(read(6, 2 * kBlock - 3), std::make_pair(zeros(6), SQLITE_OK));
}

TEST_F(MemoryFiles, WhatATruncateCutsOffReadsAsZerosWhenTheFileGrowsAgain) {
    struct Case {
        sqlite3_int64 cut;
    };
    // Inside a block, at the border of one, and to nothing.
    for (const Case& each : {Case{kBlock + 3}, Case{kBlock}, Case{0}}) {
        SCOPED_TRACE(each.cut);
        write(std::string(static_cast<std::size_t>(2 * kBlock), 'x'), 0);
        truncate(each.cut);
        EXPECT_EQ(size(), each.cut);
        write("end", 2 * kBlock);
        EXPECT_EQ(size(), 2 * kBlock + 3);
        const auto [bytes, result] = read(static_cast<int>(2 * kBlock + 3), 0);
        EXPECT_EQ(result, SQLITE_OK);
        EXPECT_EQ(bytes, std::string(static_cast<std::size_t>(each.cut), 'x') +
                             zeros(static_cast<std::size_t>(2 * kBlock - each.cut)) + "end");
        // A truncate never lengthens a file.
        truncate(3 * kBlock);
        EXPECT_EQ(size(), 2 * kBlock + 3);
    }
}

TEST_F(MemoryFiles, AWriteThatFindsNoMemoryIsAnErrorOfMemoryAndChangesNothing) {
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer stops the program at an allocation larger than it supports, where "
                        "operator new throws";
    write("kept", 0);
    // Its blocks would need more room than any address space holds.
    const std::string bytes = "lost";
    EXPECT_EQ(file()->pMethods->xWrite(file(), bytes.data(), 4, sqlite3_int64{1} << 62), SQLITE_IOERR_NOMEM);
    EXPECT_EQ(size(), 4);
    EXPECT_EQ(read(4, 0), std::make_pair(std::string("kept"), SQLITE_OK));
}

}  // namespace
}  // namespace qorv::test
