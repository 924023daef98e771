#pragma once
// The locale settings installed at start: month names, AM/PM markers, message-box button captions
// and the error texts by number. All texts are Windows-1251.
#include <array>
#include <map>
#include <string>
#include <string_view>

namespace dorv {

// Order of meaning of the "BUTTON" captions.
enum class ButtonRole { Ok = 0, Yes, No, Abort, Retry, Ignore, Cancel, Help };

class LocaleTexts {
public:
    // Installs the program's whole table, in its order.
    void installStandard();
    // One setting; a later setting of the same key replaces an earlier one.
    void install(std::string_view key, std::string_view value);

    const std::string& monthAbbreviation(int month) const { return mon_[index(month)]; } // 1..12
    const std::string& monthName(int month) const { return month_[index(month)]; }       // 1..12
    const std::string& amMarker() const { return ampm_[0]; }
    const std::string& pmMarker() const { return ampm_[1]; }
    // With its "&" letter, e.g. "&Да".
    const std::string& buttonCaption(ButtonRole role) const { return buttons_[static_cast<int>(role)]; }

    // Unknown numbers give the text of 81 followed by " : " and the number; 0 counts as 81.
    std::string errorText(int number) const;
    // A driver's own error without a text of its own: the text of 90, " : " and its code.
    std::string driverErrorText(std::string_view driverCode) const;
    bool hasErrorText(int number) const { return errors_.count(number) != 0; }

private:
    static int index(int month) { return month >= 1 && month <= 12 ? month - 1 : 0; }
    std::array<std::string, 12> mon_, month_;
    std::array<std::string, 8> buttons_;
    std::array<std::string, 2> ampm_;
    std::map<int, std::string> errors_;
};

} // namespace dorv
