#pragma once
// The long date of "@D18": a mask built once from the system's long-date pattern, used to show a
// StandardDate and to read typed text back. Texts are Windows-1251.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"

namespace dorv {

class LocaleTexts;

// The system's short-date order, used to read three bare groups of digits.
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// Used when the system gives no pattern, or one without any day, month or year letter.
inline constexpr std::string_view kDefaultLongDatePattern = "ddd', 'MMMM' 'dd', 'yyyy";

class LongDateMask {
public:
    enum class PartKind { Day, MonthNumber, MonthName, Year };
    struct Part {
        PartKind kind;
        int positions;       // day and month number 2, month name 3 or 9, year 2..4
        bool zeroFill;       // dd, MM: a leading zero instead of a blank
        std::string literal; // the one run of text shown after the part
    };

    // pattern uses d, dd, M..MMMM, y..yyyy and 'quoted text'; an empty pattern gives the default.
    LongDateMask(std::string_view pattern, DateOrder order, const LocaleTexts& texts);

    // A date outside 4..2,994,626 (0 included) shows as blanks of width() when blankWhenEmpty,
    // otherwise as '#' over the same width, as a number that does not fit.
    std::string format(StandardDate date, bool blankWhenEmpty = true) const;

    // Typed text to a date: blank text gives 0; nullopt when no form of entry fits.
    std::optional<StandardDate> parse(std::string_view text, const Ymd& today) const;

    // Characters of the mask with every name position counted.
    int width() const { return width_; }
    const std::vector<Part>& parts() const { return parts_; }
    DateOrder order() const { return order_; }

private:
    struct Field {
        PartKind kind;
        std::string literal;
    };
    std::optional<Ymd> parseFields(std::string_view text, const std::vector<Field>& fields,
                                   const Ymd& today) const;
    std::optional<Ymd> parseDigitGroups(std::string_view text, const Ymd& today) const;
    std::optional<int> matchMonth(std::string_view text, std::size_t& pos) const;

    std::vector<Part> parts_;
    DateOrder order_;
    int width_ = 0;
    bool threeLetterMonth_ = false;
    std::array<std::string, 12> names_, abbreviations_;
};

// A spin step: the date moved by days, kept inside the valid range; an empty or invalid date steps
// from fromEmpty.
StandardDate stepDate(StandardDate date, int days, StandardDate fromEmpty = today());

// The order of day, month and year in a short-date pattern such as "dd.MM.yyyy" or "M/d/yy";
// day-month-year when the pattern shows none.
DateOrder dateOrderOf(std::string_view shortPattern);

// A two-digit year in the hundred years from 80 before the current year to 19 after it.
int expandTwoDigitYear(int yy, int currentYear);

} // namespace dorv
