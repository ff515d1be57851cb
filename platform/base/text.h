#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// All text is UTF-8. Case is changed one character at a time, whatever the locale.

namespace qorv {

inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// These three return views into `text`.
std::string_view trim(std::string_view text, std::string_view characters = kWhiteSpace);
std::string_view trimLeft(std::string_view text, std::string_view characters = kWhiteSpace);
std::string_view trimRight(std::string_view text, std::string_view characters = kWhiteSpace);

std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

/// The text with every character in the form that case-blind comparisons use: lower case, and one form for letters
/// that have several, such as the two small sigmas or the micro sign and the small mu. The folded forms of two texts
/// compare, byte by byte, as `compareNoCase` compares the texts, so that many texts are sorted by folding each once.
std::string foldCase(std::string_view text);
/// Whether `foldCase(text)` is `folded`, told character by character without folding all of `text`: where many texts
/// are held against one, most differ from it in their first letter.
bool equalsFolded(std::string_view text, std::string_view folded);
/// Negative, zero or positive as `a` sorts before, with or after `b` when both are in lower case. Letters with two
/// small forms, such as the sigma, count as one.
int compareNoCase(std::string_view a, std::string_view b);
inline bool equalsNoCase(std::string_view a, std::string_view b) {
    return compareNoCase(a, b) == 0;
}
bool startsWithNoCase(std::string_view text, std::string_view prefix);
bool endsWithNoCase(std::string_view text, std::string_view suffix);

/// Orders the keys of a map or set ignoring case.
struct LessNoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return compareNoCase(a, b) < 0; }
};

/// The pieces between the separators, empty ones included, as views into `text`.
std::vector<std::string_view> split(std::string_view text, char separator);
/// The non-empty pieces between any of the separators, as views into `text`.
std::vector<std::string_view> splitWords(std::string_view text, std::string_view separators = kWhiteSpace);
/// The lines without their LF or CRLF, as views into `text`. A final line end starts no further line.
std::vector<std::string_view> splitLines(std::string_view text);

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

/// Length in characters, not bytes.
std::size_t characterCount(std::string_view text);
/// Up to `count` characters from character `first` on; empty past the end.
std::string_view characters(std::string_view text, std::size_t first, std::size_t count = std::string_view::npos);

/// The most characters of a value that a message quotes.
inline constexpr std::size_t kLongestQuote = 40;
/// `text` as a message quotes it: its first `longest` characters and "…" when it is longer, with each control
/// character shown as "\xNN", a byte at a time (U+009B as "\xC2\x9B"), so that no value from a file can flood a
/// message, break its line, cut it short or steer the terminal. So are the line and paragraph separators U+2028 and
/// U+2029, the marks that turn the direction of what follows them (U+202E and its kin), and each byte that is no part
/// of a UTF-8 character.
std::string quoteForMessage(std::string_view text, std::size_t longest = kLongestQuote);

}  // namespace qorv
