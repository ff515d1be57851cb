/*
 * Converts between UTF-8, the form these functions share, and UTF-32, UTF-16LE and Windows-1252,
 * with ICU doing the decoding. decodeText picks a converter by the leading mark or, without one,
 * by whether firstNonUtf8Byte finds a bad byte. isUtf16Text stands apart: it judges by the mark or
 * by where NUL bytes fall, and decodeText does not consult it.
 */
#include "base/encoding.h"

#include <algorithm>

#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace qorv {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::int32_t length(std::string_view text) {
    return static_cast<std::int32_t>(text.size());
}

/// The character at `offset`, which moves past it; negative when the bytes there are not UTF-8.
UChar32 nextCharacter(std::string_view text, std::size_t& offset) {
    UChar32 c = 0;
    // U8_NEXT moves the offset on even over malformed bytes, so the loops that call this come to
    // an end.
    U8_NEXT(text.data(), offset, text.size(), c);
    return c;
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    return text.toUTF8String(result);
}

}  // namespace

bool isAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return isAscii(c); });
}

std::size_t firstNonUtf8Byte(std::string_view bytes) {
    for (std::size_t offset = 0; offset < bytes.size();) {
        const std::size_t start = offset;
        if (isAscii(bytes[offset])) {
            ++offset;
        } else if (nextCharacter(bytes, offset) < 0) {
            // The decoder has already moved the offset past the bad bytes, so the place saved
            // before it is the answer.
            return start;
        }
    }
    return std::string_view::npos;
}

bool isUtf8(std::string_view bytes) {
    return firstNonUtf8Byte(bytes) == std::string_view::npos;
}

std::u32string toUtf32(std::string_view text) {
    std::u32string result;
    for (std::size_t offset = 0; offset < text.size();) {
        const UChar32 c = nextCharacter(text, offset);
        result += c < 0 ? kReplacement : static_cast<char32_t>(c);
    }
    return result;
}

std::string fromUtf32(std::u32string_view text) {
    icu::UnicodeString wide;
    for (char32_t c : text) wide.append(static_cast<UChar32>(c));
    return toUtf8(wide);
}

std::string toUtf16Le(std::string_view text) {
    const auto wide = icu::UnicodeString::fromUTF8({text.data(), length(text)});
    std::string bytes;
    // Goes by UTF-16 units, low byte first, so a character beyond U+FFFF gives four bytes: U+1F600
    // is D83D DE00 and becomes 3D D8 00 DE.
    for (std::int32_t i = 0; i < wide.length(); ++i) {
        bytes += static_cast<char>(wide[i] & 0xFF);
        bytes += static_cast<char>(wide[i] >> 8);
    }
    return bytes;
}

std::string fromUtf16Le(std::string_view bytes) {
    return toUtf8({bytes.data(), length(bytes), "UTF-16LE"});
}

std::string fromWindows1252(std::string_view bytes) {
    return toUtf8({bytes.data(), length(bytes), "windows-1252"});
}

bool isUtf16Text(std::string_view start) {
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return true;
    const std::size_t pairs = start.size() / 2;
    if (pairs == 0) return false;
    // The digits, separators and Latin letters of a point file put a NUL into the high byte of their pair, and only
    // the odd character of another script puts one into the low byte. A text of one byte a character holds none.
    const auto nulsAt = [&](std::size_t half) {
        std::size_t nuls = 0;
        for (std::size_t pair = 0; pair < pairs; ++pair) nuls += start[2 * pair + half] == '\0' ? 1 : 0;
        return nuls;
    };
    const std::size_t odd = nulsAt(1);
    const std::size_t even = nulsAt(0);
    const std::size_t high = std::max(odd, even);
    const std::size_t low = std::min(odd, even);
    // Comparing the larger count with the smaller lets either byte order pass. The text "1,2\n" in
    // UTF-16 has 4 pairs and counts of 4 and 0, so 8 >= 4 and 0 < 4 hold. Eight zero bytes count 4
    // and 4, and 32 < 4 fails, so a run of zeros is not taken for text.
    return 2 * high >= pairs && 8 * low < high;
}

std::string decodeText(std::string_view bytes) {
    constexpr std::string_view kUtf16Mark = "\xFF\xFE";
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kUtf16Mark)) return fromUtf16Le(bytes.substr(kUtf16Mark.size()));
    if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    // UTF-8 is tried first because it can be checked; Windows-1252 has no such test and would
    // misread it.
    return isUtf8(bytes) ? std::string(bytes) : fromWindows1252(bytes);
}

}  // namespace qorv
