/*
 * Holds a number as a string of digits times a power of ten. readSum, fromInt and rounded build
 * their results through fromDigits, whose call of normalize strips the outer zeros and gives zero
 * a single form, so that the default comparison compares values. toFixed and toString format from
 * that form, toFixed after rounding. The exponent stays within kExponentLimit, which leaves room
 * to add digit counts to it without overflow.
 */
#include "base/decimal.h"

#include <algorithm>
#include <cstdint>

namespace dorv {

namespace {

std::int64_t clampExponent(std::int64_t e) {
    return std::clamp(e, -Decimal::kExponentLimit, Decimal::kExponentLimit);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

Decimal Decimal::fromInt(std::int64_t v) {
    // Via unsigned so that the smallest int64 has a magnitude too.
    std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return fromDigits(v < 0, std::to_string(m), 0);
}

Decimal Decimal::fromDigits(bool negative, std::string_view digits, std::int64_t exponent) {
    Decimal d;
    d.negative_ = negative;
    d.digits_ = std::string(digits);
    d.exponent_ = clampExponent(exponent);
    d.normalize();
    return d;
}

void Decimal::normalize() {
    std::size_t first = digits_.find_first_not_of('0');
    if (first == std::string::npos) {
        digits_.clear();
        negative_ = false;
        exponent_ = 0;
        return;
    }
    std::size_t last = digits_.find_last_not_of('0');
    // Uses the old length, so it must run before digits_ is cut. "001200" with exponent 0 has last
    // = 3 and becomes "12" with exponent 6 - 1 - 3 = 2.
    exponent_ = clampExponent(exponent_ + static_cast<std::int64_t>(digits_.size() - 1 - last));
    digits_ = digits_.substr(first, last - first + 1);
}

Decimal Decimal::abs() const {
    Decimal d = *this;
    d.negative_ = false;
    return d;
}

std::int64_t Decimal::integerDigitCount() const {
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(digits_.size()) + exponent_);
}

Decimal Decimal::rounded(int decimals) const {
    if (isZero() || exponent_ >= -static_cast<std::int64_t>(decimals)) return *this;
    // Digits whose place is at least 10^-decimals.
    const std::int64_t keep = static_cast<std::int64_t>(digits_.size()) + exponent_ + decimals;
    // The value is under a tenth of the last kept place: 0.04 to no decimals has keep = 1 - 2 + 0
    // = -1. With keep = 0 the first digit still decides, and 0.5 becomes 1.
    if (keep < 0) return Decimal();
    const bool up = digits_[static_cast<std::size_t>(keep)] >= '5';
    std::string kept = digits_.substr(0, static_cast<std::size_t>(keep));
    if (up) {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        // Either all kept digits were 9 or none was kept: 9.99 to one decimal turns "99" into "00"
        // and then "100", which stands for 10.0.
        if (i == 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i - 1];
    }
    return fromDigits(negative_, kept, -static_cast<std::int64_t>(decimals));
}

std::string Decimal::toFixed(int decimals, std::int64_t maxIntegerDigits) const {
    const Decimal r = rounded(decimals);
    const std::int64_t intDigits = r.integerDigitCount();
    // Checked after rounding, which can add a digit (9.99 to 10.0), and before the loop below,
    // whose length grows with the exponent.
    if (intDigits > maxIntegerDigits) return {};
    std::string out;
    const auto n = static_cast<std::int64_t>(r.digits_.size());
    // Digit at place 10^p, p counted from the units.
    auto digitAt = [&](std::int64_t p) -> char {
        // A place outside the stored digits is a zero: 0.05 holds only "5" with exponent -2, so p
        // = -1 gives index -1 and p = -2 gives index 0.
        std::int64_t index = n - 1 - (p - r.exponent_);
        return index >= 0 && index < n ? r.digits_[static_cast<std::size_t>(index)] : '0';
    };
    if (intDigits == 0) out += '0';
    for (std::int64_t p = intDigits - 1; p >= 0; --p) out += digitAt(p);
    if (decimals > 0) {
        out += '.';
        for (std::int64_t p = -1; p >= -static_cast<std::int64_t>(decimals); --p) out += digitAt(p);
    }
    return out;
}

std::string Decimal::toString() const {
    if (isZero()) return "0";
    std::string sign = negative_ ? "-" : "";
    const std::int64_t fractionDigits = std::max<std::int64_t>(0, -exponent_);
    // Up to 64 padding zeros are written out; beyond that all digits stand before the E, as in
    // 12E+100.
    if (exponent_ > 64 || fractionDigits > 64 + static_cast<std::int64_t>(digits_.size()))
        return sign + digits_ + "E" + (exponent_ < 0 ? "-" : "+") + std::to_string(exponent_ < 0 ? -exponent_ : exponent_);
    return sign + toFixed(static_cast<int>(fractionDigits), INT64_MAX);
}

Decimal readSum(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    std::string digits;
    std::int64_t exponent = 0;
    bool anyDigit = false;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        anyDigit = true;
        if (!digits.empty() || s[i] != '0') digits += s[i];
    }
    if (i < s.size() && (s[i] == ',' || s[i] == '.')) {
        for (++i; i < s.size() && isDigit(s[i]); ++i) {
            anyDigit = true;
            digits += s[i];
            --exponent; // bounded by the length of the text
        }
    }
    if (anyDigit && i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
        // An E with no digit after it is ignored: "5E+" reads as 5.
        if (j < s.size() && isDigit(s[j])) {
            // Capped at each step, so a long run of digits cannot overflow the product.
            std::int64_t power = 0;
            for (; j < s.size() && isDigit(s[j]); ++j)
                power = std::min<std::int64_t>(power * 10 + (s[j] - '0'), Decimal::kExponentLimit);
            exponent += expNegative ? -power : power;
        }
    }
    // "-1,5E3" arrives here as digits "15" and exponent -1 + 3 = 2, which is -1500.
    return Decimal::fromDigits(negative, digits, exponent);
}

} // namespace dorv
