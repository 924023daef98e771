#pragma once
// DOS (code page 866) text, as bank-client files marked "Кодировка=DOS" hold it, read into the
// Windows-1251 the core keeps.
#include <string>
#include <string_view>

namespace dorv {

// Unicode code point of one CP866 byte.
char32_t cp866CodePoint(unsigned char c);

// Every letter has its Windows-1251 byte; what the code page lacks (the box-drawing signs) becomes '?'.
std::string cp866ToCp1251(std::string_view dos);

} // namespace dorv
