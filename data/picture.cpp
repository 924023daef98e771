/*
 * Turns a picture code into a text, number or date picture and then sends each call to the part
 * that matches its kind. Values pass in and out as text: display formats a stored value, and
 * parseEntry turns typed text back into a stored value or gives nullopt when it is refused. Dates
 * travel as whole numbers written in digits, with 0 for no date. A Picture is made through parse,
 * which fills the one part its kind needs, and the other methods use that part without checking it
 * again.
 */
#include "data/picture.h"

#include <charconv>

#include "data/datepicture.h"

namespace dorv {
namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A date value held as text; anything that is not a whole number counts as no date.
StandardDate dateValue(std::string_view value) {
    value = trimBlanks(value);
    StandardDate d = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), d);
    // from_chars stops quietly at the first character it can't use, so the end check is what turns
    // "123x" into 0 instead of 123. Empty and overflowing text fail through ec.
    return ec == std::errc() && end == value.data() + value.size() ? d : 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Typed text of a picture with decimals: digits, one "." or ",", no more decimals than the picture
// shows and no more whole digits than fit; no sign, since none is shown.
std::optional<Decimal> readDecimalEntry(std::string_view typed, const NumberPicture& picture) {
    typed = trimBlanks(typed);
    std::string digits;
    int whole = 0, fraction = 0;
    bool point = false;
    for (char c : typed) {
        if (isDigit(c)) {
            // A zero typed as the very first digit takes no whole place, so "0,5" counts no whole
            // digits and one decimal.
            if (point) ++fraction;
            else if (!digits.empty() || c != '0') ++whole;
            digits += c;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // The decimal point takes one character of the width: width 8 with 2 decimals leaves 5 whole
    // digits.
    int wholeRoom = picture.width() - picture.decimals() - 1;
    if (fraction > picture.decimals() || whole > wholeRoom) return std::nullopt;
    // The digits are kept without the point and scaled by the decimals typed: "12,5" gives "125"
    // with exponent -1.
    return Decimal::fromDigits(false, digits, -fraction);
}

} // namespace

std::optional<Picture> Picture::parse(std::string_view code, const LongDateMask* longDate) {
    // Three characters at least, so that code[1] exists and something follows the letter.
    if (code.size() < 3 || code[0] != '@') return std::nullopt;
    Picture p;
    p.code_ = std::string(code);
    switch (code[1]) {
    case 's':
    case 'S':
        p.text_ = TextPicture::parse(code);
        if (!p.text_) return std::nullopt;
        p.kind_ = Kind::Text;
        return p;
    case 'n':
    case 'N':
        p.number_ = NumberPicture::parse(code);
        if (!p.number_) return std::nullopt;
        p.kind_ = Kind::Number;
        p.blank_ = p.number_->blankWhenZero();
        return p;
    case 'd':
    case 'D': {
        if (!longDate) return std::nullopt;
        std::string_view rest = code.substr(2);
        // The blank mark comes off before the comparison, so "@D18B" is the same picture as "@D18"
        // with blank_ set.
        if (!rest.empty() && (rest.back() == 'B' || rest.back() == 'b')) {
            p.blank_ = true;
            rest.remove_suffix(1);
        }
        if (rest != "18") return std::nullopt;
        p.kind_ = Kind::Date;
        // Only the pointer is kept, so the mask must outlive this picture and its copies.
        p.longDate_ = longDate;
        return p;
    }
    default:
        return std::nullopt;
    }
}

int Picture::width() const {
    switch (kind_) {
    case Kind::Text:
        return text_->width();
    case Kind::Number:
        return number_->width();
    case Kind::Date:
        return longDate_->width();
    }
    return 0;
}

std::string Picture::display(std::string_view value) const {
    switch (kind_) {
    case Kind::Text:
        return text_->format(value);
    case Kind::Number:
        return number_->format(readSum(value));
    case Kind::Date:
        return displayDate(dateValue(value));
    }
    return {};
}

std::optional<std::string> Picture::parseEntry(std::string_view typed, const Ymd& today) const {
    switch (kind_) {
    case Kind::Text:
        return text_->entry(typed);
    case Kind::Number: {
        // Without decimals the number picture reads the entry itself; readDecimalEntry serves only
        // pictures that have a decimal point.
        if (number_->decimals() == 0) {
            auto n = number_->parseEntry(typed);
            if (!n) return std::nullopt;
            return std::to_string(*n);
        }
        auto d = readDecimalEntry(typed, *number_);
        if (!d) return std::nullopt;
        return d->toString();
    }
    case Kind::Date: {
        auto d = parseDate(typed, today);
        if (!d) return std::nullopt;
        // The same digits that dateValue reads back when the value is displayed.
        return std::to_string(*d);
    }
    }
    return std::nullopt;
}

std::optional<std::string> Picture::parseEntry(std::string_view typed) const {
    return parseEntry(typed, ymdFromDate(today()));
}

std::string Picture::displayDate(StandardDate date) const {
    // display comes back here only for dates, so the two methods can't call each other endlessly.
    if (kind_ != Kind::Date) return display(std::to_string(date));
    return longDate_->format(date, blank_);
}

std::optional<StandardDate> Picture::parseDate(std::string_view typed, const Ymd& today) const {
    if (kind_ != Kind::Date) return std::nullopt;
    return longDate_->parse(typed, today);
}

} // namespace dorv
