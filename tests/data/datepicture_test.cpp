/*
 * Checks the mask that shows a date number as text and reads typed text back as a date, and the
 * date helpers beside it. Most tests are tables: a row holds a pattern, an input and the expected
 * result, and one loop builds the mask, runs it and names the row on failure. Tables are written
 * in UTF-8 while the mask works in cp1251, so text is converted on the way in and back before it
 * is compared. Typed dates are completed from a fixed day instead of the clock. One test feeds
 * format into parse across the range of valid dates, which ties both directions together.
 */
#include <gtest/gtest.h>

#include <climits>

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "data/datepicture.h"
#include "support/standardtexts.h"

using namespace dorv;

namespace {

using test::standardTexts;

// The order decides how bare digits are read: 1/2/3 under DayMonthYear is 1 February 2003, while
// 5.1.2001 under MonthDayYear is 1 May 2001.
LongDateMask maskOf(const char* utf8Pattern, DateOrder order = DateOrder::DayMonthYear) {
    return LongDateMask(cp1251(utf8Pattern), order, standardTexts());
}

// What a typed date leaves out comes from this day: 15 becomes 15 March 2024, and мая 7 becomes 7
// May 2024. It also places two-digit years, so moving it to another year changes the expected 1944
// and 2043 in the entry table.
constexpr Ymd kToday{2024, 3, 15};

const char* const kDefault = "";
const char* const kDayMonthYear = "d MMMM yyyy";
const char* const kWeekdayFirst = "dddd, d MMMM yyyy 'г.'";
const char* const kIso = "yyyy-MM-dd";
const char* const kThreeLetters = "dd MMM yyyy";

} // namespace

// A single d or M takes two positions padded with a blank, dd and MM are padded with zero, and y
// shows two digits like yy. Text between two parts is kept; what stands before the first part,
// such as 'Дата:' and the weekday, is dropped.
TEST(LongDateMask, Display) {
    struct Case {
        const char* pattern;
        Ymd date;
        const char* shown;
    } cases[] = {
        {kDefault, {2001, 1, 5}, "января 05, 2001"},
        {kDefault, {2001, 5, 15}, "мая 15, 2001"}, // name positions left over are dropped
        {kDayMonthYear, {2001, 5, 15}, "15 мая 2001"},
        {kDayMonthYear, {2001, 1, 5}, " 5 января 2001"},
        {kWeekdayFirst, {2001, 1, 5}, " 5 января 2001 "}, // no weekday, no trailing quoted text
        {"'Дата:' dddd d MMMM yyyy", {2001, 1, 5}, " 5 января 2001"},
        {kIso, {2001, 1, 5}, "2001-01-05"},
        {"M/d/yyyy", {2001, 1, 5}, " 1/ 5/2001"},
        {"dd.MM.yy", {2001, 1, 5}, "05.01.01"},
        {"d.M.y", {1999, 12, 31}, "31.12.99"},
        {kThreeLetters, {2001, 9, 5}, "05 сен 2001"},
        {kThreeLetters, {2001, 5, 5}, "05 мая 2001"},
        {"yyyy' г. 'MMMM", {2001, 12, 1}, "2001 г. декабря"}, // no day in the pattern
        {"'today' dddd", {2001, 1, 5}, "января 05, 2001"},    // nothing to build on: the default
        {"d' de 'MMMM' de 'yyyy", {2001, 1, 5}, " 5 de января de 2001"},
    };
    for (const auto& c : cases) {
        // Month-first order is given for each row, yet d MMMM yyyy still shows 15 мая 2001: the
        // pattern places the parts, not the order.
        auto mask = maskOf(c.pattern, DateOrder::MonthDayYear);
        EXPECT_EQ(toUtf8(mask.format(dateFromYmd(c.date))), c.shown) << c.pattern;
    }
}

TEST(LongDateMask, EmptyAndOutOfRangeDates) {
    auto mask = maskOf(kDefault, DateOrder::MonthDayYear);
    // Nine positions for the month name, a space, two for the day, a comma, a space and four for
    // the year: 9 + 1 + 2 + 1 + 1 + 4 = 18.
    EXPECT_EQ(mask.width(), 18);
    // 0 is the empty date, 3 lies just below the valid range, and the two int extremes would
    // expose a range check that overflows. The filler keeps the full width, unlike a real date,
    // whose unused name positions are dropped.
    for (StandardDate d : {0, 3, -1, kLastValidDate + 1, INT_MIN, INT_MAX}) {
        EXPECT_EQ(mask.format(d), std::string(18, ' ')) << d;
        EXPECT_EQ(mask.format(d, false), std::string(18, '#')) << d;
    }
    // Both limits are themselves valid dates, so the range check has to include them.
    EXPECT_EQ(toUtf8(mask.format(kFirstValidDate)), "января 01, 1801");
    EXPECT_EQ(toUtf8(mask.format(kLastValidDate)), "декабря 31, 9999");
}

