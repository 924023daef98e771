/*
 * Checks tax numbers, bank codes and account numbers by their shape and check digits alone. Except
 * for the КПП, a fault function runs its tests in order and returns the first Fault met; the Valid
 * functions compare it with None, and the Warning functions turn it into text through said. A
 * Fault missing from a warning's list, such as Empty or NoBik, gives an empty warning although the
 * Valid function returns false.
 */
#include "data/requisites.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "data/valuetext.h"

namespace dorv {
namespace {

// Needs i within s and an ASCII digit there; innFault tests length and digits before any call.
int digit(std::string_view s, std::size_t i) { return s[i] - '0'; }

// The weighted sum of the first weights.size() digits, mod 11, mod 10: an ИНН's check digit.
template <std::size_t N>
int innCheckDigit(std::string_view digits, const std::array<int, N>& weights) {
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i) sum += digit(digits, i) * weights[i];
    // A remainder of 10 becomes 0: a sum of 120 gives 10 after mod 11, then 0.
    return sum % 11 % 10;
}

enum class Fault { None, Empty, Shape, TaxOffice, CheckDigit, NoBik, Prefix, Treasury, BikEnd, Key };

Fault innFault(std::string_view raw) {
    std::string_view s = withoutBlanks(raw);
    if (s.empty()) return Fault::Empty;
    if ((s.size() != 10 && s.size() != 12) || !allAsciiDigits(s)) return Fault::Shape;
    // Ten or twelve zeros would pass the check digits, since every sum is 0; this test stops them.
    if (s.substr(0, 2) == "00") return Fault::TaxOffice;
    if (s.size() == 10) {
        // For 7700000009 the sum is 7*2 + 7*4 = 42, and 42 mod 11 is 9, which equals the last
        // digit.
        constexpr std::array<int, 9> w{2, 4, 10, 3, 5, 9, 4, 6, 8};
        return innCheckDigit(s, w) == digit(s, 9) ? Fault::None : Fault::CheckDigit;
    }
    constexpr std::array<int, 10> w11{7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    // The second sum also covers the 11th digit, itself a check digit, so both must hold.
    constexpr std::array<int, 11> w12{3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    bool ok = innCheckDigit(s, w11) == digit(s, 10) && innCheckDigit(s, w12) == digit(s, 11);
    return ok ? Fault::None : Fault::CheckDigit;
}

Fault bikFault(std::string_view raw) {
    std::string_view s = withoutBlanks(raw);
    if (s.empty()) return Fault::Empty;
    return s.size() == 9 && allAsciiDigits(s) ? Fault::None : Fault::Shape;
}

// 3 digits from the БИК and the 20 of the account, weighted 7, 1, 3 over and over: the key digit
// (the account's 9th) makes the sum end in 0.
bool keyMatches(std::string_view three, std::string_view account) {
    // Both parts must be digits only. With 000 and 40702810600000000000 the sum is 28 + 21 + 2 +
    // 24 + 7 + 18 = 100, so the key 6 fits. The key's weight is 3, so exactly one digit fits any
    // given account.
    constexpr std::array<int, 3> w{7, 1, 3};
    int sum = 0;
    // Counts across both parts, so the weights run on from the three digits into the account.
    std::size_t i = 0;
    for (std::string_view part : {three, account})
        for (char c : part) sum += (c - '0') * w[i++ % 3];
    return sum % 10 == 0;
}

// The shape every account has; Fault::None when the digits may be looked into.
Fault accountShape(std::string_view account) {
    if (account.empty()) return Fault::Empty;
    return account.size() == 20 && allAsciiDigits(account) ? Fault::None : Fault::Shape;
}

Fault clientAccountFault(std::string_view rawBik, std::string_view rawAccount) {
    std::string_view bik = withoutBlanks(rawBik), account = withoutBlanks(rawAccount);
    // Shape comes first because the steps below cut the account by position and do arithmetic on
    // its characters.
    if (Fault f = accountShape(account); f != Fault::None) return f;
    // A treasury account carries no key; its structure is all there is to check.
    const bool treasury = account.substr(0, 2) == "03";
    // Tested before the БИК, so this fault is reported even while the БИК is still empty.
    if (treasury && account.substr(5, 3) != "643") return Fault::Treasury;
    // A malformed БИК is bikWarning's to report; here it only stops the key check, which needs its
    // last three digits.
    if (bikFault(bik) != Fault::None) return Fault::NoBik;
    return treasury || keyMatches(bik.substr(6, 3), account) ? Fault::None : Fault::Key;
}

Fault bankAccountFault(std::string_view rawBik, std::string_view rawAccount) {
    std::string_view bik = withoutBlanks(rawBik), account = withoutBlanks(rawAccount);
    if (Fault f = accountShape(account); f != Fault::None) return f;
    const bool correspondent = account.substr(0, 5) == "30101";
    if (!correspondent && account.substr(0, 5) != "40102") return Fault::Prefix;
    if (bikFault(bik) != Fault::None) return Fault::NoBik;
    // Only 30101 accounts must end like the БИК; 40102 accounts go straight to the key check.
    if (correspondent && account.substr(17) != bik.substr(6, 3)) return Fault::BikEnd;
    // Unlike a client account, the key here uses 0 and the 5th and 6th digits of the БИК:
    // 012345678 gives 045, not 678.
    const std::string three = "0" + std::string(bik.substr(4, 2));
    return keyMatches(three, account) ? Fault::None : Fault::Key;
}

// Empty and "cannot be checked" say nothing.
std::string said(Fault f, std::initializer_list<std::pair<Fault, const char*>> texts) {
    for (const auto& [fault, text] : texts)
        if (fault == f) return text;
    return {};
}

} // namespace

bool innValid(std::string_view inn) { return innFault(inn) == Fault::None; }

bool kppValid(std::string_view raw) {
    std::string_view s = withoutBlanks(raw);
    // The length test guards the indexing below, which needs nine characters.
    if (s.size() != 9 || s.substr(0, 2) == "00") return false;
    auto digitOrCapital = [](char c) { return isAsciiDigit(c) || (c >= 'A' && c <= 'Z'); };
    // Accepts 1234AB567, but not the same text with small letters.
    return allAsciiDigits(s.substr(0, 4)) && digitOrCapital(s[4]) && digitOrCapital(s[5]) && allAsciiDigits(s.substr(6));
}

bool bikValid(std::string_view bik) { return bikFault(bik) == Fault::None; }

bool clientAccountValid(std::string_view bik, std::string_view account) {
    return clientAccountFault(bik, account) == Fault::None;
}

bool bankAccountValid(std::string_view bik, std::string_view account) {
    return bankAccountFault(bik, account) == Fault::None;
}

std::string innWarning(std::string_view inn) {
    return said(innFault(inn), {{Fault::Shape, "ИНН должен состоять из 10 или 12 цифр"},
                                {Fault::TaxOffice, "ИНН не может начинаться с 00"},
                                {Fault::CheckDigit, "контрольная цифра ИНН не сходится"}});
}

std::string kppWarning(std::string_view raw) {
    std::string_view s = withoutBlanks(raw);
    // Empty text and a single 0 bring no warning, although kppValid rejects both.
    if (s.empty() || s == "0" || kppValid(s)) return {};
    if (s.size() != 9) return "КПП должен состоять из 9 знаков";
    if (s.substr(0, 2) == "00") return "КПП не может начинаться с 00";
    // Length and leading zeros are ruled out by now, so only a wrong character in some position is
    // left.
    return "КПП: 4 цифры, 2 цифры или заглавные латинские буквы, 3 цифры";
}

std::string bikWarning(std::string_view bik) {
    return said(bikFault(bik), {{Fault::Shape, "БИК должен состоять из 9 цифр"}});
}

// Silence does not mean the account is valid: with an unusable БИК the key goes unchecked and
// clientAccountValid returns false.
std::string clientAccountWarning(std::string_view bik, std::string_view account) {
    return said(clientAccountFault(bik, account),
                {{Fault::Shape, "счет должен состоять из 20 цифр"},
                 {Fault::Treasury, "в казначейском счете 03… цифры 6–8 должны быть 643"},
                 {Fault::Key, "ключ счета не сходится с БИК"}});
}

// Only the first fault is told, so a 30101 account with both a wrong ending and a wrong key shows
// the ending first.
std::string bankAccountWarning(std::string_view bik, std::string_view account) {
    return said(bankAccountFault(bik, account),
                {{Fault::Shape, "корр. счет должен состоять из 20 цифр"},
                 {Fault::Prefix, "корр. счет должен начинаться с 30101 (у казначейства 40102)"},
                 {Fault::BikEnd, "корр. счет должен оканчиваться тремя последними цифрами БИК"},
                 {Fault::Key, "ключ корр. счета не сходится с БИК"}});
}

} // namespace dorv
