#pragma once
// What the checks of typed values share: blanks around a value carry no meaning, and only ASCII
// digits count as digits (a Windows-1251 or UTF-8 text alike).
#include <algorithm>
#include <string_view>

namespace dorv {

inline std::string_view withoutBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool allAsciiDigits(std::string_view s) { return std::all_of(s.begin(), s.end(), isAsciiDigit); }

} // namespace dorv
