#pragma once
// The Russian order and case pairs of Windows-1251, for all 256 codes.
#include <string>
#include <string_view>

namespace dorv {

unsigned char toUpper1251(unsigned char c);
unsigned char toLower1251(unsigned char c);
bool isLetter1251(unsigned char c);
bool isUpper1251(unsigned char c);
std::string upper1251(std::string_view s);
std::string lower1251(std::string_view s);

// Position of a code in the collating sequence (0..255, a permutation): lower case just before its
// upper case, Latin before Cyrillic, Ё right after Е.
unsigned char collationWeight(unsigned char c);

// Compare in the collating sequence; trailing blanks carry no meaning. <0, 0, >0.
int compare1251(std::string_view a, std::string_view b);
// The same without regard to letter case.
int compareNoCase1251(std::string_view a, std::string_view b);

// Bytes whose plain byte order is the case-insensitive collating order (trailing blanks dropped).
// Stored beside a name so that any tool can page the file in name order.
std::string caseFoldedSortKey(std::string_view s);

} // namespace dorv
