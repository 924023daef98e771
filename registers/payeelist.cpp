#include "registers/payeelist.h"

namespace dorv {

std::string showNumber4(std::int64_t value) {
    if (value < 0) value = -value; // no sign in this picture
    std::string digits = std::to_string(value);
    if (digits.size() > 4) return "####";
    return std::string(4 - digits.size(), ' ') + digits;
}

std::optional<std::int32_t> readNumber4(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.size() > 4) return std::nullopt;
    std::int32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string payeeCell(const DataFileRecord& r, int column) {
    switch (column) {
    case 0: return showNumber4(r.POLUCH_ID);
    case 1: return r.NAME.str();
    case 2: return r.INN.str();
    case 3: return r.BANK.str();
    case 4: return r.KORR_SHET.str();
    case 5: return r.SHET.str();
    case 6: return r.BIK.str();
    default: return {};
    }
}

bool setNumberLocator(const std::string& text, DataFileRecord& key) {
    auto v = readNumber4(text);
    if (!v) return false;
    key.POLUCH_ID = *v;
    return true;
}

bool setNameLocator(const std::string& text, DataFileRecord& key) {
    key.NAME = text;
    return true;
}

bool numberLocatorMeaningful(const std::string& text) {
    auto v = readNumber4(text);
    return v && *v != 0;
}

bool nameLocatorMeaningful(const std::string& text) { return text.find_first_not_of(' ') != std::string::npos; }

} // namespace dorv
