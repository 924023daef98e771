#include "registers/orders/orderform.h"

namespace dorv {

namespace {

using K = FormControlKind;

FormControl prompt(const char* name, const char* text, UnitRect at, const char* buddy, Resize resize = Resize::KeepPlace) {
    FormControl c{K::Prompt, name, text, at, resize};
    c.buddy = buddy;
    return c;
}

// A control editing one field of the order, which the history key restores.
FormControl field(K kind, const char* name, UnitRect at, int f, const char* picture, const char* tip,
                  bool tipIsTooltip = true) {
    FormControl c{kind, name, "", at, Resize::StretchRight, f, picture, tip, tipIsTooltip};
    c.history = f;
    return c;
}

FormControl inGroup(FormControl c) {
    c.group = "payment";
    return c;
}

} // namespace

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
    FormControl sumButton{K::Button, kOrderSumButton, "", {192, 68, 22, 13}, Resize::KeepRightDistance};
    sumButton.icon = ":/orders/sum-button.png";
    FormControl wordsButton{K::Button, kOrderWordsButton, "&Прописью", {216, 68, 50, 13}, Resize::KeepRightDistance};
    wordsButton.tip = "Сумма прописью словами";
    wordsButton.tipIsTooltip = true;

    d.controls = {
        {K::Sheet, "sheet", "Данные", {4, 0, 385, 215}, Resize::GrowRightDown},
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
        inGroup(prompt("payKindPrompt", "Вид оплаты:", {100, 156, 49, 10}, "payKind")),
        inGroup(field(K::TextEntry, "payKind", {152, 156, 30, 12}, 6, "@s10", "ВИД оплаты")),
        inGroup(prompt("termPrompt", "Срок платежа::", {208, 156, 0, 10}, "term")),
        inGroup(field(K::TextEntry, "term", {264, 156, 69, 12}, 10, "@s20", "Срок платежа:")),
        inGroup(prompt("queuePrompt", "Очер. плат.:", {219, 172, 0, 10}, "queue")),
        inGroup(prompt("purposeCodePrompt", "Наз. пл.:", {120, 172, 0, 10}, "purposeCode")),
        inGroup(field(K::TextEntry, "purposeCode", {152, 172, 30, 12}, 8, "@s20", "Наз. пл.")),
        inGroup(field(K::TextEntry, "queue", {264, 172, 69, 12}, 11, "@s20", "Очередность платежа")),
        inGroup(prompt("codePrompt", "Код:", {134, 188, 0, 10}, "code")),
        inGroup(field(K::TextEntry, "code", {152, 188, 30, 12}, 9, "@s10", "Код")),
        inGroup(prompt("reservePrompt", "Рез. поле:", {224, 188, 0, 10}, "reserve")),
        inGroup(field(K::TextEntry, "reserve", {264, 188, 69, 12}, 12, "@s20", "Рез. поле")),
        {K::Ok, "ok", "&OK", {296, 220, 45, 14}, Resize::StayBottomRight},
        {K::Cancel, "cancel", "&Отменить", {344, 220, 45, 14}, Resize::StayBottomRight},
    };
    d.firstFocus = "number";
    return d;
}

} // namespace dorv
