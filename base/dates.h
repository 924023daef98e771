#pragma once
// StandardDate: days since 28 December 1800 (1 January 1801 is 4); 0 is an empty date.
#include <cstdint>
#include <string>

namespace dorv {

using StandardDate = std::int32_t;

constexpr StandardDate kFirstValidDate = 4;       // 1 January 1801
constexpr StandardDate kLastValidDate = 2994626;  // 31 December 9999

struct Ymd {
    int year = 0, month = 0, day = 0;
    bool operator==(const Ymd&) const = default;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
bool isValidYmd(const Ymd& d); // 1801..9999 and a day that exists
bool isValidDate(StandardDate d);

// 0 when the parts are not a valid date.
StandardDate dateFromYmd(const Ymd& d);
// Parts of a valid date; all zero otherwise.
Ymd ymdFromDate(StandardDate d);
// ДД.ММ.ГГГГ, as the bank's form and files write a date; empty for an empty or invalid date.
std::string dateInDigits(StandardDate d);
// Today by the local clock.
StandardDate today();

} // namespace dorv
