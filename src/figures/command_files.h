#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/flags.h"
#include "geometry/point.h"

// The two text files that commands keep in the folder of the current network, under the names that the project's
// settings give. Each stays open from one call to the next. They are written as the commands run, outside the commit of
// the project's files, and rightly so: they hold what the commands printed and sent, as a terminal shows it, which
// undoing the work later does not take back, and nothing of the project is ever read from them.

namespace qorv {

enum class CommandFileFlag : std::uint32_t {
    Reopen = 1,
    Close = 2,  ///< After this call.
    WriteLine = 4,
    TextIsPath = 16,  ///< When the file is opened, the text names it.
};
using CommandFileFlags = Flags<CommandFileFlag>;

/// False when the file cannot be named, opened or written; a file that was open then stays open. The output file is cut
/// into pages, each under a header.
bool appendToOutputFile(CommandFileFlags flags, std::string_view text);
bool appendToBatchFile(CommandFileFlags flags, std::string_view text);

struct PagePosition {
    int pages = 0;  ///< Form feeds.
    int lines = 0;  ///< Line feeds after the last of them.
};
/// Reads the whole stream, and leaves it at its start.
PagePosition countLinesAndPages(std::istream& stream);

/// One entry of the extended data of a drawing object.
struct XDataEntry {
    std::int16_t groupCode = 0;
    std::variant<std::string, std::int32_t, double, Point3d> value;
};
/// The entry that follows the 16-bit entry `key`, provided it is of the type that the key's hundreds stand for; else
/// null.
const XDataEntry* findXDataValue(std::span<const XDataEntry> chain, std::int32_t key);

}  // namespace qorv
