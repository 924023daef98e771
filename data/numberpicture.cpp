/*
 * Turns a number picture into widths and flags once, then uses them to lay out values and to read
 * typed text. parse works out the places before the decimal point and how many of them are
 * separators; format and parseEntry only read those fields. A picture outside the grammar gives
 * nullopt, a value too wide gives a row of '#'.
 */
#include "data/numberpicture.h"

#include <vector>

namespace dorv {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::optional<NumberPicture> NumberPicture::parse(std::string_view p) {
    if (p.size() < 3 || p[0] != '@' || (p[1] != 'n' && p[1] != 'N')) return std::nullopt;
    NumberPicture pic;
    std::size_t i = 2;
    if (p[i] == '_' || p[i] == '0' || p[i] == '*') {
        pic.fill_ = p[i] == '_' ? ' ' : p[i];
        pic.grouped_ = p[i] == '*';
        ++i;
    }
    // Reads digits from i and fails when there are none. Stopping as soon as the value passes
    // kMaxWidth keeps out at 649 or less, so a long run of digits cannot overflow it.
    auto number = [&](int& out) {
        std::size_t start = i;
        out = 0;
        for (; i < p.size() && isDigit(p[i]); ++i) {
            out = out * 10 + (p[i] - '0');
            if (out > kMaxWidth) return false;
        }
        return i > start;
    };
    if (!number(pic.width_) || pic.width_ < 1) return std::nullopt;
    if (i < p.size() && p[i] == '.') {
        ++i;
        if (!number(pic.decimals_)) return std::nullopt;
    }
    if (i < p.size() && (p[i] == 'B' || p[i] == 'b')) {
        pic.blankWhenZero_ = true;
        ++i;
    }
    if (i != p.size()) return std::nullopt;
    // For @n10.2 this is 10 - 3 = 7 places, of which (7 - 1) / 4 = 1 is a separator.
    pic.integerPositions_ = pic.width_ - (pic.decimals_ > 0 ? pic.decimals_ + 1 : 0);
    if (pic.integerPositions_ < 1) return std::nullopt;
    // A separator every fourth place from the units, never in the leftmost place.
    if (pic.grouped_) pic.separators_ = (pic.integerPositions_ - 1) / 4;
    return pic;
}

std::string NumberPicture::format(const Decimal& value) const {
    const Decimal r = value.rounded(decimals_).abs();
    if (blankWhenZero_ && r.isZero()) return std::string(static_cast<std::size_t>(width_), ' ');
    const std::string fixed = r.toFixed(decimals_, integerPositions_);
    if (fixed.empty()) {
        std::string out(static_cast<std::size_t>(width_), '#');
        if (decimals_ > 0) out[static_cast<std::size_t>(integerPositions_)] = '.';
        return out;
    }
    const std::string_view integer = std::string_view(fixed).substr(0, fixed.find('.'));

    // Kinds of the integer positions, left to right; digits that do not fit the digit places take
    // over separator places, the leftmost first.
    std::vector<bool> separator(static_cast<std::size_t>(integerPositions_), false);
    for (int k = 1; k <= separators_; ++k) separator[static_cast<std::size_t>(integerPositions_ - 4 * k)] = true;
    // With @n10.2 the separator sits at index 3 and six places are left for digits. 12345.6 needs
    // five and prints as " 12,345.60"; 1234567 needs seven, so spill is 1, the separator place
    // becomes a digit place and the result is "1234567.00".
    int spill = static_cast<int>(integer.size()) - (integerPositions_ - separators_);
    for (std::size_t pos = 0; pos < separator.size() && spill > 0; ++pos)
        if (separator[pos]) {
            separator[pos] = false;
            --spill;
        }

    std::string out(static_cast<std::size_t>(integerPositions_), fill_);
    std::size_t remaining = integer.size();
    for (std::size_t pos = separator.size(); pos-- > 0;) {
        // Once the digits have run out, a separator place keeps the fill character, so no comma
        // stands before the first digit.
        if (separator[pos]) {
            if (remaining > 0) out[pos] = ',';
        } else if (remaining > 0) {
            out[pos] = integer[--remaining];
        }
    }
    if (decimals_ > 0) out += fixed.substr(integer.size());
    return out;
}

std::optional<std::int64_t> NumberPicture::parseEntry(std::string_view text) const {
    if (decimals_ > 0) return std::nullopt;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::int64_t v = 0;
    int digits = 0;
    // Eighteen digits fit in 64 bits; nineteen might not.
    const int maxDigits = std::min(integerPositions_, 18);
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (isDigit(c)) {
            if (++digits > maxDigits) return std::nullopt;
            v = v * 10 + (c - '0');
        } else if (c == ',' && grouped_ && digits > 0) {
            // A comma is skipped wherever it stands after the first digit: 1,2,3 reads as 123.
            continue;
        } else {
            break;
        }
    }
    while (i < text.size() && text[i] == ' ') ++i;
    if (i != text.size()) return std::nullopt;
    return v;
}

} // namespace dorv
