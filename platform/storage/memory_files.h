#pragma once

struct sqlite3_file;

// The engine's temporary files, kept in memory: the journals of its savepoints and statements, its sorts and the
// tables that a query builds for itself. The engine never names them, and drops each when it closes it.

namespace qorv {

/// The room in the engine's memory that a file of memory takes.
int memoryFileSize();

/// Opens an empty file of memory in `file`, which `memoryFileSize` bytes of the engine's memory hold. It never fails.
void openMemoryFile(sqlite3_file* file);

}  // namespace qorv
