/*
 * Describes the payee form as data and checks a payee's bank details for warnings. The check
 * functions take a lookup from field number to text instead of a record, so the same ones serve
 * the form's fields and payeeDetailWarnings, which runs them over a stored record. Field numbers
 * tie the parts together: a control's number says which field it edits, and the checks ask for
 * their texts by the same numbers.
 */
#include "registers/payees/payeeform.h"

#include <initializer_list>

#include "data/requisites.h"

namespace dorv {

namespace {

// DATAFILE's fields, numbered as DataFileRecord::fieldText numbers them.
constexpr int kInn = 2, kKorrShet = 4, kShet = 5, kBik = 6, kKpp = 7;

std::string innOf(const FieldTexts& f) { return innWarning(f(kInn)); }
std::string kppOf(const FieldTexts& f) { return kppWarning(f(kKpp)); }
// An account is checked together with the БИК, so a change of БИК can alter this warning and the
// one for the client account although neither account was touched.
std::string bankAccountOf(const FieldTexts& f) { return bankAccountWarning(f(kBik), f(kKorrShet)); }
std::string accountOf(const FieldTexts& f) { return clientAccountWarning(f(kBik), f(kShet)); }
std::string bikOf(const FieldTexts& f) { return bikWarning(f(kBik)); }

} // namespace

std::vector<std::string> payeeDetailWarnings(const DataFileRecord& payee) {
    // The lookup holds the payee by reference and is used only within this call.
    const FieldTexts f = [&payee](int field) { return payee.fieldText(field); };
    std::vector<std::string> said;
    // The order of this list is the order of the warnings returned; empty results are left out, so
    // a payee with two faults gives two strings.
    for (auto check : {innOf, kppOf, bankAccountOf, accountOf, bikOf})
        if (std::string w = check(f); !w.empty()) said.push_back(std::move(w));
    return said;
}

FormDescription payeeFormDescription() {
    using K = FormControlKind;
    FormDescription d;
    d.frame = {"UpdateDataFile", "Изменение записи файла получателя платежа", 333, 199};
    d.file = FileId::DataFile;
    // The buddy is given by control name, so it must match the name of the entry that the prompt
    // stands beside.
    auto prompt = [](const char* name, const char* text, UnitRect at, const char* buddy,
                     Resize resize = Resize::KeepPlace) {
        FormControl c{K::Prompt, name, text, at, resize};
        c.buddy = buddy;
        return c;
    };
    // The field number is also stored as the history index. A warning is a plain function pointer,
    // so a check has to take its texts through FieldTexts and cannot capture anything.
    auto field = [](K kind, const char* name, UnitRect at, int f, const char* picture, const char* tip, bool both,
                    std::string (*warning)(const FieldTexts&) = nullptr, Resize resize = Resize::StretchRight) {
        FormControl c{kind, name, "", at, resize, f, picture, tip, both};
        c.history = f;
        c.warning = warning;
        return c;
    };
    FormControl number = field(K::NumberEntry, "number", {83, 21, 87, 12}, 0, "@N_6", "Номер плательщика", true);
    number.enabled = false; // shows the number the record got when it was primed
    number.rightAligned = true;
    d.controls = {
        {K::Sheet, "sheet", "Получатель", {5, 5, 325, 170}, Resize::GrowRightDown},
        prompt("numberPrompt", "&№ п.п.:", {16, 21, 56, 10}, "number"),
        number,
        prompt("namePrompt", "Получатель:", {16, 36, 61, 10}, "name"),
        field(K::MultiLineText, "name", {83, 36, 237, 23}, 1, "", "Получатель", false),
        prompt("innPrompt", "&ИНН:", {16, 63, 42, 10}, "inn"),
        field(K::TextEntry, "inn", {83, 62, 87, 12}, kInn, "@s20", "ИНН", true, innOf),
        // Beside the ИНН, moving right as the ИНН grows.
        prompt("kppPrompt", "К&ПП:", {180, 63, 0, 10}, "kpp", Resize::KeepRightDistance),
        field(K::TextEntry, "kpp", {202, 62, 50, 12}, kKpp, "@s9", "КПП", true, kppOf, Resize::KeepRightDistance),
        prompt("bankPrompt", "&Банк получателя:", {16, 77, 63, 10}, "bank"),
        field(K::MultiLineText, "bank", {83, 77, 237, 25}, 3, "", "Название отделения банка плательщика", false),
        prompt("korrPrompt", "&Корр. Счет:", {16, 106, 44, 10}, "korr"),
        field(K::TextEntry, "korr", {83, 105, 127, 12}, kKorrShet, "@s30", "Корр. Счет", true, bankAccountOf),
        prompt("shetPrompt", "&Счет №:", {16, 121, 39, 10}, "shet"),
        field(K::TextEntry, "shet", {83, 120, 127, 12}, kShet, "@s30", "Счет #", true, accountOf),
        prompt("bikPrompt", "&БИК:", {16, 136, 36, 10}, "bik"),
        field(K::TextEntry, "bik", {83, 135, 128, 12}, kBik, "@s12", "БИК", true, bikOf),
        {K::Ok, "ok", "&OK", {236, 180, 45, 14}, Resize::StayBottomRight},
        {K::Cancel, "cancel", "&Отменить", {284, 180, 45, 14}, Resize::StayBottomRight},
    };
    // The number entry comes first but is disabled, so typing starts at the name.
    d.firstFocus = "name";
    return d;
}

} // namespace dorv
