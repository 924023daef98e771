/*
 * Lays a payment order out from one table of captions, rules, boxes and values, written in
 * millimetres and converted to layout units by the helpers. page() hands the whole table to
 * ElementLayout::layoutBlock, which fetches the field texts and appends the finished items in
 * table order. Rules and texts are independent elements, so moving a row means changing its lines,
 * captions and values together. Only the code field may drop to the caption font when its text is
 * too wide.
 */
#include "printing/currentformlayout.h"

namespace dorv {
namespace {

using K = LayoutKind;
using F = LayoutField;
constexpr PrintAlign L = PrintAlign::Left, C = PrintAlign::Centre;
constexpr double N = kNotGiven;

// Every helper takes millimetres; a text's top stands 0.8 mm below its row's line.
constexpr double u(double mm) { return mmToUnits(mm); }
// With neither width nor height given, layoutBlock uses the measured text width and one line
// height. Nothing fits a caption to its cell, so its wording has to be short enough for the place
// it stands in.
constexpr LayoutElement caption(double x, double y, const char* t) {
    return {K::Text, u(x), u(y), N, N, PrintFont::Caption, L, 0, t};
}
constexpr LayoutElement centred(double x, double y, double w, const char* t) {
    return {K::Text, u(x), u(y), u(w), N, PrintFont::Caption, C, 0, t};
}
// The empty picture makes fieldValue return the field's text unformatted, less trailing spaces.
// Left-aligned values keep a millimetre clear of the rules: the payer's ИНН runs from 28 to 69,
// with the vertical line at 70.
constexpr LayoutElement value(double x, double y, double w, F field, PrintAlign align = L) {
    return {K::Value, u(x), u(y), u(w), N, PrintFont::Value, align, 0, "", field, ""};
}
// Here h is a limit, not a decoration: layoutBlock wraps the text to w and drops the lines that do
// not fit completely into h.
constexpr LayoutElement lines(double x, double y, double w, double h, F field) {
    return {K::MultiLine, u(x), u(y), u(w), u(h), PrintFont::Value, L, 0, "", field};
}
// Takes both end points, while the element stores a start and an extent: 20 to 55 becomes x 20 and
// width 35, with height 0 keeping the rule level.
constexpr LayoutElement across(double x1, double x2, double y) { return {K::Line, u(x1), u(y), u(x2 - x1), 0}; }
// The same for a vertical rule: from 48 to 138 it is stored as height 90 with width 0.
constexpr LayoutElement down(double x, double y1, double y2) { return {K::Line, u(x), u(y1), 0, u(y2 - y1)}; }
// Takes a size, not a far corner: the box at 185, 7 measuring 15 by 7 ends at 200, 14, flush with
// the right end of the long rules.
constexpr LayoutElement box(double x, double y, double w, double h) { return {K::Box, u(x), u(y), u(w), u(h)}; }

// Margins 20 and 10; the grid 100 | 15 | 65 from y 48 to 138 (payer 5 + 25, the two banks 15
// each, payee 5 + 25), the budget row 5, the purpose 25, the signatures below.
const LayoutElement kElements[] = {
    box(185, 7, 15, 7),
    centred(185, 8.6, 15, "0401060"),
    across(20, 55, 15),
    centred(20, 15.5, 35, "Поступ. в банк плат."),
    across(65, 100, 15),
    centred(65, 15.5, 35, "Списано со сч. плат."),

    {K::Text, u(20), u(25), N, N, PrintFont::Bold, L, 0, "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №"},
    {K::Value, u(74), u(25), u(18), N, PrintFont::Bold, L, 0, "", F::DOR_Number, ""},
    value(95, 26, 35, F::DOR_DateDigits, C),
    across(95, 130, 30),
    centred(95, 30.5, 35, "Дата"),
    value(140, 26, 35, F::DOR_VID_PLATEZA, C),
    across(140, 175, 30),
    centred(140, 30.5, 35, "Вид платежа"),
    box(193, 23, 7, 7),
    value(193, 24.6, 7, F::DOR_STATUS, C),

    caption(20, 36, "Сумма"),
    caption(20, 39.5, "прописью"),
    lines(40, 36, 160, 11.5, F::DOR_SumInWords),

    across(20, 200, 48),
    down(120, 48, 138),
    down(135, 48, 138),
    caption(21, 48.8, "ИНН"),
    value(28, 48.8, 41, F::CNST_INN),
    down(70, 48, 53),
    caption(71, 48.8, "КПП"),
    value(78, 48.8, 41, F::CNST_KPP),
    across(20, 120, 53),
    caption(121, 48.8, "Сумма"),
    value(136, 48.8, 63, F::DOR_SumDashed),
    across(120, 200, 58),
    caption(121, 58.8, "Сч. №"),
    value(136, 58.8, 63, F::CNST_shet),
    lines(21, 53.8, 98, 15, F::CNST_Name),
    caption(21, 74.3, "Плательщик"),

    across(20, 200, 78),
    lines(21, 78.8, 98, 11, F::CNST_Bank),
    caption(21, 89.3, "Банк плательщика"),
    caption(121, 78.8, "БИК"),
    value(136, 78.8, 63, F::CNST_bik),
    across(120, 135, 83),
    caption(121, 83.8, "Сч. №"),
    value(136, 83.8, 63, F::CNST_korr_shet),

    across(20, 200, 93),
    lines(21, 93.8, 98, 11, F::DTF_BANK),
    caption(21, 104.3, "Банк получателя"),
    caption(121, 93.8, "БИК"),
    value(136, 93.8, 63, F::DTF_BIK),
    across(120, 135, 98),
    caption(121, 98.8, "Сч. №"),
    value(136, 98.8, 63, F::DTF_KORR_SHET),

    across(20, 200, 108),
    caption(21, 108.8, "ИНН"),
    value(28, 108.8, 41, F::DTF_INN),
    down(70, 108, 113),
    caption(71, 108.8, "КПП"),
    value(78, 108.8, 41, F::DTF_KPP),
    across(20, 120, 113),
    caption(121, 108.8, "Сч. №"),
    value(136, 108.8, 63, F::DTF_SHET),
    lines(21, 113.8, 98, 15, F::DTF_NAME),
    caption(21, 134.3, "Получатель"),

    // Three rows of 5 mm parted 15 | 20 | 20 | 25; in the last the code (a УИН of up to 25
    // characters) takes the two middle cells and "Рез. поле", never filled, the last one.
    across(120, 200, 123),
    across(120, 200, 128),
    across(120, 200, 133),
    down(155, 123, 133),
    down(175, 123, 138),
    caption(121, 123.8, "Вид оп."),
    value(135, 123.8, 20, F::DOR_VID_OPL, C),
    caption(156, 123.8, "Срок плат."),
    value(175, 123.8, 25, F::DOR_SROK_PL, C),
    caption(121, 128.8, "Наз. пл."),
    value(135, 128.8, 20, F::DOR_NAZ_PL, C),
    caption(156, 128.8, "Очер. плат."),
    value(175, 128.8, 25, F::DOR_OHER_PL, C),
    caption(121, 133.8, "Код"),
    {K::Value, u(135.5), u(133.8), u(39.5), N, PrintFont::Value, L, 0, "", F::DOR_KOD, "", false, true},
    caption(176, 133.8, "Рез. поле"),
    value(190, 133.8, 10, F::DOR_REZ_POLE, C),

    // The budget row: 104 to 110, no captions.
    across(20, 200, 138),
    down(65, 138, 143),
    down(95, 138, 143),
    down(105, 138, 143),
    down(130, 138, 143),
    down(165, 138, 143),
    down(190, 138, 143),
    value(20, 138.8, 45, F::DOR_KBK, C),
    value(65, 138.8, 30, F::DOR_OKTMO, C),
    value(95, 138.8, 10, F::DOR_OSNOV, C),
    value(105, 138.8, 25, F::DOR_PERIOD, C),
    value(130, 138.8, 35, F::DOR_NOMER_DOK, C),
    value(165, 138.8, 25, F::DOR_DATA_DOK, C),
    value(190, 138.8, 10, F::DOR_TIP_PL, C),
    across(20, 200, 143),

    lines(21, 143.8, 178, 19, F::DOR_NAZN_PL),
    caption(21, 164.3, "Назначение платежа"),
    across(20, 200, 168),
    centred(80, 169, 60, "Подписи"),
    centred(140, 169, 60, "Отметки банка"),
    across(85, 135, 182),
    centred(20, 186, 60, "М.П."),
    across(85, 135, 194),
};

} // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const LayoutElement> currentFormElements() { return kElements; }

PageDisplayList CurrentFormLayout::page(const DorvenkiRecord& order, const DataFileRecord& payee,
                                        const PayerDetails& payer) const {
    PageDisplayList page;
    // The table already counts from the sheet's corner, so the origin adds nothing.
    elements_.layoutBlock(page, kElements, {0, 0}, order, payee, payer);
    return page;
}

} // namespace dorv
