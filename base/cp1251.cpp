/*
 * Converts text between Windows-1251 bytes and UTF-8 through two opposite tables: kHigh leads from
 * a byte to its code point, and kBytes, built from it at compile time, leads back. Toward UTF-8 a
 * byte passes codePointOf and then appendUtf8; the other way decodeUtf8 takes one character off
 * the text and byteOf finds its byte. The callers differ in how they treat a character that fails:
 * fromUtf8 gives up, cp1251Into writes '?' and firstUnrepresentable returns it.
 */
#include "base/cp1251.h"

#include <array>

namespace dorv {
namespace {

// Code points of 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Bytes of the code points below U+0800 and of the punctuation block (U+2000..U+21FF: dashes, quotes,
// the number sign), where every character of the code page lies; -1: none.
struct ByteTable {
    std::array<short, 0x800> low{};
    std::array<short, 0x200> punctuation{};
};

// Inverts the mapping of codePointOf by running over all 256 bytes. Unfilled places must hold -1
// and not 0, because 0 is the byte of U+0000. For example, 0x88 is kHigh[8], U+20AC, so
// punctuation[0xAC] becomes 0x88.
constexpr ByteTable makeByteTable() {
    ByteTable t;
    t.low.fill(-1);
    t.punctuation.fill(-1);
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = b < 0x80 ? static_cast<char32_t>(b) : b < 0xC0 ? kHigh[static_cast<std::size_t>(b - 0x80)]
                                                                           : static_cast<char32_t>(0x0410 + (b - 0xC0));
        if (cp < 0x800) t.low[cp] = static_cast<short>(b);
        else t.punctuation[cp - 0x2000] = static_cast<short>(b);
    }
    return t;
}

constexpr ByteTable kBytes = makeByteTable();

// Three bytes are enough, since the characters of the code page all lie below U+10000. U+0410
// becomes 0xC0 | 0x10 and 0x80 | 0x10, that is D0 90.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns -1 on a malformed sequence.
long decodeUtf8(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    // The high bits of the lead byte give the length: 110 two bytes, 1110 three, 11110 four. A
    // continuation byte in this place gives 0 and fails, as does a sequence cut off by the end of
    // the text. i moves only on success, so a caller that goes on must step past the bad byte
    // itself.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return -1;
    long cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 2) return -1;
        cp = (cp << 6) | (c & 0x3F);
    }
    // An overlong form would let a byte such as NUL or '/' pass unseen.
    static constexpr long kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 AF, for instance, decodes to 0x2F, below the 0x80 that a two-byte form must reach.
    if (cp < kShortest[len]) return -1;
    i += len;
    return cp;
}

} // namespace

char32_t codePointOf(unsigned char c) {
    if (c < 0x80) return c;
    if (c < 0xC0) return kHigh[c - 0x80];
    return 0x0410 + (c - 0xC0);
}

int byteOf(char32_t cp) {
    if (cp < 0x800) return kBytes.low[cp];
    if (cp >= 0x2000 && cp < 0x2200) return kBytes.punctuation[cp - 0x2000];
    return -1;
}

std::string toUtf8(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (char c : cp1251) appendUtf8(out, codePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> fromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        long cp = decodeUtf8(utf8, i);
        if (cp < 0) return std::nullopt;
        int b = byteOf(static_cast<char32_t>(cp));
        if (b < 0) return std::nullopt;
        out += static_cast<char>(b);
    }
    return out;
}

std::string cp1251(std::string_view utf8) {
    // Never longer than the UTF-8: each character becomes one byte.
    std::string out(utf8.size(), '\0');
    out.resize(cp1251Into(utf8, out.data(), out.size()));
    return out;
}

std::size_t cp1251Into(std::string_view utf8, char* out, std::size_t cap) {
    std::size_t n = 0;
    // Each pass writes one byte and uses up at least one, so checking n once per pass keeps the
    // writes within cap.
    for (std::size_t i = 0; i < utf8.size() && n < cap;) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out[n++] = static_cast<char>(b);
            ++i;
            continue;
        }
        // Two bytes, not overlong: the Cyrillic letters, which most texts are made of.
        if (b >= 0xC2 && b < 0xE0 && i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) >> 6) == 2) {
            // Eleven bits reach at most 0x7FF, the last index of low. D0 90 gives 0x410 and so the
            // byte 0xC0.
            const short c = kBytes.low[((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu)];
            out[n++] = c < 0 ? '?' : static_cast<char>(c);
            i += 2;
            continue;
        }
        long cp = decodeUtf8(utf8, i);
        if (cp < 0) {
            ++i;
            out[n++] = '?';
            continue;
        }
        const int byte = byteOf(static_cast<char32_t>(cp));
        out[n++] = byte < 0 ? '?' : static_cast<char>(byte);
    }
    return n;
}

std::string firstUnrepresentable(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t start = i;
        long cp = decodeUtf8(utf8, i);
        if (cp < 0) return std::string(utf8.substr(start, 1));
        if (byteOf(static_cast<char32_t>(cp)) < 0) return std::string(utf8.substr(start, i - start));
    }
    return {};
}

} // namespace dorv
