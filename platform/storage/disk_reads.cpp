#include "storage/disk_reads.h"

#include <cerrno>
#include <cstddef>
#include <type_traits>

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

/// The method `Method` of the system's file under `file`.
template <class>
struct Forwarded;
template <class Result, class... Args>
struct Forwarded<Result (*)(sqlite3_file*, Args...)> {
    template <Result (*sqlite3_io_methods::*Method)(sqlite3_file*, Args...)>
    static Result call(sqlite3_file* file, Args... args) {
        return (real(file)->pMethods->*Method)(real(file), args...);
    }
};
template <auto Method>
constexpr auto forwarded =
    &Forwarded<std::remove_cvref_t<decltype(sqlite3_io_methods{}.*Method)>>::template call<Method>;

/// For the system's files, which offer every method of the third version, or those of the first.
constexpr sqlite3_io_methods kWatchedMethods{
    3,
    forwarded<&sqlite3_io_methods::xClose>,
    readWatched,
    forwarded<&sqlite3_io_methods::xWrite>,
    forwarded<&sqlite3_io_methods::xTruncate>,
    forwarded<&sqlite3_io_methods::xSync>,
    forwarded<&sqlite3_io_methods::xFileSize>,
    forwarded<&sqlite3_io_methods::xLock>,
    forwarded<&sqlite3_io_methods::xUnlock>,
    forwarded<&sqlite3_io_methods::xCheckReservedLock>,
    forwarded<&sqlite3_io_methods::xFileControl>,
    forwarded<&sqlite3_io_methods::xSectorSize>,
    forwarded<&sqlite3_io_methods::xDeviceCharacteristics>,
    forwarded<&sqlite3_io_methods::xShmMap>,
    forwarded<&sqlite3_io_methods::xShmLock>,
    forwarded<&sqlite3_io_methods::xShmBarrier>,
    forwarded<&sqlite3_io_methods::xShmUnmap>,
    forwarded<&sqlite3_io_methods::xFetch>,
    forwarded<&sqlite3_io_methods::xUnfetch>,
};
constexpr sqlite3_io_methods firstVersionOf(sqlite3_io_methods methods) {
    methods.iVersion = 1;
    methods.xShmMap = nullptr;
    methods.xShmLock = nullptr;
    methods.xShmBarrier = nullptr;
    methods.xShmUnmap = nullptr;
    methods.xFetch = nullptr;
    methods.xUnfetch = nullptr;
    return methods;
}
constexpr sqlite3_io_methods kWatchedFirstMethods = firstVersionOf(kWatchedMethods);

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
