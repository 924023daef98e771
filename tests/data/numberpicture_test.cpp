/*
 * Checks the path from typed text to fixed-width output: readSum turns a string into a Decimal,
 * which is rounded or handed to a picture that lays it out in a set number of characters. Tests
 * walk tables of input and expected result, printing the failing input, so one bad row does not
 * hide the rest. Non-ASCII text goes through cp1251 first, because the code under test works on
 * that single-byte encoding.
 */
#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "base/decimal.h"
#include "data/numberpicture.h"
#include "data/textpicture.h"

using namespace dorv;

// readSum takes the longest leading part that forms a number and ignores the rest, giving 0 when
// there is none. Comma and point both serve as the decimal mark, so "1,234.56" stops at the second
// mark and yields 1.234. A leading plus is not accepted, though one inside an exponent is. An
// exponent without digits is dropped, and a huge one is clamped instead of overflowing.
TEST(ReadSum, ReadingRules) {
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"1234,56", "1234.56"},
        {"1234.56", "1234.56"},
        {"1 234", "1"},
        {"1,234.56", "1.234"},
        {"+5", "0"},
        {"", "0"},
        {"   ", "0"},
        {"-", "0"},
        {"-0,00", "0"},
        {cp1251("100 рублей"), "100"},
        {cp1251("рублей"), "0"},
        {"  -100", "-100"},
        {"- 5", "0"},
        {".5", "0.5"},
        {"007.50", "7.5"},
        {"1.5E3", "1500"},
        {"1,5e-2", "0.015"},
        {"2E+2x", "200"},
        {"12E", "12"},
        {"12E-", "12"},
        {"12e5.3", "1200000"},
        {"1e999999999999999999", "1E+1000000000000000"},
        {"1e-999999999999999999", "1E-1000000000000000"},
        {"0.1234567890123456789012345", "0.1234567890123456789012345"},
        {"\t42", "42"},
    };
    for (const Case& c : cases) EXPECT_EQ(readSum(c.text).toString(), c.expected) << c.text;

    const Decimal many = readSum(std::string(5000, '9') + ".5");
    EXPECT_EQ(many.integerDigitCount(), 5000);
    // Rounding up the .5 carries through all 5000 nines, which adds one digit.
    EXPECT_EQ(many.rounded(0).integerDigitCount(), 5001);
}

TEST(Decimal, RoundingHalfAwayFromZero) {
    struct Case {
        std::string text;
        int decimals;
        std::string expected;
    } cases[] = {
        {"1234.565", 2, "1234.57"},  {"1234.564999", 2, "1234.56"}, {"-1234.565", 2, "-1234.57"},
        {"0.005", 2, "0.01"},        {"0.0049", 2, "0"},            {"-0.001", 2, "0"},
        {"9.995", 2, "10"},          {"999.5", 0, "1000"},          {"0.4", 0, "0"},
        {"0.5", 0, "1"},             {"12", 2, "12"},               {"0.00000000000000000001", 2, "0"},
        {"1e-999999999999999999", 2, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(readSum(c.text).rounded(c.decimals).toString(), c.expected) << c.text;
    // INT64_MIN has no positive counterpart in int64_t, so plain negation would overflow.
    EXPECT_EQ(Decimal::fromInt(INT64_MIN).toString(), "-9223372036854775808");
}

// The 13 characters include the point and two decimals, leaving 10 for the integer part. Commas
// are dropped from the left when they don't fit: 123456789 would need 11 characters, so it prints
// as 123456,789. Rounding comes before the width check, and the sign is not printed.
TEST(NumberPicture, SumWithTwoDecimals) {
    auto pic = NumberPicture::parse("@N13.2");
    ASSERT_TRUE(pic);
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"0", "         0.00"},
        {"1234.5", "     1,234.50"},
        {"1234,56", "     1,234.56"},
        {"1234567.891", " 1,234,567.89"},
        {"12345678", "12,345,678.00"},
        {"123456789.12", "123456,789.12"},
        {"1234567890.12", "1234567890.12"},
        {"9999999999.995", "##########.##"}, // rounds up to 11 digits
        {"12345678901", "##########.##"},
        {"1e999999999999999999", "##########.##"},
        {"-100", "       100.00"},
        {cp1251("сто"), "         0.00"},
        {"0.005", "         0.01"},
        {"999.999", "     1,000.00"},
        {"100000", "   100,000.00"},
        {"0.1", "         0.10"},
    };
    for (const Case& c : cases) EXPECT_EQ(pic->format(readSum(c.text)), c.expected) << c.text;
}

