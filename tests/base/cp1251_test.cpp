/*
 * Checks the Windows-1251 text layer: conversion to and from UTF-8, Russian ordering, and
 * fixed-width fields. Strict conversion refuses what the code page lacks, while the conversion for
 * stored text puts question marks and stops at the field's width. The ordering tests build on the
 * converted strings, comparing them directly and through sort keys. The field tests use plain
 * ASCII and cover cutting, padding and trailing blanks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "base/collation.h"
#include "base/cp1251.h"
#include "base/fixedstring.h"

using namespace dorv;

TEST(Cp1251, EveryByteRoundTripsThroughUtf8) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int c = 0; c < 256; ++c) {
        std::string one(1, static_cast<char>(c));
        auto back = fromUtf8(toUtf8(one));
        ASSERT_TRUE(back.has_value()) << c;
        EXPECT_EQ(*back, one) << c;
    }
}

TEST(Cp1251, KnownLettersAndSymbols) {
    EXPECT_EQ(cp1251("АЯая"), "\xC0\xDF\xE0\xFF");
    EXPECT_EQ(cp1251("Ёё№"), "\xA8\xB8\xB9");
    EXPECT_EQ(toUtf8("\xCF\xEB\xE0\xF2\xE5\xE6"), "Платеж");
}

TEST(Cp1251, UnrepresentableTextIsRefusedNotReplaced) {
    EXPECT_FALSE(fromUtf8("日本").has_value());
    // Not UTF-8: stray bytes, a cut sequence, overlong forms of "\0" and "/".
    for (const char* bad : {"\xFF\xFE", "\xD0", "a\xC0\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF"})
        EXPECT_FALSE(fromUtf8(bad).has_value()) << bad;
    EXPECT_EQ(firstUnrepresentable("Имя 日本"), "日");
    EXPECT_EQ(firstUnrepresentable("Имя"), "");
}

// Text another tool stored reads with '?' for what the code page lacks and for each byte of a
// malformed sequence (a lead byte without its continuation must not swallow the next letter), cut
// at the field's width without writing past it.
TEST(Cp1251, StoredTextReadsIntoAFieldWithQuestionMarks) {
    struct Case {
        const char* utf8;
        std::size_t cap;
        const char* expected;
    } cases[] = {
        {"Платеж", 64, "\xCF\xEB\xE0\xF2\xE5\xE6"},
        {"Платеж", 3, "\xCF\xEB\xE0"},
        {"a日b", 64, "a?b"},
        {"\xD0" "A", 64, "?A"},          // a lead byte followed by no continuation
        {"\xE2\x80" "Я", 64, "??\xDF"}, // a cut three-byte sequence
        {"\xC0\xAF", 64, "??"},          // an overlong '/'
        {"«№»", 2, "\xAB\xB9"},
        {"", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        // One byte more than the capacity, filled with '#': if that last byte changes, the
        // conversion wrote past the field.
        std::string out(c.cap + 1, '#');
        const std::size_t n = cp1251Into(c.utf8, out.data(), c.cap);
        EXPECT_EQ(out.substr(0, n), c.expected);
        EXPECT_EQ(out[c.cap], '#');
        // Converting the whole text and cutting it afterwards must agree with the bounded
        // conversion.
        EXPECT_EQ(cp1251(c.utf8).substr(0, c.cap), c.expected);
    }
}

TEST(Collation, RussianAlphabeticalOrderWithYoAfterYe) {
    std::vector<std::string> words = {cp1251("Яблоко"), cp1251("ёж"),    cp1251("Ель"), cp1251("жук"),
                                      cp1251("Архив"),  cp1251("Zebra"), cp1251("123"), cp1251("еда")};
    std::sort(words.begin(), words.end(),
              [](const std::string& a, const std::string& b) { return compareNoCase1251(a, b) < 0; });
    // Case does not decide between different letters: "еда" precedes "Ель" because д comes before
    // л. "ёж" follows both, as ё is a letter of its own after е, not a variant of it.
    std::vector<std::string> expected = {cp1251("123"), cp1251("Zebra"), cp1251("Архив"), cp1251("еда"),
                                         cp1251("Ель"), cp1251("ёж"),    cp1251("жук"),   cp1251("Яблоко")};
    EXPECT_EQ(words, expected);
}

TEST(Collation, WeightsArePermutationAndCasePairsHold) {
    std::set<int> seen;
    for (int c = 0; c < 256; ++c) seen.insert(collationWeight(static_cast<unsigned char>(c)));
    // 256 different weights for 256 bytes mean that no two bytes share one, so a comparison by
    // weight can tell any two apart.
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(upper1251(cp1251("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")),
              cp1251("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"));
    EXPECT_EQ(lower1251("ABC"), "abc");
    // Trailing blanks do not count, so a padded field equals its trimmed text.
    EXPECT_EQ(compareNoCase1251(cp1251("иванов  "), cp1251("ИВАНОВ")), 0);
    // When case does count, the small letter sorts before the capital.
    EXPECT_LT(compare1251(cp1251("е"), cp1251("Е")), 0);
    EXPECT_LT(caseFoldedSortKey(cp1251("Ель")), caseFoldedSortKey(cp1251("ёж")));
    EXPECT_EQ(caseFoldedSortKey(cp1251("ёЖ ")), caseFoldedSortKey(cp1251("ЁЖ")));
}

TEST(FixedString, CutPadAndTrailingBlanks) {
    // Seven characters go into five places: the excess is cut off at the end, and the shorter
    // value below is padded with three blanks. raw() shows the padding and text() drops it.
    FixedString<5> s("abcdefg");
    EXPECT_EQ(s.raw(), "abcde");
    s = "ab";
    EXPECT_EQ(s.raw(), "ab   ");
    EXPECT_EQ(s.text(), "ab");
    EXPECT_TRUE(s == "ab  ");
    EXPECT_TRUE(s == FixedString<5>("ab "));
    s.clear();
    EXPECT_TRUE(s.empty());
}
