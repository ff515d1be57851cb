#include "storage/disk_reads.h"

#include <cerrno>
#include <cstddef>

#include <sqlite3.h>

namespace qorv {
namespace {

thread_local std::optional<int> failedRead;

/// A file of the system's layer, which follows this header in the memory that the engine gives.
struct WatchedFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_vfs* systemLayer = nullptr;

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<WatchedFile*>(file)->real;
}

int readWatched(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    // The errno of the refused call, before anything else may change it. A short read is the end of the file.
    const int result = real(file)->pMethods->xRead(real(file), buffer, amount, offset);
    const int systemError = errno;
    if ((result & 0xff) == SQLITE_IOERR && result != SQLITE_IOERR_SHORT_READ && !failedRead)
        failedRead = systemError != 0 ? systemError : EIO;
    return result;
}

int closeWatched(sqlite3_file* file) {
    return real(file)->pMethods->xClose(real(file));
}
int writeWatched(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    return real(file)->pMethods->xWrite(real(file), data, amount, offset);
}
int truncateWatched(sqlite3_file* file, sqlite3_int64 size) {
    return real(file)->pMethods->xTruncate(real(file), size);
}
int syncWatched(sqlite3_file* file, int flags) {
    return real(file)->pMethods->xSync(real(file), flags);
}
int fileSizeWatched(sqlite3_file* file, sqlite3_int64* size) {
    return real(file)->pMethods->xFileSize(real(file), size);
}
int lockWatched(sqlite3_file* file, int level) {
    return real(file)->pMethods->xLock(real(file), level);
}
int unlockWatched(sqlite3_file* file, int level) {
    return real(file)->pMethods->xUnlock(real(file), level);
}
int checkReservedLockWatched(sqlite3_file* file, int* reserved) {
    return real(file)->pMethods->xCheckReservedLock(real(file), reserved);
}
int fileControlWatched(sqlite3_file* file, int operation, void* argument) {
    return real(file)->pMethods->xFileControl(real(file), operation, argument);
}
int sectorSizeWatched(sqlite3_file* file) {
    return real(file)->pMethods->xSectorSize(real(file));
}
int deviceCharacteristicsWatched(sqlite3_file* file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}
int shmMapWatched(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, memory);
}
int shmLockWatched(sqlite3_file* file, int offset, int count, int flags) {
    return real(file)->pMethods->xShmLock(real(file), offset, count, flags);
}
void shmBarrierWatched(sqlite3_file* file) {
    real(file)->pMethods->xShmBarrier(real(file));
}
int shmUnmapWatched(sqlite3_file* file, int deleteFlag) {
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}
int fetchWatched(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pages) {
    return real(file)->pMethods->xFetch(real(file), offset, amount, pages);
}
int unfetchWatched(sqlite3_file* file, sqlite3_int64 offset, void* pages) {
    return real(file)->pMethods->xUnfetch(real(file), offset, pages);
}

/// For the system's files, which offer every method of the third version, or those of the first.
constexpr sqlite3_io_methods kWatchedMethods{
    3,
    closeWatched,
    readWatched,
    writeWatched,
    truncateWatched,
    syncWatched,
    fileSizeWatched,
    lockWatched,
    unlockWatched,
    checkReservedLockWatched,
    fileControlWatched,
    sectorSizeWatched,
    deviceCharacteristicsWatched,
    shmMapWatched,
    shmLockWatched,
    shmBarrierWatched,
    shmUnmapWatched,
    fetchWatched,
    unfetchWatched,
};
constexpr sqlite3_io_methods kWatchedFirstMethods{
    1,
    closeWatched,
    readWatched,
    writeWatched,
    truncateWatched,
    syncWatched,
    fileSizeWatched,
    lockWatched,
    unlockWatched,
    checkReservedLockWatched,
    fileControlWatched,
    sectorSizeWatched,
    deviceCharacteristicsWatched,
};

int openWatched(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    watched->real = reinterpret_cast<sqlite3_file*>(watched + 1);
    watched->base.pMethods = nullptr;
    const int result = systemLayer->xOpen(systemLayer, name, watched->real, flags, outFlags);
    const sqlite3_io_methods* methods = watched->real->pMethods;
    // A file that the system's layer could not open has no methods, and is not closed.
    if (methods) watched->base.pMethods = methods->iVersion >= 3 ? &kWatchedMethods : &kWatchedFirstMethods;
    return result;
}

sqlite3_vfs makeLayer() {
    systemLayer = sqlite3_vfs_find(nullptr);
    sqlite3_vfs layer = *systemLayer;
    layer.zName = "qorv-watched";
    layer.szOsFile = static_cast<int>(sizeof(WatchedFile)) + systemLayer->szOsFile;
    layer.xOpen = openWatched;
    layer.pNext = nullptr;
    return layer;
}

}  // namespace

const char* watchedFileLayer() {
    static sqlite3_vfs layer = makeLayer();
    static const bool registered = sqlite3_vfs_register(&layer, 0) == SQLITE_OK;
    return registered ? layer.zName : nullptr;
}

std::optional<int> failedDiskRead() {
    return failedRead;
}

void forgetFailedDiskReads() {
    failedRead.reset();
}

}  // namespace qorv
