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

// The whole of s as a number of at most four digits; -1 otherwise.
int smallNumber(std::string_view s) {
    if (s.empty() || s.size() > 4) return -1;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.front() == '-' || s.front() == '+') return -1;
    return value;
}

// A date value held as text; anything that is not a whole number counts as no date.
StandardDate dateValue(std::string_view value) {
    value = trimBlanks(value);
    StandardDate d = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), d);
    return ec == std::errc() && end == value.data() + value.size() ? d : 0;
}

} // namespace

std::optional<Picture> Picture::parse(std::string_view code, const LongDateMask* longDate) {
    if (code.size() < 3 || code[0] != '@') return std::nullopt;
    Picture p;
    p.code_ = std::string(code);
    std::string_view rest = code.substr(2);
    switch (code[1]) {
    case 's':
    case 'S': {
        int n = smallNumber(rest);
        if (n < 1 || n > 255) return std::nullopt;
        p.kind_ = Kind::Text;
        p.width_ = n;
        return p;
    }
    case 'd':
    case 'D': {
        if (!longDate) return std::nullopt;
        if (!rest.empty() && (rest.back() == 'B' || rest.back() == 'b')) {
            p.blank_ = true;
            rest.remove_suffix(1);
        }
        if (rest != "18") return std::nullopt;
        p.kind_ = Kind::Date;
        p.longDate_ = longDate;
        return p;
    }
    default:
        return std::nullopt;
    }
}

int Picture::width() const {
    switch (kind_) {
    case Kind::Date:
        return longDate_->width();
    default:
        return width_;
    }
}

std::string Picture::display(std::string_view value) const {
    switch (kind_) {
    case Kind::Text: {
        std::string shown(value.substr(0, static_cast<std::size_t>(width_)));
        shown.resize(static_cast<std::size_t>(width_), ' ');
        return shown;
    }
    case Kind::Date:
        return displayDate(dateValue(value));
    case Kind::Number:
        break;
    }
    return std::string(static_cast<std::size_t>(width()), ' ');
}

std::optional<std::string> Picture::parseEntry(std::string_view typed, const Ymd& today) const {
    switch (kind_) {
    case Kind::Text:
        return std::string(typed.substr(0, static_cast<std::size_t>(width_)));
    case Kind::Date: {
        auto d = parseDate(typed, today);
        if (!d) return std::nullopt;
        return std::to_string(*d);
    }
    case Kind::Number:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> Picture::parseEntry(std::string_view typed) const {
    return parseEntry(typed, ymdFromDate(today()));
}

std::string Picture::displayDate(StandardDate date) const {
    if (kind_ != Kind::Date) return display(std::to_string(date));
    return longDate_->format(date, blank_);
}

std::optional<StandardDate> Picture::parseDate(std::string_view typed, const Ymd& today) const {
    if (kind_ != Kind::Date) return std::nullopt;
    return longDate_->parse(typed, today);
}

} // namespace dorv
