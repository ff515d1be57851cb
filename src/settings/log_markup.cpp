/*
 * Escapes text for the change log and repairs a log whose writing stopped midway. The repair leans
 * on the escaping: as texts hold no raw angle bracket or line break, tags can be found line by
 * line without an XML parser.
 */
#include "settings/log_markup.h"

#include <istream>
#include <vector>

#include <fmt/format.h>

#include "base/encoding.h"

namespace qorv {
namespace {

bool isXmlCharacter(char32_t c) {
    return c >= 0x20 && c != 0xFFFE && c != 0xFFFF;
}

bool endsWithOutermostEvent(std::istream& log) {
    constexpr std::string_view kLastLine = "\n  </QorvSvLogEvent>\r\n";
    std::string tail(kLastLine.size(), '\0');
    // In a log shorter than this the seek fails and the tail stays zeros, so the answer is false.
    log.seekg(-std::ssize(tail), std::ios::end);
    log.read(tail.data(), std::ssize(tail));
    return tail == kLastLine;
}

}  // namespace

std::string escapeXml(std::string_view text) {
    std::u32string escaped;
    for (const char32_t c : toUtf32(text)) {
        switch (c) {
        case '&': escaped += U"&amp;"; break;
        case '<': escaped += U"&lt;"; break;
        case '>': escaped += U"&gt;"; break;
        case '"': escaped += U"&quot;"; break;
        // Parsers turn a raw tab or line break in an attribute into a blank; a reference survives.
        case '\t': escaped += U"&#9;"; break;
        case '\n': escaped += U"&#10;"; break;
        case '\r': escaped += U"&#13;"; break;
        default: escaped += isXmlCharacter(c) ? c : U'\uFFFD';
        }
    }
    return fromUtf32(escaped);
}

bool couldBeLogLine(std::string_view head) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // True also for an empty head or a mark cut after one or two bytes.
    if (kByteOrderMark.starts_with(head)) return true;
    if (head.starts_with(kByteOrderMark)) head.remove_prefix(kByteOrderMark.size());
    const std::size_t tag = head.find_first_not_of(' ');
    return tag == std::string_view::npos || head[tag] == '<';
}

std::string missingEndTags(std::istream& log) {
    if (endsWithOutermostEvent(log)) return {};
    // A failed seek or read above would otherwise make every getline fail.
    log.clear();
    log.seekg(0);

    // Texts are escaped and a line holds one tag at most, so its first '<' tells all.
    std::vector<std::string> open;
    for (std::string line; std::getline(log, line);) {
        const auto start = line.find('<');
        if (start == std::string::npos) continue;
        const std::string name = line.substr(start + 1, line.find_first_of(" >", start) - start - 1);
        if (!name.starts_with('/')) {
            if (line.find("/>") == std::string::npos) open.push_back(name);
        } else if (!open.empty()) {
            open.pop_back();
        }
    }

    std::string tags;
    // Innermost first, two blanks per level: an open event and nesting get the nesting's tag at
    // four blanks, then the event's at two.
    for (; !open.empty(); open.pop_back()) tags += fmt::format("{:{}}</{}>\r\n", "", 2 * open.size(), open.back());
    return tags;
}

}  // namespace qorv
