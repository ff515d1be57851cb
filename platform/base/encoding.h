#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Conversions for the places where a file is read or written. What cannot be decoded becomes U+FFFD.

namespace qorv {

constexpr bool isAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}
bool isAscii(std::string_view text);
bool isUtf8(std::string_view bytes);

std::u32string toUtf32(std::string_view text);
std::string fromUtf32(std::u32string_view text);

/// Neither adds nor removes a byte-order mark.
std::string toUtf16Le(std::string_view text);
std::string fromUtf16Le(std::string_view bytes);

std::string fromWindows1252(std::string_view bytes);

/// The text of a file of unknown encoding: UTF-16LE or UTF-8 by its byte-order mark, which is dropped; without one,
/// UTF-8 when it is valid as such and otherwise Windows-1252.
std::string decodeText(std::string_view bytes);

/// Whether `start`, the first bytes of a file, are UTF-16 text: they begin with its byte-order mark, or, without one,
/// hold a NUL in the high byte of each digit, separator or Latin letter, half their characters at least, and seldom
/// one in the low byte.
bool isUtf16Text(std::string_view start);

/// Where the first byte lies that is no part of a UTF-8 character; `npos` when all are.
std::size_t firstNonUtf8Byte(std::string_view bytes);

}  // namespace qorv
