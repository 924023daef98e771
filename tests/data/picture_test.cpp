/*
 * Checks how picture codes are parsed and how the resulting pictures turn stored text into shown
 * text and typed text back into stored text. Date codes need the fixture's mask to parse at all.
 * After that, display covers one direction and parseEntry the other, and both carry values as
 * strings: plain text, a date's day number or a decimal number.
 */
#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "data/datepicture.h"
#include "data/picture.h"
#include "support/standardtexts.h"

using namespace dorv;

namespace {

class PictureTest : public ::testing::Test {
protected:
    PictureTest() : mask(cp1251("d MMMM yyyy"), DateOrder::DayMonthYear, test::standardTexts()) {}
    Picture picture(const char* code) {
        auto p = Picture::parse(code, &mask);
        EXPECT_TRUE(p.has_value()) << code;
        return *p;
    }
    LongDateMask mask;
};

// A fixed day keeps incomplete date entries independent of the clock: "мар" alone becomes 1 March
// 2024.
constexpr Ymd kToday{2024, 3, 15};

} // namespace

TEST_F(PictureTest, CodesThisProgramUses) {
    struct Case {
        const char* code;
        bool valid;
        Picture::Kind kind;
        // Compared for valid codes only. Text and number codes spell out their width, but @D18 is
        // 17 wide, so the 18 there is not a width.
        int width;
    } cases[] = {
        {"@s10", true, Picture::Kind::Text, 10},   {"@S200", true, Picture::Kind::Text, 200},
        {"@s1", true, Picture::Kind::Text, 1},     {"@s255", true, Picture::Kind::Text, 255},
        {"@s0", false, {}, 0},                     {"@s256", false, {}, 0},
        {"@s", false, {}, 0},                      {"@s-5", false, {}, 0},
        {"@s10x", false, {}, 0},                   {"s10", false, {}, 0},
        {"@D18B", true, Picture::Kind::Date, 17},  {"@d18", true, Picture::Kind::Date, 17},
        {"@d18b", true, Picture::Kind::Date, 17},  {"@D17", false, {}, 0},
        {"@D18BB", false, {}, 0},                  {"@x4", false, {}, 0},
        {"@n_4", true, Picture::Kind::Number, 4},  {"@N_4", true, Picture::Kind::Number, 4},
        {"@N13.2", true, Picture::Kind::Number, 13}, {"@n", false, {}, 0},
        {"", false, {}, 0},
    };
    for (const auto& c : cases) {
        auto p = Picture::parse(c.code, &mask);
        ASSERT_EQ(p.has_value(), c.valid) << c.code;
        if (!p) continue;
        EXPECT_EQ(p->kind(), c.kind) << c.code;
        EXPECT_EQ(p->width(), c.width) << c.code;
    }
    EXPECT_FALSE(Picture::parse("@D18B").has_value()); // a date needs the mask
}

TEST_F(PictureTest, TextShowsCutOrPaddedAndTakesAtMostItsWidth) {
    auto p = picture("@s5");
    EXPECT_EQ(p.display("abc"), "abc  ");
    // The code page holds each letter in one byte, so a width of 5 keeps five of the six letters.
    EXPECT_EQ(p.display(cp1251("Платеж")), cp1251("Плате"));
    EXPECT_EQ(p.parseEntry(cp1251("Получатель"), kToday), cp1251("Получ"));
    EXPECT_EQ(p.parseEntry(" a ", kToday), " a ");
}

TEST_F(PictureTest, DatesTravelAsTheirNumber) {
    auto blank = picture("@D18B");
    auto plain = picture("@D18");
    StandardDate may15 = dateFromYmd({2001, 5, 15});
    EXPECT_EQ(toUtf8(blank.display(std::to_string(may15))), "15 мая 2001");
    // Zero and unreadable values count as no date. With the trailing B they show as blanks over
    // the full width; without it, zero fills the width with # signs.
    EXPECT_EQ(blank.display("0"), std::string(17, ' '));
    EXPECT_EQ(blank.display("not a number"), std::string(17, ' '));
    EXPECT_EQ(plain.display("0"), std::string(17, '#'));
    EXPECT_EQ(blank.parseEntry(cp1251("15 мая 2001"), kToday), std::to_string(may15));
    // An empty entry is accepted as "no date" and gives "0", while a day that does not exist gives
    // no value, so callers can tell the two apart.
    EXPECT_EQ(blank.parseEntry("", kToday), "0");
    EXPECT_EQ(blank.parseEntry("31.02.2001", kToday), std::nullopt);
    EXPECT_EQ(blank.parseDate(cp1251("мар"), kToday), dateFromYmd({2024, 3, 1}));
}

TEST_F(PictureTest, NumbersTravelAsDecimalText) {
    auto id = picture("@n_4");
    auto sum = picture("@N13.2");
    // The commas and decimals count towards the 13 places of @N13.2: 1,234.56 takes eight, so five
    // blanks precede it. A value that does not fit shows as # signs, and a minus is not shown.
    struct Shown {
        const Picture& p;
        const char* value;
        const char* shown;
    } shown[] = {
        {id, "0", "   0"},           {id, "42", "  42"},           {id, "9999", "9999"},
        {id, "10000", "####"},       {sum, "1234,56", "     1,234.56"}, {sum, "-100", "       100.00"},
        {sum, "abc", "         0.00"}, {sum, "1234567.891", " 1,234,567.89"},
    };
    for (const auto& c : shown) EXPECT_EQ(c.p.display(c.value), c.shown) << c.p.code() << " " << c.value;

    // Accepted entries are normalised: leading zeros go and a decimal comma becomes a point.
    // Nothing is rounded to fit, so 1.234 is refused for its third decimal.
    struct Typed {
        const Picture& p;
        const char* typed;
        std::optional<std::string> value;
    } typed[] = {
        {id, "0042", "42"},      {id, "  7", "7"},        {id, "", "0"},
        {id, "12345", std::nullopt}, {id, "-1", std::nullopt}, {id, "4a", std::nullopt},
        {sum, "1234.5", "1234.5"}, {sum, "1234,56", "1234.56"}, {sum, "", "0"},
        {sum, "1.234", std::nullopt}, {sum, "12345678901", std::nullopt}, {sum, "-5", std::nullopt},
        {sum, "1.2.3", std::nullopt},
    };
    for (const auto& c : typed) EXPECT_EQ(c.p.parseEntry(c.typed, kToday), c.value) << c.p.code() << " " << c.typed;
}
