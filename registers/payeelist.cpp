/*
 * Describes a list of payee records as data and supplies the text conversions around it. The
 * description sets out columns, two sort orders and controls; payeeCell turns one record field
 * into cell text using the same pictures and column numbers. The locator functions work the other
 * way: typed text is first judged meaningful or not, then written into the key field that its sort
 * order searches by. Number conversions in both directions share one four-digit picture.
 */
#include "registers/payeelist.h"

#include "data/numberpicture.h"
#include "data/textpicture.h"

namespace dorv {

ListDescription<DataFileRecord> payeeListDescription() {
    ListDescription<DataFileRecord> d;
    d.frame = {"BrowseDataFile", "Получатели платежей", 391, 267};
    d.file = FileId::DataFile;
    const Align L = Align::Left, R = Align::Right, C = Align::Centre;
    // The last value of a column is its number, which agrees with the cases in payeeCell: БИК is 6
    // in both places. Moving a column means keeping the two in step.
    d.columns = {
        {24, "№ п.п.", R, 2, C, 1, "@N_4", 0},
        {167, "Получатель", L, 2, L, 1, "@s120", 1},
        {80, "ИНН", L, 2, L, 1, "@s20", 2},
        {80, "Банк плательщика", L, 2, L, 1, "@s120", 3},
        {80, "Корр. Счет", L, 2, L, 1, "@s30", 4},
        {80, "Счет №", L, 2, L, 1, "@s30", 5},
        {48, "БИК", L, 2, L, 1, "@s12", 6},
    };
    // Orders refer to their locators by control name, so "numberLocator" and "nameLocator" have to
    // be spelled the same in the controls below.
    d.orders = {
        {"по №", KeyId::DTF_KEYCUST_ID, LocatorKind::Number, "@N_4", 0, "numberLocator",
         linearThumb(&DataFileRecord::POLUCH_ID)},
        {"по названию Получателя", KeyId::DTF_KEYNAME, LocatorKind::Text, "@s120", 1, "nameLocator",
         letterThumb(&DataFileRecord::NAME)},
    };
    using Ro = ListRole;
    const Resize right = Resize::KeepRightDistance, corner = Resize::StayBottomRight, grow = Resize::GrowRightDown;
    // The two locators overlap, both ending at x = 382 (358 + 24 and 245 + 137) on the same row;
    // each carries the index of the order it belongs to, 0 or 1.
    d.controls = {
        {Ro::Sheet, "sheet", "", {5, 5, 381, 244}, grow},
        {Ro::Prompt, "numberPrompt", "&Номер плательщика:", {284, 21, 72, 10}, right, 0},
        {Ro::Locator, "numberLocator", "", {358, 21, 24, 12}, right, 0, true, true, false, "Номер получателя"},
        {Ro::Prompt, "namePrompt", "Получатель:", {202, 21, 41, 10}, right, 1},
        {Ro::Locator, "nameLocator", "", {245, 21, 137, 12}, right, 1, true, true, false, "Получатель"},
        {Ro::List, "list", "", {8, 36, 373, 194}, grow},
        {Ro::Filter, "filter", "&Фильтр", {180, 231, 49, 14}, corner},
        {Ro::Insert, "insert", "&Добавить", {231, 231, 49, 14}, corner},
        {Ro::Change, "change", "&Изменить", {282, 231, 49, 14}, corner},
        {Ro::Delete, "delete", "&Удалить", {333, 231, 49, 14}, corner},
        {Ro::Panel, "panel", "&Панель", {9, 10, 45, 15}, Resize::KeepPlace, -1, false},
        {Ro::Select, "select", "&Выбрать", {288, 251, 48, 14}, corner, -1, false, false},
        {Ro::Close, "close", "&Закрыть", {338, 251, 48, 14}, corner},
    };
    return d;
}



namespace {

// Parsed once, on the first call, and then shared by showing and reading.
const NumberPicture& number4() {
    static const NumberPicture p = *NumberPicture::parse("@n_4");
    return p;
}

std::string text(std::string_view value, const char* picture) { return TextPicture::parse(picture)->format(value); }

} // namespace

std::string showNumber4(std::int64_t value) { return number4().format(value); }

// Gives nullopt when the picture does not accept the text, so callers can tell bad input from a
// real zero.
std::optional<std::int32_t> readNumber4(std::string_view typed) {
    auto v = number4().parseEntry(typed);
    if (!v) return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

// A column outside 0 to 6 gives an empty string.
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

// Unreadable text returns false and leaves the key as it was.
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

// Zero counts as nothing typed: an entry read as 12 passes, one read as 0 does not.
bool numberLocatorMeaningful(const std::string& text) {
    auto v = readNumber4(text);
    return v && *v != 0;
}

// Empty text and text of spaces alone are not meaningful; one other character is enough.
bool nameLocatorMeaningful(const std::string& text) { return text.find_first_not_of(' ') != std::string::npos; }

} // namespace dorv
