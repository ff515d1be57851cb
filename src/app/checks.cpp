/*
 * Answers questions about paths, numeric text and wildcard patterns without keeping any state. The
 * path tests are built from one another: a new path must first be valid, a locked file first
 * writable. Both public matchers end in one template, which walks pattern and text together and
 * goes back to the latest star on a mismatch.
 */
#include "app/checks.h"

#include "base/encoding.h"
#include "base/text.h"

namespace qorv {
namespace {

constexpr std::uint32_t kWildcardScore = 0x10000;
constexpr std::uint32_t kLiteralScore = 0x10001;

template <typename Char>
std::optional<std::uint32_t> match(std::basic_string_view<Char> pattern, std::basic_string_view<Char> text) {
    std::uint32_t score = 0;
    std::size_t p = 0;
    std::optional<std::size_t> afterStar;
    std::size_t retryAt = 0;
    for (std::size_t t = 0; t < text.size();) {
        if (p < pattern.size() && pattern[p] == '*') {
            if (++p == pattern.size()) return score;
            afterStar = p;
            // The star first takes no characters; each later mismatch lets it take one more.
            // Matching "*ab" to "aab" fails once at the second "a", retries from there and scores
            // 0x30003.
            retryAt = t + 1;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            score += pattern[p++] == '?' ? kWildcardScore : kLiteralScore;
            ++t;
        } else if (afterStar) {
            p = *afterStar;
            t = retryAt++;
        } else {
            return std::nullopt;
        }
    }
    // With the text used up, only stars may be left in the pattern, as each can stand for an empty
    // run.
    return pattern.find_first_not_of('*', p) == pattern.npos ? std::optional(score) : std::nullopt;
}

}  // namespace

bool isValidFolderPath(const Path& path) {
    return !path.empty() && path.native().find('\0') == std::string::npos;
}
bool isNewFolderPath(const Path& path) {
    return isValidFolderPath(path) && !folderExists(path);
}
bool isNewFilePath(const Path& path) {
    return isValidFolderPath(path) && path.has_filename() && !fileExists(path);
}

bool isReadOnlyFilePath(const Path& path) {
    return fileExists(path) && isReadOnly(path);
}
bool isReadOnlyFolderPath(const Path& path) {
    return folderExists(path) && isReadOnly(path);
}
bool isWritableFilePath(const Path& path) {
    return fileExists(path) && !isReadOnly(path);
}
bool isWritableFolderPath(const Path& path) {
    return folderExists(path) && !isReadOnly(path);
}

bool isFileLocked(const Path& path) {
    return isWritableFilePath(path) && isLockedByOther(path);
}

bool isNumericText(std::string_view text) {
    return trim(text).find_first_not_of("0123456789-.") == text.npos;
}

std::optional<std::uint32_t> wildcardMatch(std::string_view pattern, std::string_view text) {
    // In ASCII a byte is a character; other text is widened so that "?" takes a whole code point,
    // not one byte of it.
    if (isAscii(pattern) && isAscii(text)) return match(pattern, text);
    return match<char32_t>(toUtf32(pattern), toUtf32(text));
}

std::optional<std::uint32_t> wildcardMatchNoCase(std::string_view pattern, std::string_view text) {
    return wildcardMatch(toLower(pattern), toLower(text));
}

}  // namespace qorv
