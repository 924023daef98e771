#pragma once
// Windows-1251 <-> UTF-8. Every text the core holds is Windows-1251 bytes; UTF-8 exists only at the
// window boundary and in this program's own source literals.
#include <optional>
#include <string>
#include <string_view>

namespace dorv {

// Always succeeds: every Windows-1251 byte has a Unicode character (0x98 maps to U+0098).
std::string toUtf8(std::string_view cp1251);

// nullopt when the text holds a character that Windows-1251 cannot represent, or is not valid UTF-8.
std::optional<std::string> fromUtf8(std::string_view utf8);

// For the program's own literals, which are known to fit: an unrepresentable character becomes '?'.
std::string cp1251(std::string_view utf8);

// The first character of utf8 that Windows-1251 cannot hold, as UTF-8; empty when all fit.
std::string firstUnrepresentable(std::string_view utf8);

// Unicode code point of one Windows-1251 byte, and the reverse (-1 when it has none).
char32_t codePointOf(unsigned char c);
int byteOf(char32_t cp);

} // namespace dorv
