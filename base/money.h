#pragma once
// Sums of money as whole kopecks: read from the text an order keeps, and written in words as a bank
// expects them on the form. Never a floating-point number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dorv {

// The largest sum read: 13 digits of rubles and two of kopecks.
inline constexpr std::int64_t kMaxAmount = 999'999'999'999'999;
// The largest written in words: hundreds of billions of rubles.
inline constexpr std::int64_t kMaxInWords = 99'999'999'999'999;

// Why a text is no sum.
enum class AmountFault { None, Empty, BadCharacter, Negative, TooManyDecimals, TooLarge };

struct AmountReading {
    std::int64_t kopecks = 0;
    AmountFault fault = AmountFault::None;
    explicit operator bool() const { return fault == AmountFault::None; }
};

// A sum as the user types it (Windows-1251 or ASCII): blanks around it, digits, then a "," or "."
// and at most two digits of kopecks ("1500", "1500,5", "1500.50"). Nothing else is taken.
AmountReading readAmount(std::string_view text);

// 0 to kMaxInWords as a bank writes field 6, in UTF-8: "Одна тысяча пятьсот рублей 50 копеек".
// Outside that range: the empty text.
std::string sumInWords(std::int64_t kopecks);
// Rubles, the separator, two digits of kopecks: "1500.50" for the bank's files, "1500-50" on the form.
std::string sumInFigures(std::int64_t kopecks, char separator);

} // namespace dorv
