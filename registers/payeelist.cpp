#include "registers/payeelist.h"

#include "data/numberpicture.h"
#include "data/textpicture.h"

namespace dorv {

namespace {

const NumberPicture& number4() {
    static const NumberPicture p = *NumberPicture::parse("@n_4");
    return p;
}

std::string text(std::string_view value, const char* picture) { return TextPicture::parse(picture)->format(value); }

} // namespace

std::string showNumber4(std::int64_t value) { return number4().format(value); }

std::optional<std::int32_t> readNumber4(std::string_view typed) {
    auto v = number4().parseEntry(typed);
    if (!v) return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::string payeeCell(const DataFileRecord& r, int column) {
    switch (column) {
    case 0: return showNumber4(r.POLUCH_ID);
    case 1: return text(r.NAME.text(), "@s120");
    case 2: return text(r.INN.text(), "@s20");
    case 3: return text(r.BANK.text(), "@s120");
    case 4: return text(r.KORR_SHET.text(), "@s30");
    case 5: return text(r.SHET.text(), "@s30");
    case 6: return text(r.BIK.text(), "@s12");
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
