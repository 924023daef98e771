#pragma once
// Number pictures "@n…" / "@N…": an optional fill character ("_" blanks, "0" zeros, "*" asterisks),
// the total width, optionally "." and the decimals, optionally "B" (blank when zero). Without a fill
// character the digits are grouped by threes with ",". No sign is shown.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/decimal.h"

namespace dorv {

class NumberPicture {
public:
    static constexpr int kMaxWidth = 64;

    // nullopt for text that is not a number picture this program can show.
    static std::optional<NumberPicture> parse(std::string_view picture);

    int width() const { return width_; }
    int decimals() const { return decimals_; }
    bool grouped() const { return grouped_; }
    char fill() const { return fill_; }
    bool blankWhenZero() const { return blankWhenZero_; }

    // Exactly width() characters; all '#' but the decimal point when the value does not fit.
    std::string format(const Decimal& value) const;
    std::string format(std::int64_t value) const { return format(Decimal::fromInt(value)); }

    // Typed text of a whole-number picture: leading and trailing blanks skipped, at most as many
    // digits as the picture shows; a sign, a letter or one digit too many make it invalid (nullopt).
    // Empty text reads as 0.
    std::optional<std::int64_t> parseEntry(std::string_view text) const;

private:
    int width_ = 0;
    int decimals_ = 0;
    int integerPositions_ = 0; // digits and separators before the decimal point
    int separators_ = 0;
    char fill_ = ' ';
    bool grouped_ = true;
    bool blankWhenZero_ = false;
};

} // namespace dorv