TEST(LongDateMask, LongMonthNamesAreCutNotChanged) {
    // A LocaleTexts of its own keeps the replaced month list away from the shared standard texts
    // that the other tests use.
    LocaleTexts texts;
    texts.installStandard();
    // The comma separates the names: the eleven letters of the first are cut to nine, Январьски,
    // and the second, b, is shown without padding. Letter case stays as installed.
    texts.install("MONTH", cp1251("ЯнварьскийМ,b"));
    LongDateMask mask(cp1251(kDayMonthYear), DateOrder::DayMonthYear, texts);
    EXPECT_EQ(toUtf8(mask.format(dateFromYmd({2001, 1, 5}))), " 5 Январьски 2001");
    EXPECT_EQ(mask.format(dateFromYmd({2001, 2, 5})), " 5 b 2001");
}

// A missing day becomes 1, while a missing month or year is taken from today: мая gives 1 May
// 2024. A month may be shortened as long as one name fits: мар is March, but ма begins both марта
// and мая and is rejected.
TEST(LongDateMask, Entry) {
    struct Case {
        const char* pattern;
        DateOrder order;
        const char* typed;
        Ymd expected; // all zero: rejected
    } cases[] = {
        // The mask itself, month letters in any case, beginnings of the full names.
        {kDefault, DateOrder::MonthDayYear, "января 05, 2001", {2001, 1, 5}},
        {kDefault, DateOrder::MonthDayYear, "янв 5 2001", {2001, 1, 5}},
        {kDefault, DateOrder::MonthDayYear, "ЯНВ 5 2001", {2001, 1, 5}},
        {kDefault, DateOrder::MonthDayYear, "  ЯнВаРя5,2001  ", {2001, 1, 5}},
        {kDefault, DateOrder::MonthDayYear, "мар 1 2001", {2001, 3, 1}},
        {kDefault, DateOrder::MonthDayYear, "ма 1 2001", {}},
        {kDefault, DateOrder::MonthDayYear, "май 1 2001", {}}, // an abbreviation is not a full name's beginning
        {kDefault, DateOrder::MonthDayYear, "январь 1 2001", {}},
        {kDefault, DateOrder::MonthDayYear, "5.1.2001", {2001, 5, 1}},
        {kDefault, DateOrder::MonthDayYear, "мая", {2024, 5, 1}},
        {kDefault, DateOrder::MonthDayYear, "мая 7", {2024, 5, 7}},
        {kDayMonthYear, DateOrder::DayMonthYear, "15 мая 2001", {2001, 5, 15}},
        {kDayMonthYear, DateOrder::DayMonthYear, "15-МАЯ-2001", {2001, 5, 15}},
        {kDayMonthYear, DateOrder::DayMonthYear, "15 мая", {2024, 5, 15}},
        {kDayMonthYear, DateOrder::DayMonthYear, "15", {2024, 3, 15}},
        {kDayMonthYear, DateOrder::DayMonthYear, "мая 15 2001", {2001, 5, 15}}, // month name, day, year
        {kDayMonthYear, DateOrder::DayMonthYear, "15 ма 2001", {}},
        {kDayMonthYear, DateOrder::DayMonthYear, "15 мая 2001 г.", {}},
        {kDayMonthYear, DateOrder::DayMonthYear, "15 мая 2001 7", {}},
        {kIso, DateOrder::YearMonthDay, "15 мая 2001", {2001, 5, 15}}, // day, month name, year
        // Three groups of digits in the system's order.
        {kDayMonthYear, DateOrder::DayMonthYear, "31.02.2001", {}},
        {kDayMonthYear, DateOrder::DayMonthYear, "31.12.2001", {2001, 12, 31}},
        {kDayMonthYear, DateOrder::DayMonthYear, "1/2/3", {2003, 2, 1}},
        {kDayMonthYear, DateOrder::DayMonthYear, "010203", {2003, 2, 1}},
        {kDayMonthYear, DateOrder::DayMonthYear, "311 2001", {2001, 1, 31}},
        {kDayMonthYear, DateOrder::DayMonthYear, "1.13.2001", {}},
        {kDayMonthYear, DateOrder::DayMonthYear, "1.1.200", {}},
        {kDayMonthYear, DateOrder::DayMonthYear, "15.5", {2024, 5, 15}},
        {kDefault, DateOrder::MonthDayYear, "2301", {2001, 2, 3}}, // 30 is no day of February
        {kDefault, DateOrder::MonthDayYear, "1.5.2001x", {}},
        {kIso, DateOrder::YearMonthDay, "2001-05-15", {2001, 5, 15}},
        {kIso, DateOrder::YearMonthDay, "20010515", {2001, 5, 15}},
        {kIso, DateOrder::YearMonthDay, "2001-5", {2001, 5, 1}},
        {kIso, DateOrder::YearMonthDay, "2001-02-30", {}},
        // Two-digit years from 80 years before to 19 after 2024.
        {kDayMonthYear, DateOrder::DayMonthYear, "15 мая 44", {1944, 5, 15}},
        {kDayMonthYear, DateOrder::DayMonthYear, "15 мая 43", {2043, 5, 15}},
        {kDayMonthYear, DateOrder::DayMonthYear, "1.1.0", {2000, 1, 1}},
        // The range of years and days that exist.
        {kDayMonthYear, DateOrder::DayMonthYear, "29 февраля 2000", {2000, 2, 29}},
        {kDayMonthYear, DateOrder::DayMonthYear, "29 февраля 2001", {}},
        {kDayMonthYear, DateOrder::DayMonthYear, "29 февраля 1900", {}},
        {kDayMonthYear, DateOrder::DayMonthYear, "31 декабря 1800", {}},
        {kDayMonthYear, DateOrder::DayMonthYear, "1 января 1801", {1801, 1, 1}},
        {kDayMonthYear, DateOrder::DayMonthYear, "31 декабря 9999", {9999, 12, 31}},
        {kDayMonthYear, DateOrder::DayMonthYear, "1 января 10000", {}},
        {kDayMonthYear, DateOrder::DayMonthYear, "0 января 2001", {}},
        // What the weekday-first mask shows reads back.
        {kWeekdayFirst, DateOrder::DayMonthYear, " 5 января 2001 ", {2001, 1, 5}},
        // Three letters: the abbreviations, and the full names that the mask shows cut.
        {kThreeLetters, DateOrder::DayMonthYear, "05 май 2001", {2001, 5, 5}},
        {kThreeLetters, DateOrder::DayMonthYear, "05 мая 2001", {2001, 5, 5}},
        {kThreeLetters, DateOrder::DayMonthYear, "05 января 2001", {2001, 1, 5}},
        {kThreeLetters, DateOrder::DayMonthYear, "05 ма 2001", {}},
        // A literal with letters of its own may be typed as shown.
        {"d' de 'MMMM' de 'yyyy", DateOrder::DayMonthYear, "5 DE января de 2001", {2001, 1, 5}},
        // The text after the last part, where the mask shows some, may be typed too.
        {"yyyy. MMMM d.", DateOrder::YearMonthDay, "2001. мая 15.", {2001, 5, 15}},
        {"yyyy. MMMM d.", DateOrder::YearMonthDay, "2001 мая 15", {2001, 5, 15}},
        {"d MMMM yyyy'г.'", DateOrder::DayMonthYear, "15 мая 2001 г.", {2001, 5, 15}},
        {"d MMMM yyyy'г.'", DateOrder::DayMonthYear, "15 мая 2001 г. 7", {}},
    };
    for (const auto& c : cases) {
        auto mask = maskOf(c.pattern, c.order);
        // Digits run together are split so that a real date results. With month first, 2301 cannot
        // be 2, 30, 1, so it is read as 2, 3, 01, that is 3 February 2001; with day first, 311
        // 2001 is 31, 1, 2001.
        auto got = mask.parse(cp1251(c.typed), kToday);
        // Month 0 and day 0 are no real date, so a zero Ymd can stand for a rejection without
        // hiding a valid result.
        if (c.expected == Ymd{}) {
            EXPECT_FALSE(got.has_value()) << c.pattern << " | " << c.typed << " -> " << got.value_or(-1);
        } else {
            // ASSERT, because the next line dereferences the result.
            ASSERT_TRUE(got.has_value()) << c.pattern << " | " << c.typed;
            EXPECT_EQ(ymdFromDate(*got), c.expected) << c.pattern << " | " << c.typed;
        }
    }
}

