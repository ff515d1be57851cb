#include "base/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "base/encoding.h"

namespace qorv {
namespace {

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr bool startsCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

std::string changeCase(std::string_view text, char (*changeAscii)(char), UChar32 (*changeAny)(UChar32)) {
    if (isAscii(text)) {
        std::string result(text);
        for (char& c : result) c = changeAscii(c);
        return result;
    }
    std::u32string wide = toUtf32(text);
    for (char32_t& c : wide) c = static_cast<char32_t>(changeAny(static_cast<UChar32>(c)));
    return fromUtf32(wide);
}

/// The characters that steer a terminal or break a line rather than show: the C0 and C1 controls, DEL, the line and
/// paragraph separators, and the marks that turn the direction of the text after them, which could make a value read
/// backwards or seem to hold another.
constexpr bool isShownAsBytes(UChar32 c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

/// Whether each byte of `text` is one from the space to the tilde, looked at eight at a time.
bool isPrintableAscii(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, text.data() + i, sizeof bytes);
        // A high bit is set by a byte from 0x80 on; once there is none, by 0x7F plus one, which carries into no other
        // byte; and by a byte below 0x20 less 0x20, whose borrow can set no bit unless there is such a byte.
        if ((bytes | (bytes + kOnes) | ((bytes - 0x20 * kOnes) & ~bytes)) & kHighBits) return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte <= 0x7E;
    });
}

std::size_t byteOffset(std::string_view text, std::size_t character) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (startsCharacter(text[i]) && character-- == 0) return i;
    }
    return text.size();
}

}  // namespace

std::string_view trim(std::string_view text, std::string_view characters) {
    return trimLeft(trimRight(text, characters), characters);
}

std::string_view trimLeft(std::string_view text, std::string_view characters) {
    return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

std::string_view trimRight(std::string_view text, std::string_view characters) {
    return text.substr(0, text.find_last_not_of(characters) + 1);
}

std::string toUpper(std::string_view text) {
    return changeCase(text, asciiUpper, u_toupper);
}
std::string toLower(std::string_view text) {
    return changeCase(text, asciiLower, u_tolower);
}

std::string foldCase(std::string_view text) {
    return changeCase(text, asciiLower, [](UChar32 c) { return u_foldCase(u_tolower(c), U_FOLD_CASE_DEFAULT); });
}

bool equalsFolded(std::string_view text, std::string_view folded) {
    std::size_t at = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        if (isAscii(text[offset])) {
            if (at == folded.size() || folded[at] != asciiLower(text[offset])) return false;
            ++offset;
            ++at;
            continue;
        }
        // As `foldCase` folds it: bytes that are no UTF-8 character stand for the replacement character.
        UChar32 c = 0;
        U8_NEXT(text.data(), offset, text.size(), c);
        c = c < 0 ? 0xFFFD : u_foldCase(u_tolower(c), U_FOLD_CASE_DEFAULT);
        char bytes[U8_MAX_LENGTH];
        std::size_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, c);
        if (folded.compare(at, length, bytes, length) != 0) return false;
        at += length;
    }
    return at == folded.size();
}

int compareNoCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (!isAscii(a[i]) || !isAscii(b[i])) return foldCase(a.substr(i)).compare(foldCase(b.substr(i)));
        if (const int difference = asciiLower(a[i]) - asciiLower(b[i])) return difference;
    }
    return (a.size() > common) - (b.size() > common);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return equalsNoCase(characters(text, 0, characterCount(prefix)), prefix);
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return foldCase(text).ends_with(foldCase(suffix));
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1)) {
        pieces.push_back(text.substr(0, end));
    }
    pieces.push_back(text);
    return pieces;
}

std::vector<std::string_view> splitWords(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> words;
    while (!(text = trimLeft(text, separators)).empty()) {
        words.push_back(text.substr(0, text.find_first_of(separators)));
        text.remove_prefix(words.back().size());
    }
    return words;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines = split(text, '\n');
    if (lines.back().empty()) lines.pop_back();
    for (std::string_view& line : lines) {
        if (line.ends_with('\r')) line.remove_suffix(1);
    }
    return lines;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    for (std::size_t at; !from.empty() && (at = text.find(from)) != text.npos; text.remove_prefix(at + from.size())) {
        result.append(text.substr(0, at)).append(to);
    }
    return result.append(text);
}

std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count_if(text, startsCharacter));
}

std::string_view characters(std::string_view text, std::size_t first, std::size_t count) {
    text.remove_prefix(byteOffset(text, first));
    return text.substr(0, byteOffset(text, count));
}

std::string quoteForMessage(std::string_view text, std::size_t longest) {
    // Most values are short and plain, and are shown as they are.
    if (text.size() <= longest && isPrintableAscii(text)) return std::string(text);
    const std::string_view shown = characters(text, 0, longest);
    std::string quote;
    for (std::size_t i = 0; i < shown.size();) {
        const std::size_t start = i;
        UChar32 c = 0;
        U8_NEXT(shown.data(), i, shown.size(), c);
        // A byte that is no part of a character is one to an 8-bit terminal: 0x9B is its CSI.
        if (c < 0) i = start + 1;
        if (c < 0 || isShownAsBytes(c)) {
            for (std::size_t byte = start; byte < i; ++byte)
                quote += fmt::format("\\x{:02X}", static_cast<unsigned char>(shown[byte]));
        } else {
            quote += shown.substr(start, i - start);
        }
    }
    if (shown.size() < text.size()) quote += "\u2026";
    return quote;
}

}  // namespace qorv
