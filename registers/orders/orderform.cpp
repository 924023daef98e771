/*
 * Builds the payment order form as plain data: a frame and a list of controls, each with its
 * place, field number, picture and tip. Small helpers make the prompts and field controls, and
 * others stamp a group or tab on them. The first tab holds the payment itself, the second the
 * budget row, where adapter functions pass the entered texts to the checks that produce warnings.
 * Nothing here acts on an order: the payee list and the special buttons carry only the names by
 * which the form window attaches its handlers.
 */
#include "registers/orders/orderform.h"

#include <string>

#include "data/budgetvalues.h"

namespace dorv {

namespace {

using K = FormControlKind;

// The buddy is the name of the control this prompt belongs to, so renaming a control means
// renaming it here too. It is empty for a text that belongs to no entry.
FormControl prompt(const char* name, const char* text, UnitRect at, const char* buddy, Resize resize = Resize::KeepPlace) {
    FormControl c{K::Prompt, name, text, at, resize};
    c.buddy = buddy;
    return c;
}

// A control editing one field of the order, which the history key restores.
FormControl field(K kind, const char* name, UnitRect at, int f, const char* picture, const char* tip,
                  bool tipIsTooltip = true) {
    // The control's own text stays empty because its caption is a separate prompt. Every field
    // starts out stretching to the right; a caller that needs a fixed width sets resize
    // afterwards, as budgetLine does.
    FormControl c{kind, name, "", at, Resize::StretchRight, f, picture, tip, tipIsTooltip};
    c.history = f;
    return c;
}

// The name must equal that of the group box in the payment list below. The control comes in by
// value, so the mark goes on the copy that is returned.
FormControl inGroup(FormControl c) {
    c.group = "payment";
    return c;
}

// These numbers follow the order of the captions in the sheet's text, which are parted by "|".
// Swapping the captions means swapping the numbers.
constexpr int kPaymentTab = 0, kBudgetTab = 1;

FormControl onTab(int tab, FormControl c) {
    c.tab = tab;
    return c;
}

// The status list's items, "01 — налогоплательщик, …|02 — …|".
const char* statusItems() {
    // Built on the first call and kept until the program ends: the function returns a bare pointer
    // into this string, which a local one would leave dangling.
    static const std::string items = [] {
        std::string all;
        // Each item ends with "|", the last one too, as in the list of payment kinds. The code
        // stands first in the item, and the status field's picture "@s2" has room for just two
        // characters.
        for (const PayerStatus& s : payerStatuses()) all += std::string(s.code) + " — " + s.meaning + "|";
        return all;
    }();
    return items.c_str();
}

// One line of the budget tab: its prompt, and its entry of `width` whose value is checked by warning.
void budgetLine(std::vector<FormControl>& to, const char* promptName, const char* text, const char* name, int y,
                int width, int f, const char* picture, const char* tip,
                std::string (*warning)(const FieldTexts&) = nullptr) {
    // The prompt sits two units below the top of its entry: with y = 38 the entry starts at 38 and
    // the prompt at 40.
    to.push_back(onTab(kBudgetTab, prompt(promptName, text, {12, y + 2, 0, 10}, name)));
    FormControl c = field(K::TextEntry, name, {120, y, width, 12}, f, picture, tip);
    // Undoes the stretching that field() sets, so the entry keeps the width given for its value.
    c.resize = Resize::KeepPlace;
    // Stays null for a line without a check, such as the document number.
    c.warning = warning;
    to.push_back(onTab(kBudgetTab, c));
}

// These adapters have the one signature budgetLine accepts. Each picks its own field out of the
// form's texts and hands it to the matching check, so the constant used here must be the one its
// control is built with.
std::string statusOf(const FieldTexts& f) { return statusWarning(f(kOrderStatusField)); }
std::string kbkOf(const FieldTexts& f) { return kbkWarning(f(kOrderKbkField)); }
std::string oktmoOf(const FieldTexts& f) { return oktmoWarning(f(kOrderOktmoField)); }
std::string basisOf(const FieldTexts& f) { return basisWarning(f(kOrderBasisField)); }
std::string periodOf(const FieldTexts& f) { return periodWarning(f(kOrderPeriodField)); }
std::string documentDateOf(const FieldTexts& f) { return documentDateWarning(f(kOrderDocDateField)); }

} // namespace

// Controls that need more than their helper sets are made first as variables and then put into the
// lists. The lists hold copies, so a setting changed after that point would not reach the form.
FormDescription orderFormDescription() {
    FormDescription d;
    d.frame = {"UpdateDorvenki", "Изменение Платежного Поручения", 392, 239};
    d.file = FileId::Dorvenki;

    FormControl number = field(K::NumberEntry, "number", {44, 20, 49, 12}, 0, "@n_6", "№ дорвенки");
    number.rightAligned = true;
    FormControl date = field(K::DateSpin, "date", {150, 20, 89, 12}, 1, "@D18B", "Дата");
    date.step = 1;
    FormControl kind = field(K::DropList, "kind", {150, 36, 89, 12}, 2, "", "Вид платежа");
    kind.items = "Электронно|Почтой|";
    kind.rows = 5;
    // Shows and edits the payee's name, not a field of the order: no history entry.
    FormControl payee{K::RecordDropList, kOrderPayeeControl, "", {92, 52, 147, 12}, Resize::KeepPlace, -1, "@s40",
                      "Получатель"};
    payee.rows = 5;
    // Both buttons keep their distance from the right edge because the sum entry before them
    // stretches. It ends at 92 + 94 = 186 and this button starts at 192; with fixed places the
    // growing entry would run under them.
    FormControl sumButton{K::Button, kOrderSumButton, "", {192, 68, 22, 13}, Resize::KeepRightDistance};
    sumButton.icon = ":/orders/sum-button.png";
    FormControl wordsButton{K::Button, kOrderWordsButton, "&Прописью", {216, 68, 50, 13}, Resize::KeepRightDistance};
    wordsButton.tip = "Сумма прописью словами";
    wordsButton.tipIsTooltip = true;

    // As wide as its 25 characters already: growing, it would run under "Рез. поле:".
    FormControl code = field(K::TextEntry, "code", {152, 188, 110, 12}, kOrderCodeField, "@s25",
                             "Код: УИН из 20 или 25 знаков; 0 для платежа в бюджет без УИН");
    code.resize = Resize::KeepPlace;
    // Places are counted from the form, inside the group box too: the box starts at 92, 148 and
    // the payment kind within it at 152, 156. Moving the box therefore means moving each control
    // in the group.
    std::vector<FormControl> payment = {
        prompt("numberPrompt", "№ п.п.:", {11, 20, 27, 10}, "number"),
        number,
        prompt("datePrompt", "Дата:", {116, 20, 25, 10}, "date"),
        date,
        prompt("kindPrompt", "Вид платежа:", {88, 40, 49, 10}, "kind"),
        kind,
        prompt("payeePrompt", "Получатель:", {12, 56, 73, 10}, kOrderPayeeControl),
        payee,
        sumButton,
        wordsButton,
        prompt("sumPrompt", "Сумма:", {12, 72, 73, 10}, "sum", Resize::MoveWithWidth),
        field(K::TextEntry, "sum", {92, 68, 94, 12}, kOrderSumField, "@s20", "Сумма"),
        prompt("sumWordsPrompt", "Сумма прописью:", {12, 88, 73, 10}, "sumWords"),
        field(K::MultiLineText, "sumWords", {92, 84, 287, 22}, 5, "", "Сумма"),
        prompt("purposePrompt", "Назначение платежа:", {12, 112, 73, 10}, "purpose"),
        field(K::MultiLineText, "purpose", {92, 112, 287, 31}, 7, "", "Назначение платежа", false),
        {K::GroupBox, "payment", "Оплата", {92, 148, 288, 58}, Resize::GrowRightDown},
        // The code (УИН) takes up to 25 characters: the right column stands further right for it.
        inGroup(prompt("payKindPrompt", "Вид оплаты:", {100, 156, 49, 10}, "payKind")),
        inGroup(field(K::TextEntry, "payKind", {152, 156, 30, 12}, 6, "@s10", "ВИД оплаты")),
        inGroup(prompt("termPrompt", "Срок платежа::", {252, 156, 0, 10}, "term")),
        inGroup(field(K::TextEntry, "term", {308, 156, 64, 12}, 10, "@s20", "Срок платежа:")),
        inGroup(prompt("queuePrompt", "Очер. плат.:", {263, 172, 0, 10}, "queue")),
        inGroup(prompt("purposeCodePrompt", "Наз. пл.:", {120, 172, 0, 10}, "purposeCode")),
        inGroup(field(K::TextEntry, "purposeCode", {152, 172, 30, 12}, 8, "@s20", "Наз. пл.")),
        inGroup(field(K::TextEntry, "queue", {308, 172, 64, 12}, 11, "@s20", "Очередность платежа")),
        inGroup(prompt("codePrompt", "Код:", {134, 188, 0, 10}, "code")),
        inGroup(code),
        inGroup(prompt("reservePrompt", "Рез. поле:", {268, 188, 0, 10}, "reserve")),
        inGroup(field(K::TextEntry, "reserve", {308, 188, 64, 12}, 12, "@s20", "Рез. поле")),
    };

    FormControl status = field(K::DropList, "status", {120, 20, 220, 12}, kOrderStatusField, "@s2",
                               "Статус плательщика (поле 101)");
    status.items = statusItems();
    // The user may type a status as well as pick one, so the text can be something the list does
    // not offer; the warning below covers that case.
    status.editable = true;
    status.rows = 10;
    status.warning = statusOf;
    // The status is placed by hand because budgetLine makes only text entries. The remaining lines
    // are appended in the order of their field numbers.
    std::vector<FormControl> budget = {
        onTab(kBudgetTab, prompt("statusPrompt", "&Статус плательщика (101):", {12, 22, 0, 10}, "status")),
        onTab(kBudgetTab, status),
    };
    // From here each line stands 16 units below the one before: 38, 54, 70 and so on to 134. A
    // line put in between has to push down those after it, the button and the note included.
    budgetLine(budget, "kbkPrompt", "&КБК (104):", "kbk", 38, 88, kOrderKbkField, "@s20",
               "Код бюджетной классификации, 20 цифр (поле 104)", kbkOf);
    budgetLine(budget, "oktmoPrompt", "ОКТ&МО (105):", "oktmo", 54, 52, kOrderOktmoField, "@s11",
               "ОКТМО: 8 или 11 цифр, 0 если его нет (поле 105)", oktmoOf);
    budgetLine(budget, "basisPrompt", "Ос&нование (106):", "basis", 70, 20, kOrderBasisField, "@s2",
               "Основание платежа: ТП, ЗД, ТР, РС, ОТ, РТ, ПБ, ИН, ТЛ или 0 (поле 106)", basisOf);
    budgetLine(budget, "periodPrompt", "&Период (107):", "period", 86, 52, kOrderPeriodField, "@s10",
               "Налоговый период: МС.01.2024, КВ.01.2024, ПЛ.01.2024, ГД.00.2024, дата или 0 (поле 107)", periodOf);
    budgetLine(budget, "docNumberPrompt", "Номер &документа (108):", "docNumber", 102, 68, kOrderDocNumberField, "@s15",
               "Номер документа-основания, 0 если его нет (поле 108)");
    budgetLine(budget, "docDatePrompt", "Дат&а документа (109):", "docDate", 118, 52, kOrderDocDateField, "@s10",
               "Дата документа-основания ДД.ММ.ГГГГ, 0 если его нет (поле 109)", documentDateOf);
    budgetLine(budget, "payKindCodePrompt", "Т&ип платежа (110):", "payKindCode", 134, 20, kOrderPayKindField, "@s2",
               "Тип платежа (поле 110); обычно не заполняется");
    FormControl singleTax{K::Button, kOrderSingleTaxButton, "&ЕНП", {120, 156, 50, 14}, Resize::KeepPlace};
    // The tip spells out the values in words, so it has to be kept in step with what the button's
    // handler fills in.
    singleTax.tip = "Единый налоговый платеж: статус 01, КБК 18201061201010000510, поля 105–109 и код — 0, "
                    "получатель — Казначейство России (ФНС России)";
    singleTax.tipIsTooltip = true;
    budget.push_back(onTab(kBudgetTab, singleTax));
    // A prompt with an empty buddy, since the note speaks for the whole tab.
    budget.push_back(onTab(kBudgetTab, prompt("budgetNote",
                                              "Заполняется для платежей в бюджет: налогов, сборов, взносов "
                                              "(счет получателя начинается с 03)",
                                              {12, 180, 0, 10}, "")));

    // The sheet ends at 0 + 215, above the two closing buttons at 220. Those are added without a
    // tab, as they serve the form as a whole.
    d.controls = {{K::Sheet, "sheet", "Пла&теж|&Бюджетный платеж", {4, 0, 385, 215}, Resize::GrowRightDown}};
    // The payment controls get their tab here, all at once; the budget controls were given theirs
    // as they were made and are copied unchanged.
    for (FormControl& c : payment) d.controls.push_back(onTab(kPaymentTab, c));
    d.controls.insert(d.controls.end(), budget.begin(), budget.end());
    d.controls.push_back({K::Ok, "ok", "&OK", {296, 220, 45, 14}, Resize::StayBottomRight});
    d.controls.push_back({K::Cancel, "cancel", "&Отменить", {344, 220, 45, 14}, Resize::StayBottomRight});
    // Must be the name of a control in the list, here the order number's entry.
    d.firstFocus = "number";
    return d;
}

} // namespace dorv