// Blank text is accepted and gives the empty date 0, which differs from rejected text, where parse
// returns no value at all. A caller has to test for both.
TEST(LongDateMask, BlankTextIsNoDate) {
    auto mask = maskOf(kDefault, DateOrder::MonthDayYear);
    EXPECT_EQ(mask.parse("", kToday), 0);
    EXPECT_EQ(mask.parse("   ", kToday), 0);
}

TEST(LongDateMask, WhatIsShownReadsBack) {
    // These patterns show four-digit years. A two-digit year could not read back here, since 1801
    // would return as a year near today's.
    const char* patterns[] = {kDefault, kDayMonthYear, kWeekdayFirst, kIso, kThreeLetters, "M/d/yyyy", "d.MM.yyyy",
                             "yyyy. MMMM d.", "d MMMM yyyy'г.'"};
    // Patterns and orders are also paired where they disagree. M/d/yyyy shows 5 January as 1/
    // 5/2001, and that has to read back as January even when the order is day first, so a mask's
    // own layout wins over the order.
    DateOrder orders[] = {DateOrder::MonthDayYear, DateOrder::DayMonthYear, DateOrder::YearMonthDay};
    for (const char* p : patterns)
        for (DateOrder o : orders) {
            auto mask = maskOf(p, o);
            // A step of 997 days is a little under 33 months and no multiple of 7, so month, day
            // and weekday keep changing. It gives roughly 3000 dates for each pair of pattern and
            // order.
            for (StandardDate d = kFirstValidDate; d <= kLastValidDate; d += 997) {
                auto back = mask.parse(mask.format(d), kToday);
                ASSERT_TRUE(back.has_value()) << p << " " << toUtf8(mask.format(d));
                ASSERT_EQ(*back, d) << p << " " << toUtf8(mask.format(d));
            }
        }
}

