#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace qorv {

/// `text` fit for element content and for an attribute in double quotes. Characters that XML forbids and bytes that are
/// not UTF-8 become U+FFFD.
std::string escapeXml(std::string_view text);

/// The end tags that a change log lacks because a run was killed in the middle of an operation. Without them no report
/// could ever be made of that log again. An intact log is recognised by its last line, without reading the rest.
std::string missingEndTags(std::istream& log);

/// Whether `head`, the beginning of a line of a change log, or all that there is of the line, can be what this program
/// wrote: texts are escaped, so each line that it writes is blanks and then a tag, and the first line of the log may
/// begin with the byte-order mark. A file of other text at the log's name is someone else's, and no cut of a stopped
/// run takes any of it.
bool couldBeLogLine(std::string_view head);

}  // namespace qorv
