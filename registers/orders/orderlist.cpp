/*
 * Describes the payment order list as data: its frame, columns, sort orders and controls. Columns
 * and sort orders point to the order's fields by number, while prompts and locators point to a
 * sort order by its position. The list window is opened from this description, and the list's
 * print and export commands build it again to look up the key of the current sort order.
 */
#include "registers/orders/orderlist.h"

#include "lists/listbuttons.h"

namespace dorv {

ListDescription<DorvenkiRecord> orderListDescription() {
    ListDescription<DorvenkiRecord> d;
    d.frame = {"BrowseDorvenki", "Платежные поручения", 391, 267};
    d.file = FileId::Dorvenki;
    // Every cell left with indent 2, every header left with indent 1.
    auto column = [](int width, const char* header, const char* picture, int field) {
        return ListColumn{width, header, Align::Left, 2, Align::Left, 1, picture, field};
    };
    // The sum's column is written out in full because it sets one more member, which the helper
    // does not take.
    d.columns = {
        column(40, "№ П.П.", "@n_6", 0),
        column(72, "pl data", "@D18B", 1),
        column(80, "Вид платежа", "@s20", 2),
        column(40, "Получатель", "@n_6", 3), // the payee's number: the list shows no names
        {68, "Сумма", Align::Left, 2, Align::Left, 1, "@s20", 4, true},
        column(80, "Сумма прописью", "@s200", 5),
        column(40, "ВИД оплаты", "@s10", 6),
        column(80, "Назначение платежа", "@s210", 7),
        column(80, "Наз. пл.", "@s20", 8),
        column(40, "Код", "@s25", 9),
        column(80, "Срок платежа:", "@s20", 10),
        column(80, "Очер. плат.", "@s20", 11),
        column(80, "Рез. поле", "@s20", 12),
    };
    // The position in this list matters: controls below use 0 for the number and 1 for the date,
    // and printing and export index it with the window's current order. Each locator name must
    // match a locator control; the payee order has none.
    d.orders = {
        {"по Номеру", KeyId::DOR_ONID, LocatorKind::Number, "@n_6", 0, "numberLocator",
         linearThumb(&DorvenkiRecord::PL_ID)},
        {"по Дате", KeyId::DOR_ONDATA, LocatorKind::Date, "@D18B", 1, "dateLocator",
         linearThumb(&DorvenkiRecord::PL_DATA)},
        {"по Получателю", KeyId::DOR_ONPOLUCH, LocatorKind::None, "", 3, "",
         linearThumb(&DorvenkiRecord::POLUCHATEL_ID)},
    };
    using Ro = ListRole;
    const Resize right = Resize::KeepRightDistance, grow = Resize::GrowRightDown;
    // The name "print" is the key under which the window's click handler is registered.
    ListControl print{Ro::Own, "print", "Печать", {11, 231, 49, 14}, Resize::KeepLeftStayBottom, 0};
    print.icon = ":/orders/printer-button.png";
    // The number and date prompts share the place 12, 20, which works because each belongs to a
    // different sort order.
    d.controls = {
        {Ro::Sheet, "sheet", "", {5, 5, 381, 244}, grow},
        {Ro::Prompt, "numberPrompt", "№ п.п.:", {12, 20, 36, 10}, right, 0},
        {Ro::Locator, "numberLocator", "", {52, 20, 32, 12}, right, 0, true, true, true, "№ дорвенки"},
        print,
        {Ro::Prompt, "datePrompt", "Дата:", {12, 20, 23, 10}, right, 1},
        {Ro::Locator, "dateLocator", "", {36, 20, 83, 12}, right, 1, true, true, true, "Дата"},
        {Ro::List, "list", "", {9, 35, 373, 194}, grow},
    };
    const auto buttons = standardListButtons({264, 16, 45, 15});
    d.controls.insert(d.controls.end(), buttons.begin(), buttons.end());
    return d;
}

} // namespace dorv
