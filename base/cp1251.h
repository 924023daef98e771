#pragma once
// Windows-1251 <-> UTF-8. Every text the core holds is Windows-1251 bytes; UTF-8 exists only at the
// window boundary and in this program's own source literals.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dorv {

// Always succeeds: every Windows-1251 byte has a Unicode character (0x98 maps to U+0098).
std::string toUtf8(std::string_view cp1251);

// nullopt when the text holds a character that Windows-1251 cannot represent, or is not valid UTF-8.
std::optional<std::string> fromUtf8(std::string_view utf8);

// For the program's own literals, which are known to fit, and for text another tool stored: an
// unrepresentable character becomes '?', and so does each byte of a malformed sequence.
std::string cp1251(std::string_view utf8);

// The same into at most cap bytes at out, without allocating (the stores read every text of every row
// a list shows through it). Returns the bytes written: the first cap of what cp1251 would give.
std::size_t cp1251Into(std::string_view utf8, char* out, std::size_t cap);

// The first character of utf8 that Windows-1251 cannot hold, as UTF-8; empty when all fit.
std::string firstUnrepresentable(std::string_view utf8);

// Unicode code point of one Windows-1251 byte, and the reverse (-1 when it has none).
char32_t codePointOf(unsigned char c);
int byteOf(char32_t cp);

} // namespace dorv
