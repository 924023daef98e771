#pragma once
// The printed payment order "0401060" of the earlier edition: the page header and the detail block
// as tables of elements, laid out into one page's display list for an order, its payee and the
// payer's details. The elements and their laying out serve today's form as well.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.h"
#include "printing/pagedisplay.h"

namespace dorv {

class LongDateMask;

enum class LayoutKind { Text, Value, MultiLine, Line, Box };

// Where a value comes from.
enum class LayoutField {
    None,
    DOR_PL_ID, DOR_PL_DATA, DOR_VID_PLATEZA, DOR_SUMMA, DOR_SUMMAPROP, DOR_VID_OPL, DOR_NAZN_PL,
    DOR_NAZ_PL, DOR_KOD, DOR_SROK_PL, DOR_OHER_PL, DOR_REZ_POLE,
    DTF_NAME, DTF_INN, DTF_BANK, DTF_BIK, DTF_KORR_SHET, DTF_SHET,
    CNST_Name, CNST_INN, CNST_Bank, CNST_korr_shet, CNST_shet, CNST_bik,
    // Today's form: the КПП, the budget row, and the date and sum as the bank reads them.
    DTF_KPP, CNST_KPP,
    DOR_STATUS, DOR_KBK, DOR_OKTMO, DOR_OSNOV, DOR_PERIOD, DOR_NOMER_DOK, DOR_DATA_DOK, DOR_TIP_PL,
    DOR_Number,      // digits, none for 0
    DOR_DateDigits,  // ДД.ММ.ГГГГ
    DOR_SumDashed,   // "1500-50"
    DOR_SumInWords,  // the order's words, or the words of its sum
};

inline constexpr int kNotGiven = -1;

// Positions in layout units from the block's origin; width or height kNotGiven takes the natural one.
struct LayoutElement {
    LayoutKind kind;
    double x, y, width, height;
    PrintFont font = PrintFont::Regular;
    PrintAlign align = PrintAlign::Left;
    double indent = 0;         // right alignment only: how far the text ends inside the box
    const char* text = "";     // a fixed text, UTF-8
    LayoutField field = LayoutField::None;
    const char* picture = "";  // a single-line value's picture
    bool opaque = false;
    bool shrinks = false;      // a value too wide for its box at its font takes the caption font
};

std::span<const LayoutElement> pageHeaderElements();
std::span<const LayoutElement> detailElements();

struct UnitPoint {
    double x = 0, y = 0;
};
inline constexpr UnitPoint kHeaderOrigin{9, 9};
// The body starts at (9, 25); a detail block stands 10 units in from its current position.
inline constexpr UnitPoint kDetailOrigin{19, 35};

// A value's text as the page shows it (picture applied, trailing blanks dropped).
std::string fieldValue(LayoutField field, const DorvenkiRecord& order, const DataFileRecord& payee,
                       const PayerDetails& payer, const LongDateMask* longDate, const char* picture);

// The lines a multi-line value breaks into at a box width: a break at CR, LF or CR LF; otherwise
// before the first word that does not fit, its separating blanks left at the line's end; a word
// wider than the box is broken between characters. Tabs count as blanks.
std::vector<std::string> wrapLines(std::string_view text, double width, PrintFont font, const TextMeasurer& measure);

// One printed form: a page for an order, its payee and the payer. A payee that does not exist is
// passed cleared, so its values print blank.
class PageLayout {
public:
    virtual ~PageLayout() = default;
    virtual PageDisplayList page(const DorvenkiRecord& order, const DataFileRecord& payee,
                                 const PayerDetails& payer) const = 0;
};

// Lays a table of elements out at origin with the values of one order; longDate formats the long
// date, which is blank without it.
class ElementLayout {
public:
    ElementLayout(const TextMeasurer& measure, const LongDateMask* longDate) : measure_(measure), longDate_(longDate) {}

    void layoutBlock(PageDisplayList& out, std::span<const LayoutElement> elements, UnitPoint origin,
                     const DorvenkiRecord& order, const DataFileRecord& payee, const PayerDetails& payer) const;

private:
    double centredValueWidth(const LayoutElement& e) const;

    const TextMeasurer& measure_;
    const LongDateMask* longDate_;
};

class OrderLayout : public PageLayout {
public:
    OrderLayout(const TextMeasurer& measure, const LongDateMask* longDate) : elements_(measure, longDate) {}

    // The header and the order's detail block.
    PageDisplayList page(const DorvenkiRecord& order, const DataFileRecord& payee, const PayerDetails& payer) const override;

private:
    ElementLayout elements_;
};

} // namespace dorv
