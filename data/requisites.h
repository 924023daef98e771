#pragma once
// The check rules of bank details: ИНН, КПП, БИК and the keys of accounts. Each takes the value as
// typed (Windows-1251 or UTF-8 bytes alike: only ASCII digits and letters count), blanks around it
// ignored. A check is advice: the program stores whatever the user keeps.
#include <string>
#include <string_view>

namespace dorv {

// 10 digits (an organisation) or 12 (a person) with their check digits; never starting "00".
bool innValid(std::string_view inn);
// 4 digits not starting "00", 2 digits or capital Latin letters, 3 digits.
bool kppValid(std::string_view kpp);
// 9 digits.
bool bikValid(std::string_view bik);
// An account in the bank of that БИК: 20 digits keyed with the БИК's digits 7-9; or a treasury
// account 03… ("643" at digits 6-8, no key).
bool clientAccountValid(std::string_view bik, std::string_view account);
// The bank's own account: a correspondent account 30101… keyed with "0" and the БИК's digits 5-6 and
// ending in its digits 7-9, or the treasury's account 40102… keyed the same way.
bool bankAccountValid(std::string_view bik, std::string_view account);

// What is wrong, in a few words of UTF-8, for the warning beside a field; empty when the value looks
// right, when it is empty (not filled is not wrong), and for an account when the БИК it is keyed with
// is itself unusable (the БИК's own warning tells).
std::string innWarning(std::string_view inn);
// A lone "0" is the filler the bank form takes for a КПП there is none of.
std::string kppWarning(std::string_view kpp);
std::string bikWarning(std::string_view bik);
std::string clientAccountWarning(std::string_view bik, std::string_view account);
std::string bankAccountWarning(std::string_view bik, std::string_view account);

} // namespace dorv
