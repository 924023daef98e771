/*
 * Checks the validation of Russian tax and bank details: ИНН, КПП, БИК and account numbers. Each
 * kind has a function that says whether a value is valid and another that gives the warning text,
 * and the tables run both on the same input. The two answers are not simple opposites, because an
 * empty value is invalid yet draws no warning. Account checks also take the БИК, as it supplies
 * part of the key calculation.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/cp1251.h"
#include "data/requisites.h"

using namespace dorv;

namespace {

// Only the 9th digit (the key) changed; the rest as the bank gave it.
std::string keyChanged(std::string account) {
    // A 9 wraps to 0 so that the character stays a digit and only the key check can fail, not the
    // check for 20 digits. The account is a copy, so the caller's string is unchanged.
    account[8] = account[8] == '9' ? '0' : static_cast<char>(account[8] + 1);
    return account;
}

} // namespace

// The last digit of a 10-digit ИНН is a weighted sum of the first nine, modulo 11 and then 10:
// 7707083893 sums to 267, which leaves 3. A 12-digit ИНН has two such digits, so each is broken in
// its own case. Blanks around the number are ignored, but one inside it is an error. 0007083893
// also fails its control digit, so its warning shows that the leading 00 is tested first.
TEST(Requisites, Inn) {
    struct Case {
        std::string inn;
        bool valid;
        const char* warning;
    } cases[] = {
        {"7707083893", true, ""},
        {"7727406020", true, ""},
        {"500100732259", true, ""},
        {"  7707083893 ", true, ""},
        {"7707083894", false, "контрольная цифра ИНН не сходится"},
        {"7707083993", false, "контрольная цифра ИНН не сходится"},
        {"500100732258", false, "контрольная цифра ИНН не сходится"}, // the 12th
        {"500100732269", false, "контрольная цифра ИНН не сходится"}, // the 11th
        {"0007083893", false, "ИНН не может начинаться с 00"},
        {"770708389", false, "ИНН должен состоять из 10 или 12 цифр"},
        {"77070838930", false, "ИНН должен состоять из 10 или 12 цифр"},
        {"7707 083893", false, "ИНН должен состоять из 10 или 12 цифр"},
        {"77O7083893", false, "ИНН должен состоять из 10 или 12 цифр"},
        {cp1251("ИНН7707083893"), false, "ИНН должен состоять из 10 или 12 цифр"},
        {"ИНН7707083893", false, "ИНН должен состоять из 10 или 12 цифр"}, // UTF-8 bytes alike
        {"", false, ""},
        {"   ", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(innValid(c.inn), c.valid) << c.inn;
        EXPECT_EQ(innWarning(c.inn), c.warning) << c.inn;
    }
}

// The same text goes through both checks to keep their rules apart: a КПП may have capital Latin
// letters in places 5 and 6 but may not start with 00, while a БИК is nine digits and may.
TEST(Requisites, KppAndBik) {
    struct Case {
        std::string text;
        bool kpp, bik;
    } cases[] = {
        {"770701001", true, true},
        {"7707AB001", true, false},
        {"77070A001", true, false},
        {"7707ab001", false, false}, // capital letters only
        {"770 01001", false, false},
        {"007701001", false, true},  // no tax office 00
        {"77070100", false, false},
        {"7707010011", false, false},
        {"049805746", true, true},
        {" 017003983 ", true, true},
        {"04980574", false, false},
        {"04980574Б", false, false},
        {"0", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kppValid(c.text), c.kpp) << c.text;
        EXPECT_EQ(bikValid(c.text), c.bik) << c.text;
    }
    EXPECT_EQ(bikWarning("04980574"), "БИК должен состоять из 9 цифр");
    // A lone "0" fills a КПП there is none of.
    for (auto [kpp, warning] : {std::pair{"770701001", ""}, {"0", ""}, {"", ""}, {"77070100", "КПП должен состоять из 9 знаков"},
                                {"007701001", "КПП не может начинаться с 00"},
                                {"7707ab001", "КПП: 4 цифры, 2 цифры или заглавные латинские буквы, 3 цифры"}})
        EXPECT_EQ(kppWarning(kpp), warning) << kpp;
    EXPECT_EQ(bikWarning(""), "");
}

// An account in a bank (keyed with the БИК's last digits) and the bank's own account (keyed with
// its digits 5-6), each against the other's rules too.
TEST(Requisites, Accounts) {
    // The key works on three digits from the БИК followed by the account, weighted 7, 1, 3 in
    // turn, and the sum must end in 0. For a client account in 049805746 the three are 746: 71
    // plus 119 makes 190. Raising the key or the last БИК digit by one gives 193, raising the last
    // account digit gives 191, and all three are refused. For the bank's own account they are 0
    // and the БИК's digits 5-6, here 005: 15 plus 135 makes 150.
    enum Kind { Client, Bank };
    struct Case {
        Kind kind;
        std::string bik, account;
        const char* warning; // "" with valid false: empty, or the БИК cannot key it
        // Not derivable from an empty warning: without a usable БИК the account cannot be
        // confirmed, so it is invalid, but the account functions stay silent about it.
        bool valid;
    } cases[] = {
        {Client, "049805746", "40602810700000000025", "", true},
        {Client, "049805746", keyChanged("40602810700000000025"), "ключ счета не сходится с БИК", false},
        {Client, "049805746", "40602810700000000026", "ключ счета не сходится с БИК", false},
        {Client, "049805747", "40602810700000000025", "ключ счета не сходится с БИК", false},
        {Client, "017003983", "03100643000000018500", "", true},
        {Client, "017003983", "03100644000000018500", "в казначейском счете 03… цифры 6–8 должны быть 643", false},
        {Client, "", "03100643000000018500", "", false}, // no key, but an account is always in some bank
        {Client, "049805746", "4060281070000000002", "счет должен состоять из 20 цифр", false},
        {Client, "049805746", "406028107000000000250", "счет должен состоять из 20 цифр", false},
        {Client, "049805746", "4060281070000000002O", "счет должен состоять из 20 цифр", false},
        {Client, "", "40602810700000000025", "", false},
        {Client, "04980574", "40602810700000000025", "", false},
        {Client, "049805746", "", "", false},
        {Bank, "049805746", "30101810800000000746", "", true},
        {Bank, "049805746", keyChanged("30101810800000000746"), "ключ корр. счета не сходится с БИК", false},
        // The key agrees (it takes the БИК's digits 5-6 only), the ending does not.
        {Bank, "049805000", "30101810800000000746", "корр. счет должен оканчиваться тремя последними цифрами БИК", false},
        {Bank, "017003983", "40102810445370000059", "", true},
        {Bank, "017003983", keyChanged("40102810445370000059"), "ключ корр. счета не сходится с БИК", false},
        {Bank, "017013983", "40102810445370000059", "ключ корр. счета не сходится с БИК", false},
        {Bank, "049805746", "40602810700000000025", "корр. счет должен начинаться с 30101 (у казначейства 40102)", false},
        {Bank, "049805746", "3010181080000000074", "корр. счет должен состоять из 20 цифр", false},
        {Bank, "", "30101810800000000746", "", false},
        {Bank, "049805746", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bik + " " + c.account);
        const bool client = c.kind == Client;
        // Both calls must use the same kind, since 40602810700000000025 passes as a client account
        // and fails as a bank's own one with the same БИК.
        EXPECT_EQ(client ? clientAccountValid(c.bik, c.account) : bankAccountValid(c.bik, c.account), c.valid);
        EXPECT_EQ(client ? clientAccountWarning(c.bik, c.account) : bankAccountWarning(c.bik, c.account), c.warning);
    }
}
