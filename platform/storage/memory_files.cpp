#include "storage/memory_files.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <sqlite3.h>

namespace qorv {
namespace {

/// A file grows by blocks, so that what it holds never moves, however large it grows.
constexpr sqlite3_int64 kBlockBytes = 64 * 1024;

/// The engine's memory holds no objects: `blocks` is made when the file opens and ends when it closes.
struct MemoryFile {
    sqlite3_file base;
    /// Those that cover the file, in order. A block that was never written is null, and reads as zeros.
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    sqlite3_int64 size;
};

MemoryFile& memory(sqlite3_file* file) {
    return *reinterpret_cast<MemoryFile*>(file);
}

std::size_t blocksFor(sqlite3_int64 size) {
    return static_cast<std::size_t>((size + kBlockBytes - 1) / kBlockBytes);
}

/// Calls `each(block, offset in it, bytes)` for the blocks that hold `amount` bytes from `offset`, in order.
template <class Each>
void forEachBlock(sqlite3_int64 offset, sqlite3_int64 amount, Each&& each) {
    while (amount > 0) {
        const sqlite3_int64 within = offset % kBlockBytes;
        const sqlite3_int64 bytes = std::min(amount, kBlockBytes - within);
        each(static_cast<std::size_t>(offset / kBlockBytes), static_cast<std::size_t>(within),
             static_cast<std::size_t>(bytes));
        offset += bytes;
        amount -= bytes;
    }
}

int closeMemory(sqlite3_file* file) {
    std::destroy_at(&memory(file).blocks);
    return SQLITE_OK;
}

int readMemory(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    const MemoryFile& opened = memory(file);
    auto* to = static_cast<std::byte*>(buffer);
    const sqlite3_int64 held = std::clamp<sqlite3_int64>(opened.size - offset, 0, amount);
    forEachBlock(offset, held, [&](std::size_t block, std::size_t within, std::size_t bytes) {
        if (const std::byte* from = opened.blocks[block].get())
            std::memcpy(to, from + within, bytes);
        else
            std::memset(to, 0, bytes);
        to += bytes;
    });
    if (held == amount) return SQLITE_OK;
    // The engine reads past the end of a file that it is still filling, and takes zeros for the bytes that are not.
    std::memset(to, 0, static_cast<std::size_t>(amount - held));
    return SQLITE_IOERR_SHORT_READ;
}

int writeMemory(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    MemoryFile& opened = memory(file);
    const auto* from = static_cast<const std::byte*>(buffer);
    try {
        const sqlite3_int64 end = offset + amount;
        if (blocksFor(end) > opened.blocks.size()) opened.blocks.resize(blocksFor(end));
        forEachBlock(offset, amount, [&](std::size_t block, std::size_t within, std::size_t bytes) {
            std::unique_ptr<std::byte[]>& held = opened.blocks[block];
            if (!held) held = std::make_unique<std::byte[]>(kBlockBytes);
            std::memcpy(held.get() + within, from, bytes);
            from += bytes;
        });
        opened.size = std::max(opened.size, end);
        return SQLITE_OK;
    } catch (const std::bad_alloc&) {
        return SQLITE_IOERR_NOMEM;
    }
}

/// The engine lengthens a file by writing to it, never by truncating it.
int truncateMemory(sqlite3_file* file, sqlite3_int64 size) {
    MemoryFile& opened = memory(file);
    if (size >= opened.size) return SQLITE_OK;
    opened.blocks.resize(blocksFor(size));
    // Bytes past the end read as zeros when the file grows again.
    if (const sqlite3_int64 within = size % kBlockBytes; within != 0 && opened.blocks.back())
        std::memset(opened.blocks.back().get() + within, 0, static_cast<std::size_t>(kBlockBytes - within));
    opened.size = size;
    return SQLITE_OK;
}

int syncMemory(sqlite3_file*, int) {
    return SQLITE_OK;
}

int sizeOfMemory(sqlite3_file* file, sqlite3_int64* size) {
    *size = memory(file).size;
    return SQLITE_OK;
}

/// No other connection ever sees the file.
int lockMemory(sqlite3_file*, int) {
    return SQLITE_OK;
}

int checkReservedMemory(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}

int controlMemory(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}

int sectorOfMemory(sqlite3_file*) {
    return 4096;
}

int characteristicsOfMemory(sqlite3_file*) {
    return 0;
}

constexpr sqlite3_io_methods kMemoryMethods{
    1,
    closeMemory,
    readMemory,
    writeMemory,
    truncateMemory,
    syncMemory,
    sizeOfMemory,
    lockMemory,
    lockMemory,
    checkReservedMemory,
    controlMemory,
    sectorOfMemory,
    characteristicsOfMemory,
};

}  // namespace

int memoryFileSize() {
    return static_cast<int>(sizeof(MemoryFile));
}

void openMemoryFile(sqlite3_file* file) {
    auto* opened = reinterpret_cast<MemoryFile*>(file);
    std::construct_at(&opened->blocks);
    opened->size = 0;
    opened->base.pMethods = &kMemoryMethods;
}

}  // namespace qorv
