/*
 * Describes the payee list as data: columns, two sort orders with their locators, and controls.
 * The list's own controls are written out here, and the standard buttons are appended from a
 * shared helper.
 */
#include "registers/payees/payeelist.h"

#include "lists/listbuttons.h"

namespace dorv {

ListDescription<DataFileRecord> payeeListDescription() {
    ListDescription<DataFileRecord> d;
    d.frame = {"BrowseDataFile", "Получатели платежей", 391, 267};
    d.file = FileId::DataFile;
    const Align L = Align::Left, R = Align::Right, C = Align::Centre;
    // The last value is the record's field number, not the position on screen: КПП stands fourth
    // but is field 7, and the bank after it is field 3. A column can therefore move without
    // renumbering the others.
    d.columns = {
        {30, "№ п.п.", R, 2, C, 1, "@N_6", 0}, // six digits: numbers go on past 9999
        {167, "Получатель", L, 2, L, 1, "@s120", 1},
        {80, "ИНН", L, 2, L, 1, "@s20", 2},
        {44, "КПП", L, 2, L, 1, "@s9", 7},
        {80, "Банк плательщика", L, 2, L, 1, "@s120", 3},
        {80, "Корр. Счет", L, 2, L, 1, "@s30", 4},
        {80, "Счет №", L, 2, L, 1, "@s30", 5},
        {48, "БИК", L, 2, L, 1, "@s12", 6},
    };
    d.orders = {
        {"по №", KeyId::DTF_KEYCUST_ID, LocatorKind::Number, "@N_6", 0, "numberLocator",
         linearThumb(&DataFileRecord::POLUCH_ID)},
        {"по названию Получателя", KeyId::DTF_KEYNAME, LocatorKind::Text, "@s120", 1, "nameLocator",
         letterThumb(&DataFileRecord::NAME)},
    };
    using Ro = ListRole;
    const Resize right = Resize::KeepRightDistance, grow = Resize::GrowRightDown;
    // Both locators end at x = 382 (350 + 32 and 245 + 137) and overlap; each carries the index of
    // its own order.
    d.controls = {
        {Ro::Sheet, "sheet", "", {5, 5, 381, 244}, grow},
        {Ro::Prompt, "numberPrompt", "&Номер плательщика:", {276, 21, 72, 10}, right, 0},
        {Ro::Locator, "numberLocator", "", {350, 21, 32, 12}, right, 0, true, true, false, "Номер получателя"},
        {Ro::Prompt, "namePrompt", "Получатель:", {202, 21, 41, 10}, right, 1},
        {Ro::Locator, "nameLocator", "", {245, 21, 137, 12}, right, 1, true, true, false, "Получатель"},
        {Ro::List, "list", "", {8, 36, 373, 194}, grow},
    };
    // Appended after the list's own controls, so those keep their places at the front of the
    // vector.
    const auto buttons = standardListButtons({9, 10, 45, 15});
    d.controls.insert(d.controls.end(), buttons.begin(), buttons.end());
    return d;
}

} // namespace dorv
