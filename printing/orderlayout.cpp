/*
 * Turns an order, its payee and the payer into positioned lines, boxes and texts from tables of
 * layout elements. OrderLayout::page runs the header and the detail table through
 * ElementLayout::layoutBlock, each from its own origin. For a value, layoutBlock asks fieldValue,
 * which takes the raw text from rawField and applies the element's picture; multi-line fields go
 * on to wrapLines. Widths and line heights come from the TextMeasurer, so line breaks, centring
 * and the number of lines kept all depend on the font measures.
 */
#include "printing/orderlayout.h"

#include <algorithm>

#include "base/cp1251.h"
#include "base/dates.h"
#include "base/money.h"
#include "data/datepicture.h"
#include "data/picture.h"

namespace dorv {
namespace {

using K = LayoutKind;
using F = LayoutField;
constexpr PrintFont R = PrintFont::Regular, B = PrintFont::Bold;
constexpr PrintAlign L = PrintAlign::Left, C = PrintAlign::Centre;
// As a width it means the text's measured width, or centredValueWidth for a centred value; as a
// height it means one line of the font. Multi-line elements need real numbers for both.
constexpr int N = kNotGiven;

constexpr LayoutElement text(double x, double y, double w, double h, PrintFont font, PrintAlign align, const char* t) {
    return {K::Text, x, y, w, h, font, align, 0, t};
}
constexpr LayoutElement value(double x, double y, double w, double h, PrintFont font, PrintAlign align, F field,
                              const char* picture, bool opaque = false) {
    return {K::Value, x, y, w, h, font, align, 0, "", field, picture, opaque};
}
constexpr LayoutElement multi(double x, double y, double w, double h, F field) {
    return {K::MultiLine, x, y, w, h, B, L, 0, "", field};
}
constexpr LayoutElement line(double x, double y, double w, double h) { return {K::Line, x, y, w, h}; }
constexpr LayoutElement box(double x, double y, double w, double h) { return {K::Box, x, y, w, h}; }

// Positions count from the header's own origin, which layoutBlock adds, so they cannot be compared
// with those in the detail table.
const LayoutElement kHeader[] = {
    text(11, 11, N, 4, R, L, "Поступ. в банк плательщика"),
    line(11, 11, 51, 0),
};

const LayoutElement kDetail[] = {
    text(2, 1, 50, N, B, L, "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №"),
    value(54, 1, 13, 4, B, L, F::DOR_PL_ID, "@n_6", true),
    value(69, 1, N, 4, B, C, F::DOR_PL_DATA, "@D18B"),
    value(110, 1, N, 4, B, C, F::DOR_VID_PLATEZA, "@s20", true),
    box(152, 1, 19, 6),
    text(152, 1, 19, 6, R, C, "0401060"),
    line(20, 5, 0, 15),
    line(71, 6, 36, 0),
    text(83, 6, 8, 4, R, L, "Дата"),
    line(110, 6, 36, 0),
    text(119, 6, N, 4, R, L, "Вид платежа"),
    text(2, 8, 17, 4, R, C, "Сумма"),
    multi(23, 10, 131, 10, F::DOR_SUMMAPROP),
    text(2, 15, N, 4, R, L, "прописью"),
    line(0, 20, 180, 0),
    box(100, 20, 15, 90),
    text(2, 22, N, 4, R, C, "ИНН"),
    value(13, 22, N, N, B, L, F::CNST_INN, "@s20", true),
    text(102, 23, N, 4, R, C, "Сумма"),
    {K::Value, 118, 23, 47, 4, B, PrintAlign::Right, 12, "", F::DOR_SUMMA, "@s20"},
    multi(0, 28, 98, 20, F::CNST_Name),
    line(100, 35, 80, 0),
    text(102, 40, N, 4, R, C, "Сч. №"),
    value(116, 43, N, N, B, L, F::CNST_shet, "@s30", true),
    text(0, 46, 21, 4, R, L, "Плательщик"),
    line(0, 50, 115, 0),
    multi(1, 51, 98, 11, F::CNST_Bank),
    text(104, 51, N, 4, R, L, "БИК"),
    value(116, 51, N, N, B, L, F::CNST_bik, "@s12", true),
    box(100, 55, 15, 15),
    text(102, 56, N, 4, R, C, "Сч. №"),
    value(116, 59, N, N, B, L, F::CNST_korr_shet, "@s30", true),
    text(1, 61, N, 4, R, L, "Банк плательщика"),
    line(0, 65, 180, 0),
    multi(1, 65, 98, 14, F::DTF_BANK),
    value(116, 65, N, N, B, L, F::DTF_BIK, "@s12"),
    text(104, 66, N, 4, R, L, "БИК"),
    text(102, 72, N, 4, R, C, "Сч. №"),
    value(116, 72, N, N, B, L, F::DTF_KORR_SHET, "@s30", true),
    text(1, 76, N, 4, R, L, "Банк получателя"),
    line(0, 80, 115, 0),
    text(2, 81, N, 4, R, C, "ИНН"),
    value(13, 81, 40, 4, B, L, F::DTF_INN, "@s20"),
    text(102, 81, N, 4, R, C, "Сч. №"),
    value(116, 81, N, N, B, L, F::DTF_SHET, "@s30", true),
    multi(0, 85, 98, 23, F::DTF_NAME),
    line(100, 95, 80, 0),
    box(135, 95, 20, 15),
    text(100, 96, 15, 4, R, C, "Вид оп."),
    value(115, 96, N, 4, R, C, F::DOR_VID_OPL, "@s10"),
    text(136, 96, N, 4, R, L, "Срок плат."),
    value(156, 96, 23, 4, R, C, F::DOR_SROK_PL, "@s10"),
    box(100, 100, 15, 5),
    box(135, 100, 20, 5),
    text(100, 101, 15, 4, R, C, "Наз.пл."),
    value(115, 101, 20, 4, R, C, F::DOR_NAZ_PL, "@s10"),
    text(136, 101, N, 4, R, L, "Очер. плат."),
    value(156, 101, 23, 4, R, C, F::DOR_OHER_PL, "@s10"),
    text(100, 105, 15, 4, R, C, "Код"),
    text(137, 105, N, 4, R, L, "Рез. поле"),
    text(0, 106, N, 4, R, L, "Получатель"),
    value(115, 106, 20, 4, R, C, F::DOR_KOD, "@s10"),
    value(156, 106, 23, 4, R, C, F::DOR_REZ_POLE, "@s10"),
    line(0, 110, 180, 0),
    text(1, 110, N, 4, R, L, "Назначение платежа"),
    multi(1, 115, 182, 23, F::DOR_NAZN_PL),
    line(0, 139, 180, 0),
    text(59, 140, N, 4, R, L, "Подписи"),
    text(151, 140, N, 4, R, L, "Отметки банка"),
    line(45, 150, 60, 0),
    text(19, 151, N, 4, R, L, "М.П."),
    line(45, 165, 60, 0),
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Removes spaces only, and returns a view into the argument, which must outlive the result.
std::string_view withoutTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Rubles and kopecks parted by a dash, as field 7 wants; a text that is no sum prints as it is.
std::string sumWithDash(const std::string& sum) {
    const AmountReading a = readAmount(sum);
    if (!a) return sum;
    return sumInFigures(a.kopecks, '-');
}

bool holdsLetters(std::string_view cp1251Text) {
    return std::any_of(cp1251Text.begin(), cp1251Text.end(), [](char ch) {
        // Without the cast a signed char would make Cyrillic bytes negative and fail every test
        // below. In Windows-1251 the letters from А to я fill 0xC0 to 0xFF, while Ё and ё stand
        // apart at 0xA8 and 0xB8.
        const auto c = static_cast<unsigned char>(ch);
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
    });
}

// Field 6 is words: the order's own when it has them, else those of its sum (figures left there by
// an earlier "?" or an empty field would be refused by the bank).
std::string sumInWordsOf(const DorvenkiRecord& o) {
    std::string own = o.SUMMAPROP.str();
    if (holdsLetters(own)) return own;
    const AmountReading a = readAmount(o.SUMMA.str());
    // When the sum cannot be read or is above the limit for words, the order's own text is printed
    // after all, be it figures or nothing.
    if (!a || a.kopecks > kMaxInWords) return own;
    return cp1251(sumInWords(a.kopecks));
}

// Gives the field before any picture is applied; the number and the date come out as plain decimal
// digits for the picture to format.
std::string rawField(LayoutField field, const DorvenkiRecord& o, const DataFileRecord& p, const PayerDetails& c) {
    switch (field) {
    case F::None: return {};
    case F::DOR_PL_ID: return std::to_string(o.PL_ID);
    case F::DOR_PL_DATA: return std::to_string(o.PL_DATA);
    case F::DOR_VID_PLATEZA: return o.VID_PLATEZA.str();
    case F::DOR_SUMMA: return o.SUMMA.str();
    case F::DOR_SUMMAPROP: return o.SUMMAPROP.str();
    case F::DOR_VID_OPL: return o.VID_OPL.str();
    case F::DOR_NAZN_PL: return o.NAZN_PL.str();
    case F::DOR_NAZ_PL: return o.NAZ_PL.str();
    case F::DOR_KOD: return o.KOD.str();
    case F::DOR_SROK_PL: return o.SROK_PL.str();
    case F::DOR_OHER_PL: return o.OHER_PL.str();
    case F::DOR_REZ_POLE: return o.REZ_POLE.str();
    case F::DTF_NAME: return p.NAME.str();
    case F::DTF_INN: return p.INN.str();
    case F::DTF_BANK: return p.BANK.str();
    case F::DTF_BIK: return p.BIK.str();
    case F::DTF_KORR_SHET: return p.KORR_SHET.str();
    case F::DTF_SHET: return p.SHET.str();
    case F::CNST_Name: return c.Name.str();
    case F::CNST_INN: return c.INN.str();
    case F::CNST_Bank: return c.Bank.str();
    case F::CNST_korr_shet: return c.korr_shet.str();
    case F::CNST_shet: return c.shet.str();
    case F::CNST_bik: return c.bik.str();
    case F::DTF_KPP: return p.KPP.str();
    case F::CNST_KPP: return c.KPP.str();
    case F::DOR_STATUS: return o.STATUS.str();
    case F::DOR_KBK: return o.KBK.str();
    case F::DOR_OKTMO: return o.OKTMO.str();
    case F::DOR_OSNOV: return o.OSNOV.str();
    case F::DOR_PERIOD: return o.PERIOD.str();
    case F::DOR_NOMER_DOK: return o.NOMER_DOK.str();
    case F::DOR_DATA_DOK: return o.DATA_DOK.str();
    case F::DOR_TIP_PL: return o.TIP_PL.str();
    // A number of 0 gives empty text, so nothing is printed, whereas DOR_PL_ID passes "0" on to
    // its picture.
    case F::DOR_Number: return o.PL_ID ? std::to_string(o.PL_ID) : std::string();
    case F::DOR_DateDigits: return dateInDigits(o.PL_DATA);
    case F::DOR_SumDashed: return sumWithDash(o.SUMMA.str());
    case F::DOR_SumInWords: return sumInWordsOf(o);
    }
    // A new LayoutField needs its own case above; without one it ends here as empty text and does
    // not print.
    return {};
}

// The longest prefix of s (at least one character) no wider than width.
std::size_t charactersThatFit(std::string_view s, double width, PrintFont font, const TextMeasurer& measure) {
    // Starting at one keeps wrapParagraph moving even when a single character is wider than the
    // line. The caller never passes an empty s.
    std::size_t n = 1;
    while (n < s.size() && measure.width(s.substr(0, n + 1), font) <= width) ++n;
    return n;
}

// Fills each line greedily with whole words. With room for five equally wide characters, "aa bb
// cc" takes "aa", then "aa bb", fails at "aa bb cc", and yields "aa bb " and "cc".
void wrapParagraph(std::string_view p, double width, PrintFont font, const TextMeasurer& measure,
                   std::vector<std::string>& lines) {
    std::size_t pos = 0;
    while (pos < p.size()) {
        // pos is where the line starts; fitEnd and i both mark the end of the last word that
        // fitted.
        std::size_t fitEnd = pos, i = pos;
        for (;;) {
            std::size_t wordStart = i;
            while (wordStart < p.size() && isBlank(p[wordStart])) ++wordStart;
            std::size_t wordEnd = wordStart;
            while (wordEnd < p.size() && !isBlank(p[wordEnd])) ++wordEnd;
            if (wordEnd == wordStart) { // only blanks are left: they stay on this line
                fitEnd = p.size();
                break;
            }
            // Measured from the start of the line, so the blanks between words count, but those
            // after the last word do not.
            if (measure.width(p.substr(pos, wordEnd - pos), font) > width) break;
            fitEnd = i = wordEnd;
        }
        // Not even the first word fitted, so it is cut between characters.
        if (fitEnd == pos) {
            fitEnd = pos + charactersThatFit(p.substr(pos), width, font, measure);
        } else {
            while (fitEnd < p.size() && isBlank(p[fitEnd])) ++fitEnd;
        }
        // Blanks after the last word stay with this line, so the next one starts with a word.
        lines.emplace_back(p.substr(pos, fitEnd - pos));
        pos = fitEnd;
    }
}

} // namespace

std::span<const LayoutElement> pageHeaderElements() { return kHeader; }
std::span<const LayoutElement> detailElements() { return kDetail; }

// An empty picture returns the text as stored, and one that cannot be parsed gives empty text,
// which leaves the value off the page. The picture pointer must not be null.
std::string fieldValue(LayoutField field, const DorvenkiRecord& order, const DataFileRecord& payee,
                       const PayerDetails& payer, const LongDateMask* longDate, const char* picture) {
    std::string raw = rawField(field, order, payee, payer);
    if (!*picture) return std::string(withoutTrailingBlanks(raw));
    std::optional<Picture> p = Picture::parse(picture, longDate);
    if (!p) return {};
    // The view is copied into a string before the full expression ends, while a temporary from
    // display() still exists.
    return std::string(withoutTrailingBlanks(p->display(raw)));
}

std::vector<std::string> wrapLines(std::string_view text, double width, PrintFont font, const TextMeasurer& measure) {
    // A copy, because tabs are replaced in it and the paragraphs below are views into it.
    std::string t(text);
    std::replace(t.begin(), t.end(), '\t', ' ');
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Using <= lets a text that ends in a line break produce a last empty line: "a\r\n" gives "a"
    // and "".
    while (start <= t.size()) {
        std::size_t end = t.find_first_of("\r\n", start);
        std::string_view para = std::string_view(t).substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A blank line is kept as an empty entry so that it still takes up its height on the page.
        if (para.empty()) lines.emplace_back();
        else wrapParagraph(para, width, font, measure, lines);
        if (end == std::string::npos) break;
        // A CR LF pair counts as one break; a lone CR or LF counts as one too.
        start = end + (t.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// The width depends on the picture and not on the value, so the area stays the same from order to
// order. A picture 20 characters wide gives 20 + 1 = 21 average widths; one that cannot be parsed
// falls to the minimum of 3, and 40 is the ceiling.
double ElementLayout::centredValueWidth(const LayoutElement& e) const {
    double avg = measure_.averageCharWidth(e.font);
    std::optional<Picture> p = Picture::parse(e.picture, longDate_);
    double widest = 0;
    if (p && p->kind() == Picture::Kind::Date) {
        // Digits are equally wide, so the month's name decides.
        for (int m = 1; m <= 12; ++m)
            widest = std::max(widest, measure_.width(p->displayDate(dateFromYmd({2000, m, 28})), e.font));
    } else if (p) {
        widest = p->width() * avg;
    }
    return std::clamp(widest + avg, 3 * avg, 40 * avg);
}

// Appends to out without clearing it, so several blocks can share a page, and items keep the order
// of the elements.
void ElementLayout::layoutBlock(PageDisplayList& out, std::span<const LayoutElement> elements, UnitPoint origin,
                              const DorvenkiRecord& order, const DataFileRecord& payee, const PayerDetails& payer) const {
    for (const LayoutElement& e : elements) {
        const double left = origin.x + e.x, top = origin.y + e.y;
        const double lineHeight = measure_.lineHeight(e.font);
        switch (e.kind) {
        case K::Line:
            // Width and height are offsets to the end point; a zero in one of them makes the line
            // level or upright.
            out.items.push_back(PageLine{left, top, left + e.width, top + e.height});
            continue;
        case K::Box:
            out.items.push_back(PageBox{{left, top, double(e.width), double(e.height)}});
            continue;
        case K::MultiLine: {
            std::string v = fieldValue(e.field, order, payee, payer, longDate_, "");
            if (v.empty()) continue;
            LayoutRect area{left, top, double(e.width), double(e.height)};
            std::vector<std::string> lines = wrapLines(v, e.width, e.font, measure_);
            // Only lines that fit completely are placed: a height of 20 with lines of 6 takes
            // three, since a fourth would need 24. The rest are dropped.
            for (std::size_t i = 0; i < lines.size() && (i + 1) * lineHeight <= e.height; ++i) {
                // Skipped without an item, but i still advances, so the gap remains.
                if (lines[i].empty()) continue;
                out.items.push_back(PageText{lines[i], e.font, L, area, left, top + double(i) * lineHeight, true, false});
            }
            continue;
        }
        case K::Text:
        case K::Value:
            break;
        }
        // Captions are converted to Windows-1251 to match the field values, as both are measured
        // and stored the same way.
        std::string t = e.kind == K::Text ? cp1251(e.text)
                                          : fieldValue(e.field, order, payee, payer, longDate_, e.picture);
        // An empty value leaves no item at all, not even an opaque area.
        if (t.empty()) continue;
        PrintFont font = e.font;
        // Must come before the measuring below, so that the width, height and position belong to
        // the font finally used. Only this one step down is tried.
        if (e.shrinks && e.width != kNotGiven && measure_.width(t, font) > e.width) font = PrintFont::Caption;
        const double textWidth = measure_.width(t, font);
        double width = textWidth;
        if (e.width != kNotGiven) width = e.width;
        else if (e.kind == K::Value && e.align == PrintAlign::Centre) width = centredValueWidth(e);
        LayoutRect area{left, top, width, e.height != kNotGiven ? e.height : measure_.lineHeight(font)};
        // The indent pushes left-aligned text in from the left and right-aligned text in from the
        // right; centring ignores it. The sum at 118, 47 wide with indent 12, ends at 118 + 47 -
        // 12 = 153.
        double x = left + e.indent;
        // A text 9 wide in the box at 152 with width 19 starts at (152 + 171 - 9) / 2 = 157,
        // before the block's origin is added.
        if (e.align == PrintAlign::Centre) x = (area.x + area.right() - textWidth) / 2;
        else if (e.align == PrintAlign::Right) x = area.right() - textWidth - e.indent;
        // t is moved away here, so anything that needs the text has to come earlier.
        out.items.push_back(PageText{std::move(t), font, e.align, area, x, top, e.width != kNotGiven, e.opaque});
    }
}

PageDisplayList OrderLayout::page(const DorvenkiRecord& order, const DataFileRecord& payee, const PayerDetails& payer) const {
    PageDisplayList page;
    elements_.layoutBlock(page, kHeader, kHeaderOrigin, order, payee, payer);
    elements_.layoutBlock(page, kDetail, kDetailOrigin, order, payee, payer);
    return page;
}

} // namespace dorv
