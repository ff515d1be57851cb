#pragma once

#include <optional>

// Reads of a database file that the disk fails. The engine tells a read that the system refused with an input/output
// error as a damaged file; only the system's answer, seen where the file is read, tells the two apart.

namespace qorv {

/// The name of the engine's file layer that watches the reads of the system's own, registered on first use.
const char* watchedFileLayer();

/// The system's error (errno) of the first read of a database file that failed on this thread since the last
/// `forgetFailedDiskReads`. The engine goes on telling such a failure, without reading again, as long as the connection
/// that met it is open.
std::optional<int> failedDiskRead();
void forgetFailedDiskReads();

}  // namespace qorv