TEST(DateHelpers, SpinStepAndTwoDigitYears) {
    // Results stop at the valid limits instead of passing them. With INT_MAX as the step, a plain
    // 1000 + days would overflow before it could be compared with the limit.
    struct Step {
        StandardDate from;
        int days;
        StandardDate expected;
    } steps[] = {
        {1000, 1, 1001},
        {1000, -1, 999},
        {kLastValidDate, 1, kLastValidDate},
        {kFirstValidDate, -1, kFirstValidDate},
        {1000, INT_MAX, kLastValidDate},
        {1000, INT_MIN, kFirstValidDate},
        {0, 1, 501}, // an empty date steps from the given day
    };
    // The 500 counts only for the empty date, giving 500 + 1 = 501; the other rows step from their
    // own date.
    for (const auto& s : steps) EXPECT_EQ(stepDate(s.from, s.days, 500), s.expected) << s.from << " " << s.days;

    // The window moves with the current year. In 2000 it runs from 1920 to 2019, so 19 is 2019,
    // but 20 would lie twenty years ahead and becomes 1920.
    struct Window {
        int yy, current, expected;
    } windows[] = {{44, 2024, 1944}, {43, 2024, 2043}, {0, 2024, 2000}, {99, 2024, 1999},
                   {80, 2000, 1980}, {19, 2000, 2019}, {20, 2000, 1920}};
    for (const auto& w : windows) EXPECT_EQ(expandTwoDigitYear(w.yy, w.current), w.expected) << w.yy;

    // Quoted text has to be skipped when the order is worked out: in 'dM' yy.MM.dd the quoted
    // letters would otherwise put the day first.
    struct Order {
        const char* shortPattern;
        DateOrder order;
    } orders[] = {{"dd.MM.yyyy", DateOrder::DayMonthYear}, {"M/d/yy", DateOrder::MonthDayYear},
                  {"yyyy-MM-dd", DateOrder::YearMonthDay}, {"'dM' yy.MM.dd", DateOrder::YearMonthDay},
                  {"", DateOrder::DayMonthYear}};
    for (const auto& o : orders) EXPECT_EQ(dateOrderOf(o.shortPattern), o.order) << o.shortPattern;
}
