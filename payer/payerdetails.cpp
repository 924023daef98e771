#include "payer/payerdetails.h"

#include "base/inifile.h"

namespace dorv {

std::string escapeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescapeLineBreaks(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            char next = value[i + 1];
            if (next == 'n' || next == 'r' || next == 't' || next == '\\') {
                out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void loadPayerDetails(const IniFile& ini, PayerDetails& payer) {
    auto load = [&](auto& field, std::string_view key) { field = unescapeLineBreaks(ini.read(kPayerSection, key)); };
    load(payer.Name, "CNST:Name");
    load(payer.INN, "CNST:INN");
    load(payer.Bank, "CNST:Bank");
    load(payer.korr_shet, "CNST:korr_shet");
    load(payer.shet, "CNST:shet");
    load(payer.bik, "CNST:bik");
}

bool storePayerDetails(IniFile& ini, const PayerDetails& payer) {
    bool ok = true;
    auto store = [&](const auto& field, std::string_view key) {
        ok = ini.write(kPayerSection, key, escapeLineBreaks(field.text())) && ok;
    };
    store(payer.Name, "CNST:Name");
    store(payer.INN, "CNST:INN");
    store(payer.Bank, "CNST:Bank");
    store(payer.korr_shet, "CNST:korr_shet");
    store(payer.shet, "CNST:shet");
    store(payer.bik, "CNST:bik");
    return ok;
}

} // namespace dorv
