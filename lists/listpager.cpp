/*
 * Converts between a key value and a scroll thumb position in percent, in both directions. Numbers
 * are interpolated linearly between the lowest and highest key; names are first turned into
 * fractions by nameFraction, and alphabeticAt unpacks a fraction back into letters. Both name
 * directions share one digit table, built on first use.
 */
#include "lists/listpager.h"

#include <array>
#include <cmath>

#include "base/collation.h"

namespace dorv {
namespace {

// A name as a fraction of the alphabet: its first characters, case folded, as digits of a number
// whose base is the count of characters that can stand in a folded name, in collating order.
constexpr int kDigits = 3;

struct FoldedAlphabet {
    std::array<int, 256> digitOfWeight{};
    std::array<unsigned char, 256> codeOfDigit{};
    int base = 0;
    FoldedAlphabet() {
        std::array<int, 256> codeOfWeight{};
        codeOfWeight.fill(-1);
        for (int c = 0; c < 256; ++c)
            if (toUpper1251(static_cast<unsigned char>(c)) == c) codeOfWeight[collationWeight(static_cast<unsigned char>(c))] = c;
        // Walking the weights in order gives folded characters consecutive digits in collating
        // order. A weight with no folded character takes the number of the next digit, which keeps
        // the table ascending.
        for (int w = 0; w < 256; ++w) {
            digitOfWeight[static_cast<std::size_t>(w)] = base;
            if (codeOfWeight[static_cast<std::size_t>(w)] >= 0)
                codeOfDigit[static_cast<std::size_t>(base++)] = static_cast<unsigned char>(codeOfWeight[static_cast<std::size_t>(w)]);
        }
    }
};

const FoldedAlphabet& alphabet() {
    static const FoldedAlphabet a;
    return a;
}

// In base 10, digits 1, 2, 3 would give 0.123. Names alike in their first kDigits folded
// characters give the same fraction.
double nameFraction(std::string_view name) {
    const auto& a = alphabet();
    std::string key = caseFoldedSortKey(name);
    double f = 0, scale = 1.0 / a.base;
    for (int i = 0; i < kDigits && i < static_cast<int>(key.size()); ++i) {
        f += a.digitOfWeight[static_cast<unsigned char>(key[static_cast<std::size_t>(i)])] * scale;
        scale /= a.base;
    }
    return f;
}

} // namespace

int numericThumb(std::int64_t value, std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) return 50;
    value = std::clamp(value, lo, hi);
    // Both directions round down, so a round trip may land lower: 1 in 0..3 gives 33, and
    // numericAt turns 33 back into 0.
    return static_cast<int>((value - lo) * 100 / (hi - lo));
}

std::int64_t numericAt(int percent, std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) return lo;
    percent = std::clamp(percent, 0, 100);
    return lo + (hi - lo) * percent / 100;
}

int alphabeticThumb(std::string_view name, std::string_view first, std::string_view last) {
    double lo = nameFraction(first), hi = nameFraction(last);
    // Also taken when first and last differ only after the third character; it keeps the division
    // below from meeting zero.
    if (hi <= lo) return 50;
    double v = std::clamp(nameFraction(name), lo, hi);
    return static_cast<int>(std::lround((v - lo) * 100 / (hi - lo)));
}

std::string alphabeticAt(int percent, std::string_view first, std::string_view last) {
    double lo = nameFraction(first), hi = nameFraction(last);
    double v = lo + (hi - lo) * std::clamp(percent, 0, 100) / 100.0;
    const auto& a = alphabet();
    std::string prefix;
    for (int i = 0; i < kDigits; ++i) {
        // Each multiplication moves the next digit in front of the point: in base 10, 0.123 yields
        // 1, then 2, then 3. The clamp keeps d a valid index despite rounding.
        v *= a.base;
        int d = std::clamp(static_cast<int>(v), 0, a.base - 1);
        v -= d;
        unsigned char code = a.codeOfDigit[static_cast<std::size_t>(d)];
        if (code < 0x20) break; // control characters make no sensible name prefix
        prefix.push_back(static_cast<char>(code));
    }
    while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
    return prefix;
}

} // namespace dorv
