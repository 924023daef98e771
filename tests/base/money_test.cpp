/*
 * Runs two conversions over tables of cases: sumInWords turns kopecks into Russian words, and
 * readAmount turns typed text into kopecks or names the fault in it. Both sides count in whole
 * 64-bit kopecks, so no rounding enters the comparisons.
 */
#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "base/money.h"

using namespace dorv;

// The declension traps of Russian numerals, each case a sum in kopecks and what a bank expects.
TEST(Money, SumInWords) {
    // Kopecks stay as two digits and the noun follows the number: 2221 is 22 roubles 21 kopecks,
    // giving "рубля" and "копейка". Numbers ending in 11 to 14 take the plural whatever their last
    // digit, so 1211 ends in "копеек". Thousands are feminine, hence "Две тысячи" beside "Два
    // миллиона".
    struct Case {
        std::int64_t kopecks;
        const char* words;
    } cases[] = {
        {0, "Ноль рублей 00 копеек"},
        {1, "Ноль рублей 01 копейка"},
        {50, "Ноль рублей 50 копеек"},
        {100, "Один рубль 00 копеек"},
        {1100, "Одиннадцать рублей 00 копеек"},
        {1211, "Двенадцать рублей 11 копеек"},
        {1312, "Тринадцать рублей 12 копеек"},
        {1414, "Четырнадцать рублей 14 копеек"},
        {2102, "Двадцать один рубль 02 копейки"},
        {2221, "Двадцать два рубля 21 копейка"},
        {7601, "Семьдесят шесть рублей 01 копейка"},
        {10100, "Сто один рубль 00 копеек"},
        {11100, "Сто одиннадцать рублей 00 копеек"},
        {150050, "Одна тысяча пятьсот рублей 50 копеек"},
        {200000, "Две тысячи рублей 00 копеек"},
        {500000, "Пять тысяч рублей 00 копеек"},
        {1100000, "Одиннадцать тысяч рублей 00 копеек"},
        {12100000, "Сто двадцать одна тысяча рублей 00 копеек"},
        {100000000, "Один миллион рублей 00 копеек"},
        {102102100, "Один миллион двадцать одна тысяча двадцать один рубль 00 копеек"},
        {200000000, "Два миллиона рублей 00 копеек"},
        {100013900, "Один миллион сто тридцать девять рублей 00 копеек"},
        {2100000000, "Двадцать один миллион рублей 00 копеек"},
        {100000000000, "Один миллиард рублей 00 копеек"},
        {400300000099, "Четыре миллиарда три миллиона рублей 99 копеек"},
        {99999999999999, "Девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов "
                         "девятьсот девяносто девять тысяч девятьсот девяносто девять рублей 99 копеек"},
        // The longest text there is: it must fit the order's 200 characters.
        {88888888888888, "Восемьсот восемьдесят восемь миллиардов восемьсот восемьдесят восемь миллионов "
                         "восемьсот восемьдесят восемь тысяч восемьсот восемьдесят восемь рублей 88 копеек"},
        {-1, ""},
        {kMaxInWords + 1, ""},
    };
    for (const Case& c : cases) {
        // A sum below zero or above kMaxInWords gives an empty text, not a partial one.
        EXPECT_EQ(sumInWords(c.kopecks), c.words) << c.kopecks;
        // The length is taken in Windows-1251, where a Cyrillic letter is one byte; in UTF-8 it
        // takes two and the limit would be measured wrongly.
        EXPECT_LE(cp1251(c.words).size(), 200u) << c.kopecks;
    }
}

TEST(Money, ReadAmount) {
    // Either a comma or a point may part roubles from kopecks, but only once. A single decimal
    // counts tens of kopecks, so "1500.5" is 150050. Blanks are accepted around the number and not
    // inside it, and leading zeros do not make it too large.
    struct Case {
        const char* text;
        AmountFault fault;
        std::int64_t kopecks;
    } cases[] = {
        {"1500,50", AmountFault::None, 150050},
        {"1500.5", AmountFault::None, 150050},
        {"  1500  ", AmountFault::None, 150000},
        {"1500,", AmountFault::None, 150000},
        {"0,01", AmountFault::None, 1},
        {"0", AmountFault::None, 0},
        {"00000009999999999999,99", AmountFault::None, kMaxAmount},
        {"", AmountFault::Empty, 0},
        {"    ", AmountFault::Empty, 0},
        {"abc", AmountFault::BadCharacter, 0},
        {"1 500", AmountFault::BadCharacter, 0},
        {"1,500.50", AmountFault::BadCharacter, 0},
        {"1e3", AmountFault::BadCharacter, 0},
        {",", AmountFault::BadCharacter, 0},
        {"-100", AmountFault::Negative, 0},
        {"10,505", AmountFault::TooManyDecimals, 0},
        {"10000000000000", AmountFault::TooLarge, 0},
    };
    for (const Case& c : cases) {
        AmountReading r = readAmount(c.text);
        EXPECT_EQ(r.fault, c.fault) << c.text;
        // Every fault comes with 0 kopecks, the same as a typed "0", so only the fault tells the
        // two apart.
        EXPECT_EQ(r.kopecks, c.kopecks) << c.text;
    }
}
