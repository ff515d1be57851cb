#pragma once

#include <string>
#include <string_view>

namespace qorv {

class QorvSvDataSource;

// A flag column holds 0 for off, and 1 or -1 for on. Another writer may have left any other value, which its reader
// refuses by name; a condition of SQL must not hide such a row from the reader, nor act on it unread.

/// "`column` IS NOT 0": the rows whose flag is set, and those that hold a stray value.
std::string flagSetSql(std::string_view column);
/// The rows whose flag is clear, and those that hold a stray value.
std::string flagClearSql(std::string_view column);

/// Throws, naming the row and its value, when a row of `table` holds anything but 0, 1 or -1 in the flag `column`. For
/// rows that a command would act on without reading them.
void refuseStrayFlags(const QorvSvDataSource& database, std::string_view table, std::string_view column);

}  // namespace qorv
