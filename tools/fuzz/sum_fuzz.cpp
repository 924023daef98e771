// Any sum text reads to a number and shows in the sum picture as 13 characters of the expected kinds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/decimal.h"
#include "data/numberpicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Parsed on the first call and shared by later runs.
    static const auto sum = dorv::NumberPicture::parse("@N13.2");
    static const auto whole = dorv::NumberPicture::parse("@n_4");
    const std::string text(reinterpret_cast<const char*>(data), size);

    const dorv::Decimal d = dorv::readSum(text);
    const std::string shown = sum->format(d);
    if (shown.size() != 13 || shown[10] != '.') std::abort();
    for (char c : shown)
        if (!(c == ' ' || c == ',' || c == '.' || c == '#' || (c >= '0' && c <= '9'))) std::abort();
    // Overflow is judged after rounding: 9999999999.999 has ten integer digits but rounds to
    // 10000000000.00, whose eleven do not fit before the point, so the picture must show '#' in
    // its first character.
    if ((shown[0] == '#') != (d.rounded(2).integerDigitCount() > 10)) std::abort();
    if (d.isZero() && shown != "         0.00") std::abort();

    const auto entered = whole->parseEntry(text);
    if (entered) {
        if (*entered < 0 || *entered > 9999) std::abort();
        // An accepted entry must survive a round trip: its formatted text reads back as the same
        // number.
        if (whole->parseEntry(whole->format(*entered)) != entered) std::abort();
    }
    return 0;
}
