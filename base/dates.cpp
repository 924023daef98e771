/*
 * Turns calendar dates into day numbers and back, by way of days since 1970-01-01. Both directions
 * count years from March, so that a leap day falls at the end of its year, and work in cycles of
 * 400 years or 146097 days. An invalid date gives 0 one way and an all-zero Ymd the other.
 */
#include "base/dates.h"

#include <ctime>

namespace dorv {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr long daysFromCivil(long y, long m, long d) {
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    // Days since 1 March, with March as month 0: 1 April gives (153 * 1 + 2) / 5 = 31, the length
    // of March.
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Known at compile time: a date made during another file's static start-up must not read it unset.
constexpr long kEpoch = daysFromCivil(1800, 12, 28);

} // namespace

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isValidYmd(const Ymd& d) {
    return d.year >= 1801 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= daysInMonth(d.year, d.month);
}

bool isValidDate(StandardDate d) { return d >= kFirstValidDate && d <= kLastValidDate; }

StandardDate dateFromYmd(const Ymd& d) {
    if (!isValidYmd(d)) return 0;
    return static_cast<StandardDate>(daysFromCivil(d.year, d.month, d.day) - kEpoch);
}

Ymd ymdFromDate(StandardDate sd) {
    if (!isValidDate(sd)) return {};
    long z = sd + kEpoch + 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. Day number 4 has doe 73354, and (73354 - 50
    // + 2 - 0) / 365 gives 200, so y is 1800; its month 10 is January, which belongs to 1801.
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    long d = doy - (153 * mp + 2) / 5 + 1;
    long m = mp + (mp < 10 ? 3 : -9);
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

std::string dateInDigits(StandardDate date) {
    const Ymd d = ymdFromDate(date);
    // Valid years start at 1801, so year 0 can only mean an invalid date.
    if (d.year == 0) return {};
    auto twoDigits = [](int n) { return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; };
    return twoDigits(d.day) + "." + twoDigits(d.month) + "." + std::to_string(d.year);
}

StandardDate today() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return dateFromYmd({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

} // namespace dorv
