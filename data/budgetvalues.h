#pragma once
// The budget row of a payment to the treasury (fields 101 and 104–110 of the bank form): the value
// sets the rules allow and what a value outside them looks wrong by. Values are Windows-1251, blanks
// around them ignored. A check is advice: the program stores whatever the user keeps.
#include <span>
#include <string>
#include <string_view>

namespace dorv {

struct PayerStatus {
    const char* code;    // two digits
    const char* meaning; // a few words of UTF-8
};

// Every status 101 may carry today, in ascending order of code.
std::span<const PayerStatus> payerStatuses();

// A treasury account (03…): a payment to it is a budget payment.
bool isTreasuryAccount(std::string_view account);

// What is wrong, in a few words of UTF-8, for the warning beside a field; empty when the value is one
// of the set, and when it is empty (whether it must be filled is asked at OK).
std::string statusWarning(std::string_view status);      // 101: a status of payerStatuses()
std::string kbkWarning(std::string_view kbk);            // 104: 20 digits, or "0"
std::string oktmoWarning(std::string_view oktmo);        // 105: 8 or 11 digits, or "0"
std::string basisWarning(std::string_view basis);        // 106: ТП, ЗД, ТР, РС, ОТ, РТ, ПБ, ИН, ТЛ, or "0"
std::string periodWarning(std::string_view period);      // 107: МС.01.2024, КВ.01.2024, ПЛ.01.2024, ГД.00.2024,
                                                          //      a date, an 8-digit customs code, or "0"
std::string documentDateWarning(std::string_view date);  // 109: ДД.ММ.ГГГГ, or "0"

} // namespace dorv
