#pragma once

#include <filesystem>
#include <memory>
#include <optional>

struct sqlite3;

// Calls on a database file that the system refused. The engine tells a read that the disk failed as a damaged file, a
// full disk met by a sync as a failed one, and opens a file read-only, without a word, where the system would not let
// it write; only the system's answer, seen where the file is used, tells these apart.

namespace qorv {

/// Where the engine keeps the temporary files of a connection: the journals of its savepoints and statements, its sorts
/// and the tables that a query builds for itself.
enum class TemporaryFiles { OnDisk, InMemory };

/// The name of the engine's file layer that watches the calls on the system's files, registered on first use. The
/// temporary files of a connection that opens its database through it are kept as `temporaries` says, provided that
/// the connection's `temp_store` leaves them to files.
const char* watchedFileLayer(TemporaryFiles temporaries);

/// A call on `file`, the database or its journal, that the system refused with `error` (an errno).
struct RefusedFileCall {
    std::filesystem::path file;
    int error = 0;
};

/// What the files of the connection `database` met, each kept for as long as the connection is open: the engine goes
/// on telling such a failure, without trying again, until then.
struct RefusedFileCalls {
    /// The first read that failed.
    std::optional<RefusedFileCall> read;
    /// The last sync that failed.
    std::optional<RefusedFileCall> sync;
    /// The open for writing of the database file, which the engine then opened read-only.
    std::optional<RefusedFileCall> writeOpen;
};
RefusedFileCalls refusedFileCalls(sqlite3* database);

/// While it lasts, the database file that the engine opens on this thread, and later its journal, keep what they meet
/// in `calls`: those of the connection that opens it, also where the file fails as it opens and is closed at once.
class [[nodiscard]] OpeningDatabase {
public:
    explicit OpeningDatabase(std::shared_ptr<RefusedFileCalls> calls);
    ~OpeningDatabase();
    OpeningDatabase(const OpeningDatabase&) = delete;
    OpeningDatabase& operator=(const OpeningDatabase&) = delete;

private:
    std::shared_ptr<RefusedFileCalls> outer_;
};

}  // namespace qorv
