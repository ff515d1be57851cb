#include "storage/disk_reads.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include <sqlite3.h>

#include "base/interrupt_held.h"
#include "storage/memory_files.h"

namespace qorv {
namespace {

/// A file of the system's layer, which follows this header in the memory that the engine gives. The engine's memory
/// holds no objects: `calls` is made when the file opens and ends when it closes.
struct WatchedFile {
    sqlite3_file base;
    sqlite3_file* real;
    /// The file's name, which the engine keeps for as long as the file is open; null for a temporary file.
    const char* name;
    /// Those of the connection that opened the database file, for it and its journal; none for another file.
    std::shared_ptr<RefusedFileCalls> calls;
};

sqlite3_vfs* systemLayer = nullptr;

/// Those of the connection that this thread opens now.
thread_local std::shared_ptr<RefusedFileCalls> opening;

WatchedFile& watched(sqlite3_file* file) {
    return *reinterpret_cast<WatchedFile*>(file);
}

sqlite3_file* real(sqlite3_file* file) {
    return watched(file).real;
}

/// The system's error of the last call that the system's layer saw fail on `file`, which it keeps; `errno` where it
/// keeps none.
int lastSystemError(sqlite3_file* file, int systemError) {
    int kept = 0;
    if (real(file)->pMethods->xFileControl(real(file), SQLITE_FCNTL_LAST_ERRNO, &kept) == SQLITE_OK && kept != 0)
        return kept;
    return systemError != 0 ? systemError : EIO;
}

RefusedFileCall refusal(sqlite3_file* file, int systemError) {
    const char* name = watched(file).name;
    return {name ? std::filesystem::path(name) : std::filesystem::path(), lastSystemError(file, systemError)};
}

int readWatched(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    // The errno of the refused call, before anything else may change it. A short read is the end of the file.
    const int result = real(file)->pMethods->xRead(real(file), buffer, amount, offset);
    const int systemError = errno;
    RefusedFileCalls* calls = watched(file).calls.get();
    if ((result & 0xff) == SQLITE_IOERR && result != SQLITE_IOERR_SHORT_READ && calls && !calls->read)
        calls->read = refusal(file, systemError);
    return result;
}

int syncWatched(sqlite3_file* file, int flags) {
    int result = 0;
    int systemError = 0;
    {
        const InterruptHeld held;
        result = real(file)->pMethods->xSync(real(file), flags);
        systemError = errno;
    }
    if (RefusedFileCalls* calls = watched(file).calls.get(); result != SQLITE_OK && calls)
        calls->sync = refusal(file, systemError);
    return result;
}

int closeWatched(sqlite3_file* file) {
    const int result = real(file)->pMethods->xClose(real(file));
    std::destroy_at(&watched(file).calls);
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
    closeWatched,
    readWatched,
    forwarded<&sqlite3_io_methods::xWrite>,
    forwarded<&sqlite3_io_methods::xTruncate>,
    syncWatched,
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

bool isWatched(const sqlite3_file* file) {
    return file && (file->pMethods == &kWatchedMethods || file->pMethods == &kWatchedFirstMethods);
}

/// The layer whose connections keep their temporary files in memory.
sqlite3_vfs* inMemoryLayer = nullptr;

int openWatched(sqlite3_vfs* layer, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    // The engine names every file but its temporary ones.
    if (!name && layer == inMemoryLayer) {
        openMemoryFile(file);
        if (outFlags) *outFlags = flags;
        return SQLITE_OK;
    }
    auto* opened = reinterpret_cast<WatchedFile*>(file);
    opened->real = reinterpret_cast<sqlite3_file*>(opened + 1);
    opened->base.pMethods = nullptr;
    opened->name = name;
    int openedFlags = 0;
    const int result = systemLayer->xOpen(systemLayer, name, opened->real, flags, &openedFlags);
    const int systemError = errno;
    if (outFlags) *outFlags = openedFlags;
    const sqlite3_io_methods* methods = opened->real->pMethods;
    // A file that the system's layer could not open has no methods, and is not closed.
    if (!methods) return result;
    std::construct_at(&opened->calls);
    opened->base.pMethods = methods->iVersion >= 3 ? &kWatchedMethods : &kWatchedFirstMethods;
    if (flags & SQLITE_OPEN_MAIN_DB) opened->calls = opening;
    if (name && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)))
        if (sqlite3_file* database = sqlite3_database_file_object(name); isWatched(database))
            opened->calls = watched(database).calls;
    // Refused write access, the system's layer opens the file read-only, and the errno of that refusal still stands.
    if (opened->calls && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE) &&
        (openedFlags & SQLITE_OPEN_READONLY))
        opened->calls->writeOpen = RefusedFileCall{name, systemError != 0 ? systemError : EIO};
    return result;
}

/// A removal that syncs its folder after it waits in that sync as a sync of a file does.
int deleteWatched(sqlite3_vfs*, const char* name, int syncFolder) {
    if (!syncFolder) return systemLayer->xDelete(systemLayer, name, syncFolder);
    const InterruptHeld held;
    return systemLayer->xDelete(systemLayer, name, syncFolder);
}

sqlite3_vfs makeLayer(const char* name) {
    if (!systemLayer) systemLayer = sqlite3_vfs_find(nullptr);
    sqlite3_vfs layer = *systemLayer;
    layer.zName = name;
    layer.szOsFile = std::max(static_cast<int>(sizeof(WatchedFile)) + systemLayer->szOsFile, memoryFileSize());
    layer.xOpen = openWatched;
    layer.xDelete = deleteWatched;
    layer.pNext = nullptr;
    return layer;
}

}  // namespace

const char* watchedFileLayer(TemporaryFiles temporaries) {
    static sqlite3_vfs onDisk = makeLayer("qorv-watched");
    static sqlite3_vfs inMemory = makeLayer("qorv-watched-memory");
    static const bool registered = [] {
        inMemoryLayer = &inMemory;
        return sqlite3_vfs_register(&onDisk, 0) == SQLITE_OK && sqlite3_vfs_register(&inMemory, 0) == SQLITE_OK;
    }();
    if (!registered) return nullptr;
    return temporaries == TemporaryFiles::InMemory ? inMemory.zName : onDisk.zName;
}

OpeningDatabase::OpeningDatabase(std::shared_ptr<RefusedFileCalls> calls)
    : outer_(std::exchange(opening, std::move(calls))) {}

OpeningDatabase::~OpeningDatabase() {
    opening = std::move(outer_);
}

RefusedFileCalls refusedFileCalls(sqlite3* database) {
    sqlite3_file* file = nullptr;
    if (database && sqlite3_file_control(database, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
        isWatched(file))
        return watched(file).calls ? *watched(file).calls : RefusedFileCalls();
    // A database file that failed as it opened is closed already.
    return opening ? *opening : RefusedFileCalls();
}

}  // namespace qorv
