/*
 * Reads typed sums into whole kopecks and writes them back as figures or as Russian words. Reading
 * trims the blanks, checks the characters, then gathers rubles and kopecks digit by digit in
 * integers. Writing in words splits the rubles into groups of three digits from the billions down;
 * each group is spelled by the same routine and followed by its scale noun in the form that its
 * number asks for. The word tables and the result are UTF-8.
 */
#include "base/money.h"

#include <array>

namespace dorv {

AmountReading readAmount(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    AmountReading r;
    if (text.empty()) return r.fault = AmountFault::Empty, r;
    if (text.front() == '-') return r.fault = AmountFault::Negative, r;
    // What is no part of a sum is named first, before what is too long.
    int separators = 0;
    // A foreign character sets the count to 2, and it can only grow from there, so one test below
    // catches both "12a" and "1.2.3". A minus inside the text also ends up here.
    for (char c : text) {
        if (c == ',' || c == '.') ++separators;
        else if (c < '0' || c > '9') separators = 2;
    }
    if (separators > 1) return r.fault = AmountFault::BadCharacter, r;
    std::int64_t rubles = 0, kopecks = 0;
    int integerDigits = 0, decimals = 0, anyDigit = 0;
    bool separator = false;
    for (char c : text) {
        if (c == ',' || c == '.') {
            separator = true;
        } else {
            ++anyDigit;
            if (separator) {
                // A third decimal is refused even when it is a zero, so "1,500" is a fault and is
                // not read as fifteen hundred.
                if (++decimals > 2) return r.fault = AmountFault::TooManyDecimals, r;
                kopecks = kopecks * 10 + (c - '0');
            } else {
                // Leading zeros carry no digit of the sum.
                if (rubles == 0 && c == '0') continue;
                // Thirteen digits give at most 9,999,999,999,999 rubles, which with 99 kopecks is
                // exactly kMaxAmount, so neither the digits gathered here nor the final sum can
                // overflow 64 bits.
                if (++integerDigits > 13) return r.fault = AmountFault::TooLarge, r;
                rubles = rubles * 10 + (c - '0');
            }
        }
    }
    // A lone "," passes the character check but holds no digit. ",5" and "5," do pass, as 50 and
    // 500 kopecks. Skipped leading zeros were counted too, so "0" is a valid sum.
    if (anyDigit == 0) return r.fault = AmountFault::BadCharacter, r;
    // One decimal means tens of kopecks: "1500,5" has gathered 5, which becomes 50, and the result
    // is 150050.
    if (decimals == 1) kopecks *= 10;
    r.kopecks = rubles * 100 + kopecks;
    return r;
}

// Expects a sum of zero or more, as the digits are made from the remainder. 150005 with '-' gives
// "1500-05".
std::string sumInFigures(std::int64_t kopecks, char separator) {
    const auto k = static_cast<int>(kopecks % 100);
    return std::to_string(kopecks / 100) + separator + static_cast<char>('0' + k / 10) + static_cast<char>('0' + k % 10);
}

namespace {

// The form of a noun after a number: one (1, 21), few (2-4, 22-24), many (0, 5-20, 25-30...).
int formOf(std::int64_t n) {
    const std::int64_t lastTwo = n % 100, last = n % 10;
    // Tested before the last digit, which would mislead here: 11 and 111 end in 1 and 12 ends in
    // 2, yet they take the "many" form.
    if (lastTwo >= 11 && lastTwo <= 14) return 2;
    if (last == 1) return 0;
    if (last >= 2 && last <= 4) return 1;
    return 2;
}

using Forms = std::array<const char*, 3>;

constexpr Forms kRubles = {"рубль", "рубля", "рублей"};
constexpr Forms kKopecks = {"копейка", "копейки", "копеек"};

struct Scale {
    std::int64_t unit;
    // Chooses "одна" and "две" in the group before the noun, as in "две тысячи" against "два
    // миллиона".
    bool feminine;
    Forms forms;
};

// Must run from the largest unit to the smallest, since each step passes only its remainder on.
// kMaxInWords keeps the first group at 999 or less, within the reach of kHundreds.
constexpr std::array<Scale, 3> kScales = {{
    {1'000'000'000, false, {"миллиард", "миллиарда", "миллиардов"}},
    {1'000'000, false, {"миллион", "миллиона", "миллионов"}},
    {1'000, true, {"тысяча", "тысячи", "тысяч"}},
}};

constexpr std::array<const char*, 10> kHundreds = {"",        "сто",       "двести",   "триста",   "четыреста",
                                                   "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"};
constexpr std::array<const char*, 10> kTens = {"",          "",           "двадцать",  "тридцать",   "сорок",
                                               "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
constexpr std::array<const char*, 10> kTeens = {"десять",     "одиннадцать", "двенадцать",   "тринадцать",
                                                "четырнадцать", "пятнадцать", "шестнадцать", "семнадцать",
                                                "восемнадцать", "девятнадцать"};
constexpr std::array<const char*, 10> kUnits = {"",     "один",  "два",    "три",    "четыре",
                                                "пять", "шесть", "семь", "восемь", "девять"};

void append(std::string& out, const char* word) {
    // The empty table entries stand for a zero digit, and skipping them here avoids doubled
    // spaces: 105 becomes "сто пять".
    if (!*word) return;
    if (!out.empty()) out += ' ';
    out += word;
}

// 1 to 999 in words; "одна", "две" for a feminine noun.
void appendGroup(std::string& out, std::int64_t n, bool feminine) {
    append(out, kHundreds[static_cast<std::size_t>(n / 100)]);
    const std::int64_t rest = n % 100;
    // 10 to 19 are single words that cover both the tens and the units, so nothing may follow
    // them.
    if (rest >= 10 && rest < 20) return append(out, kTeens[static_cast<std::size_t>(rest - 10)]);
    append(out, kTens[static_cast<std::size_t>(rest / 10)]);
    const std::int64_t unit = rest % 10;
    if (feminine && unit == 1) return append(out, "одна");
    if (feminine && unit == 2) return append(out, "две");
    append(out, kUnits[static_cast<std::size_t>(unit)]);
}

// The first letter of a lower-case Cyrillic word in UTF-8 made capital.
void capitalise(std::string& s) {
    if (s.size() < 2) return;
    auto& lead = reinterpret_cast<unsigned char&>(s[0]);
    auto& trail = reinterpret_cast<unsigned char&>(s[1]);
    // In UTF-8 "а" to "п" are D0 B0 to D0 BF, with capitals 0x20 lower. "р" to "я" are D1 80 to D1
    // 8F, but their capitals lie under D0, so both bytes change: "с", D1 81, becomes "С", D0 A1.
    if (lead == 0xD0 && trail >= 0xB0 && trail <= 0xBF) trail = static_cast<unsigned char>(trail - 0x20);
    else if (lead == 0xD1 && trail >= 0x80 && trail <= 0x8F) lead = 0xD0, trail = static_cast<unsigned char>(trail + 0x20);
}

} // namespace

std::string sumInWords(std::int64_t kopecks) {
    if (kopecks < 0 || kopecks > kMaxInWords) return {};
    const std::int64_t rubles = kopecks / 100, cents = kopecks % 100;
    std::string out;
    std::int64_t rest = rubles;
    for (const Scale& s : kScales) {
        // For 1500 rubles the first two groups are 0 and are passed over, the thousands group is
        // 1, and 500 is left for the call after the loop.
        const std::int64_t group = rest / s.unit;
        rest %= s.unit;
        if (group == 0) continue;
        appendGroup(out, group, s.feminine);
        append(out, s.forms[static_cast<std::size_t>(formOf(group))]);
    }
    if (rest > 0) appendGroup(out, rest, false);
    if (rubles == 0) append(out, "ноль");
    // The form follows the whole number of rubles, not the last group spoken: 1000 ends in 0 and
    // gives "тысяча рублей".
    append(out, kRubles[static_cast<std::size_t>(formOf(rubles))]);
    out += ' ';
    out += static_cast<char>('0' + cents / 10);
    out += static_cast<char>('0' + cents % 10);
    append(out, kKopecks[static_cast<std::size_t>(formOf(cents))]);
    capitalise(out);
    return out;
}

} // namespace dorv