TEST(NumberPicture, WholeNumberFourPlaces) {
    for (const char* text : {"@n_4", "@N_4"}) {
        auto pic = NumberPicture::parse(text);
        ASSERT_TRUE(pic) << text;
        struct Case {
            std::int64_t value;
            std::string expected;
        } cases[] = {{0, "   0"}, {42, "  42"}, {9999, "9999"}, {10000, "####"}, {-42, "  42"}, {INT64_MIN, "####"}};
        for (const Case& c : cases) EXPECT_EQ(pic->format(c.value), c.expected) << c.value;

        // Entry is stricter than readSum: anything but digits and outer blanks gives nullopt.
        // Leading zeros count towards the four places, so "00042" is refused, while blanks do not.
        struct Entry {
            std::string text;
            std::optional<std::int64_t> expected;
        } entries[] = {
            {"", 0},           {"   ", 0},       {"42", 42},           {"0042", 42},    {"  9999", 9999},
            {"12  ", 12},      {"12345", {}},    {"00042", {}},        {"-1", {}},      {"+1", {}},
            {"4a", {}},        {"1 2", {}},      {cp1251("пять"), {}}, {"1,234", {}},   {"1.0", {}},
        };
        for (const Entry& e : entries) EXPECT_EQ(pic->parseEntry(e.text), e.expected) << e.text;
    }
}

// A trailing B blanks the whole field for zero, decimals included.
TEST(NumberPicture, OtherFillsGroupingAndSyntax) {
    struct Case {
        std::string picture;
        std::int64_t value;
        std::string expected;
    } cases[] = {
        {"@n04", 42, "0042"},       {"@n*6", 42, "****42"},    {"@n*9", 1234, "****1,234"}, {"@n9", 1234567, "1,234,567"},
        {"@n5", 1234, "1,234"},     {"@n5", 12345, "12345"},   {"@n5B", 0, "     "},        {"@n_5.1B", 0, "     "},
        {"@n_6.1", 5, "   5.0"},    {"@n1", 7, "7"},            {"@n1", 10, "#"},
    };
    for (const Case& c : cases) {
        auto pic = NumberPicture::parse(c.picture);
        ASSERT_TRUE(pic) << c.picture;
        EXPECT_EQ(pic->format(c.value), c.expected) << c.picture << " " << c.value;
    }
    // "@n2.2" fails because the point and two decimals already exceed the width.
    for (const char* bad : {"", "@", "@n", "@n_", "@s4", "@n0", "@n2.2", "@n4.", "@n4x", "@n99", "@n_4-"})
        EXPECT_FALSE(NumberPicture::parse(bad)) << bad;
}

TEST(TextPicture, DisplayPadsAndEntryCuts) {
    auto pic = TextPicture::parse("@s10");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->format("abc"), "abc       ");
    // One byte per letter in cp1251 lets the cut at 10 fall between letters.
    EXPECT_EQ(pic->format(cp1251("Очень длинный текст")), cp1251("Очень длин"));
    EXPECT_EQ(pic->entry("12345678901"), "1234567890");
    EXPECT_EQ(TextPicture::parse("@S200")->width(), 200);
    for (const char* bad : {"@s", "@s0", "@s256", "@n4", "@s1x"}) EXPECT_FALSE(TextPicture::parse(bad)) << bad;
}
