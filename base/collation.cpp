/*
 * Sorts and changes the case of Windows-1251 text through tables indexed by character code. The
 * tables are built once, on first use, and are only read afterwards. Comparisons and sort keys
 * both drop trailing blanks and use the same weights, so a stored key orders names as
 * compareNoCase1251() does.
 */
#include "base/collation.h"

#include <array>

namespace dorv {
namespace {

struct Tables {
    std::array<unsigned char, 256> upper{}, lower{}, weight{};
    std::array<bool, 256> letter{};
};

void pair(Tables& t, int up, int low) {
    t.upper[low] = t.upper[up] = static_cast<unsigned char>(up);
    t.lower[low] = t.lower[up] = static_cast<unsigned char>(low);
    t.letter[low] = t.letter[up] = true;
}

Tables build() {
    Tables t;
    // Every code starts as its own upper and lower case, so whatever is not paired below passes
    // through unchanged.
    for (int c = 0; c < 256; ++c) t.upper[c] = t.lower[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) pair(t, c, c + 32);
    for (int c = 0xC0; c <= 0xDF; ++c) pair(t, c, c + 32);
    // The other Cyrillic letters of the code page: upper, lower.
    static constexpr int kOther[][2] = {{0xA8, 0xB8}, {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C},
                                        {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC},
                                        {0xA5, 0xB4}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    for (auto& p : kOther) pair(t, p[0], p[1]);

    // Collating sequence: controls, symbols, digits, Latin, Russian (Ё after Е), other Cyrillic.
    std::array<bool, 256> placed{};
    int next = 0;
    // The first placement wins and later ones are ignored. This lets the loops overlap, and since
    // each code is reached at least once, the weights are exactly 0 to 255.
    auto put = [&](int c) {
        if (!placed[c]) {
            placed[c] = true;
            t.weight[c] = static_cast<unsigned char>(next++);
        }
    };
    auto putPair = [&](int up) {
        put(t.lower[up]);
        put(up);
    };
    for (int c = 0; c < 0x20; ++c) put(c);
    put(' ');
    put(0xA0);
    for (int c = 0x21; c < 256; ++c)
        if (!t.letter[c] && !(c >= '0' && c <= '9')) put(c);
    for (int c = '0'; c <= '9'; ++c) put(c);
    for (int c = 'A'; c <= 'Z'; ++c) putPair(c);
    for (int c = 0xC0; c <= 0xDF; ++c) {
        putPair(c);
        // The weights run е 172, Е 173, ё 174, Ё 175, ж 176. The later pass over kOther meets Ё
        // again and leaves it there.
        if (c == 0xC5) putPair(0xA8); // Ё
    }
    for (auto& p : kOther) putPair(p[0]);
    return t;
}

const Tables& tables() {
    static const Tables t = build();
    return t;
}

// Only the plain space is dropped, not the no-break space 0xA0; a string of blanks becomes empty.
std::string_view trimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The first differing weight decides; if there is none, the shorter text comes first. Thus "ab  "
// equals "ab", and "ab" precedes "abc".
template <typename Map>
int compareBy(std::string_view a, std::string_view b, Map map) {
    a = trimRight(a);
    b = trimRight(b);
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        int wa = map(static_cast<unsigned char>(a[i]));
        int wb = map(static_cast<unsigned char>(b[i]));
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

unsigned char toUpper1251(unsigned char c) { return tables().upper[c]; }
unsigned char toLower1251(unsigned char c) { return tables().lower[c]; }
bool isLetter1251(unsigned char c) { return tables().letter[c]; }
bool isUpper1251(unsigned char c) { return tables().letter[c] && tables().upper[c] == c; }
unsigned char collationWeight(unsigned char c) { return tables().weight[c]; }

std::string upper1251(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(toUpper1251(static_cast<unsigned char>(c)));
    return out;
}

std::string lower1251(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(toLower1251(static_cast<unsigned char>(c)));
    return out;
}

// Case counts at the first difference, not merely as a tie-break: "ab" precedes "Aa", because a
// (110) is below A (111).
int compare1251(std::string_view a, std::string_view b) {
    return compareBy(a, b, [](unsigned char c) { return collationWeight(c); });
}

int compareNoCase1251(std::string_view a, std::string_view b) {
    return compareBy(a, b, [](unsigned char c) { return collationWeight(toUpper1251(c)); });
}

// "aB " gives the two bytes 111 and 113, the weights of A and B. Keys must be compared as unsigned
// bytes, since Cyrillic weights exceed 127. A change to the collating sequence makes keys already
// stored disagree with new ones.
std::string caseFoldedSortKey(std::string_view s) {
    s = trimRight(s);
    std::string key(s.size(), '\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        key[i] = static_cast<char>(collationWeight(toUpper1251(static_cast<unsigned char>(s[i]))));
    return key;
}

} // namespace dorv
