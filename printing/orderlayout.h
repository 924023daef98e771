#pragma once
// The printed payment order "0401060": the page header and the detail block as tables of elements,
// laid out into one page's display list for an order, its payee and the payer's details.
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
};

inline constexpr int kNotGiven = -1;

// Positions in layout units from the block's origin; width or height kNotGiven takes the natural one.
struct LayoutElement {
    LayoutKind kind;
    int x, y, width, height;
    PrintFont font = PrintFont::Regular;
    PrintAlign align = PrintAlign::Left;
    int indent = 0;            // right alignment only: how far the text ends inside the box
    const char* text = "";     // a fixed text, UTF-8
    LayoutField field = LayoutField::None;
    const char* picture = "";  // a single-line value's picture
    bool opaque = false;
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

class OrderLayout {
public:
    // longDate formats the order's date; without it the date is left blank.
    OrderLayout(const TextMeasurer& measure, const LongDateMask* longDate);

    // One page: the header and the order's detail block. A payee that does not exist is passed
    // cleared, so its values print blank.
    PageDisplayList page(const DorvenkiRecord& order, const DataFileRecord& payee, const PayerDetails& payer) const;

private:
    void layoutBlock(PageDisplayList& out, std::span<const LayoutElement> elements, UnitPoint origin,
                     const DorvenkiRecord& order, const DataFileRecord& payee, const PayerDetails& payer) const;
    double centredValueWidth(const LayoutElement& e) const;

    const TextMeasurer& measure_;
    const LongDateMask* longDate_;
};

} // namespace dorv
