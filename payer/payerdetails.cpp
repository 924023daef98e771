/*
 * Copies the payer's details between the record and the settings file. Loading and storing both
 * walk the same list of fields and keys, so a field added to that list is read and written alike.
 * The texts pass through a pair of inverse functions, escaped before a write and turned back after
 * a read.
 */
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
        // Both characters of a pair are consumed together: a stored C:\\new gives one backslash,
        // and the n after it stays a letter. A backslash that ends the value has no partner and is
        // copied.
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

// Every detail with its key in the "Preserved" section, in the order they are written.
template <typename Payer, typename F>
void forEachPayerKey(Payer& payer, F&& f) {
    f(payer.Name, "CNST:Name");
    f(payer.INN, "CNST:INN");
    f(payer.Bank, "CNST:Bank");
    f(payer.korr_shet, "CNST:korr_shet");
    f(payer.shet, "CNST:shet");
    f(payer.bik, "CNST:bik");
    f(payer.KPP, "CNST:KPP");
}

void loadPayerDetails(const IniFile& ini, PayerDetails& payer) {
    forEachPayerKey(payer, [&](auto& field, std::string_view key) { field = unescapeLineBreaks(ini.read(kPayerSection, key)); });
}

bool storePayerDetails(IniFile& ini, const PayerDetails& payer) {
    bool ok = true;
    forEachPayerKey(payer, [&](const auto& field, std::string_view key) {
        // The write comes before the && so that one failure does not keep the later keys from
        // being written.
        ok = ini.write(kPayerSection, key, escapeLineBreaks(field.text())) && ok;
    });
    return ok;
}

} // namespace dorv
