#pragma once
// An exact decimal number: sign, significant digits and a power of ten. No floating point, so a sum
// typed as text keeps every digit it was typed with.
#include <cstdint>
#include <string>
#include <string_view>

namespace dorv {

class Decimal {
public:
    // Powers of ten are held within this bound; beyond it no value can matter for display.
    static constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;

    Decimal() = default; // zero
    static Decimal fromInt(std::int64_t v);
    // digits: decimal digits only (leading and trailing zeros allowed); value = ±digits × 10^exponent.
    static Decimal fromDigits(bool negative, std::string_view digits, std::int64_t exponent);

    bool isZero() const { return digits_.empty(); }
    bool isNegative() const { return negative_; }
    Decimal abs() const;
    // Significant digits without leading or trailing zeros; empty for zero.
    const std::string& digits() const { return digits_; }
    std::int64_t exponent() const { return exponent_; }
    // Digits before the decimal point (0 for values below 1).
    std::int64_t integerDigitCount() const;

    // Rounded to the given number of decimals, a 5 rounding away from zero.
    Decimal rounded(int decimals) const;
    // Unsigned digits with exactly `decimals` decimals ("1234.50"); for a value of at most
    // maxIntegerDigits digits before the point, else empty.
    std::string toFixed(int decimals, std::int64_t maxIntegerDigits = 64) const;
    // Plain notation ("-12.5"), or digits with an exponent ("1E+1000000") when that would be long.
    std::string toString() const;

    bool operator==(const Decimal&) const = default;

private:
    void normalize();

    bool negative_ = false;
    std::string digits_;
    std::int64_t exponent_ = 0;
};

// The sum as the payment order's text holds it: leading blanks, an optional "-", digits, a "," or
// "." and the fraction's digits, then "E" or "e", an optional sign and the power of ten. Reading
// stops at the first other character; nothing readable gives 0.
Decimal readSum(std::string_view cp1251);

} // namespace dorv
