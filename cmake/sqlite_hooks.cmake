# The check of the values written to the survey database sees each row through SQLite's pre-update hook, which a
# library has only when it was built with SQLITE_ENABLE_PREUPDATE_HOOK. Without it the program would not link: say so
# here, with what to do.
include(CheckCXXSourceCompiles)

set(CMAKE_REQUIRED_LIBRARIES SQLite::SQLite3)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([=[
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>
int main() { return sqlite3_preupdate_hook(nullptr, nullptr, nullptr) != nullptr; }
]=] VELMORA_SQLITE_HAS_PREUPDATE_HOOK)
unset(CMAKE_REQUIRED_LIBRARIES)
unset(CMAKE_REQUIRED_QUIET)

if(NOT VELMORA_SQLITE_HAS_PREUPDATE_HOOK)
    message(FATAL_ERROR
        "The SQLite library found (${SQLite3_LIBRARIES}) has no pre-update hook, which the check of the values written "
        "to the survey database needs. Install one built with SQLITE_ENABLE_PREUPDATE_HOOK, as Debian's libsqlite3-dev "
        "is, or name it with -DSQLite3_LIBRARY=... and -DSQLite3_INCLUDE_DIR=...")
endif()
