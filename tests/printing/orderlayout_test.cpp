// The printed order's display list: every text and value where the form puts it, with its font,
// alignment, clipping and background; lines and boxes; blank sources; wrapping of long values.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/cp1251.h"
#include "base/dates.h"
#include "base/localetexts.h"
#include "data/datepicture.h"
#include "printing/orderlayout.h"
#include "support/standardtexts.h"

using namespace dorv;

namespace {

// Every character equally wide, so expected positions can be worked out by hand.
class FixedMeasurer : public TextMeasurer {
public:
    // The widths are exact in binary, so sums of them carry no rounding error. A line of 3.9 fits
    // a box 4 high once, one 10 high twice and one 23 high five times.
    static constexpr double kRegular = 1.5, kBold = 2.0, kLine = 3.9;
    // Counts bytes, which equals characters only because the layout works in CP1251. The same word
    // in UTF-8 would measure twice as wide in Cyrillic.
    double width(std::string_view s, PrintFont f) const override { return double(s.size()) * averageCharWidth(f); }
    double lineHeight(PrintFont) const override { return kLine; }
    // Matches what width() gives for one character, so a box sized by average characters and the
    // text inside it can be worked out with the same factor.
    double averageCharWidth(PrintFont f) const override { return f == PrintFont::Bold ? kBold : kRegular; }
};

// Short names keep the table of cases in columns. Right alignment is Rt because R already stands
// for the regular font.
constexpr PrintFont R = PrintFont::Regular, B = PrintFont::Bold;
constexpr PrintAlign L = PrintAlign::Left, C = PrintAlign::Centre, Rt = PrintAlign::Right;

// googletest builds a new fixture for each test, so a test may change order, payee or payer
// freely. The fields hold one fully filled order; a test alters what it needs and calls layout()
// again.
class OrderLayoutTest : public ::testing::Test {
protected:
    // The day takes two places in this picture, so 5 January comes out with a leading blank, as "
    // 5 января 2001".
    OrderLayoutTest() : mask_(cp1251("d MMMM yyyy"), DateOrder::DayMonthYear, test::standardTexts()) {
        order.PL_ID = 42;
        order.PL_DATA = dateFromYmd({2001, 1, 5});
        order.VID_PLATEZA = cp1251("электронно");
        // The two sums are written differently on purpose of lookup: "1234.56" and "1,234.56"
        // can't be mistaken for each other on the page.
        order.SUMMA = "1234.56";
        order.SUMMAPROP = "1,234.56";
        order.VID_OPL = "01";
        order.NAZN_PL = cp1251("Оплата по счёту 7");
        // Twenty letters, of which the form prints the first ten. Ten regular characters take 15
        // of the box's 20 units, so it is the cut to ten and not the clipping that shortens the
        // value.
        order.NAZ_PL = "ABCDEFGHIJKLMNOPQRST";
        order.KOD = "K1";
        order.SROK_PL = "S1";
        order.OHER_PL = "6";
        order.REZ_POLE = "Z1";
        payee.POLUCH_ID = 3;
        payee.NAME = cp1251("ООО Ромашка");
        payee.INN = "7701";
        payee.BANK = cp1251("Банк получателя А");
        payee.BIK = "044525";
        payee.KORR_SHET = "30101";
        payee.SHET = "40702";
        payer.Name = cp1251("АО Плательщик");
        payer.INN = "5001";
        payer.Bank = cp1251("Банк Б");
        payer.korr_shet = "30102";
        payer.shet = "40701";
        payer.bik = "044526";
    }
    // Lays the page out anew from the fields as they are now, so a page taken before a change to
    // order, payee or payer doesn't show that change.
    PageDisplayList layout() const { return OrderLayout(measure_, &mask_).page(order, payee, payer); }

    // Keeps the texts in page order and drops lines and boxes. The copies let callers pass a
    // temporary page, as in textsOf(layout()), and still use the result afterwards.
    static std::vector<PageText> textsOf(const PageDisplayList& page) {
        std::vector<PageText> out;
        for (const PageItem& item : page.items)
            if (auto* t = std::get_if<PageText>(&item)) out.push_back(*t);
        return out;
    }
    // Looks a text up by its words and its y together, because captions repeat: "Сч. №" stands at
    // 40, 56, 72 and 81. The pointer goes into the given vector, so that vector has to be a named
    // one that outlives it.
    static const PageText* find(const std::vector<PageText>& all, const std::string& utf8, double y) {
        std::string t = cp1251(utf8);
        for (const PageText& x : all)
            if (x.text == t && std::abs(x.y - y) < 1e-9) return &x;
        // Callers assert that the result isn't null before they read from it.
        return nullptr;
    }

    FixedMeasurer measure_;
    LongDateMask mask_;
    DorvenkiRecord order;
    DataFileRecord payee;
    PayerDetails payer;
};

// Adding it turns a block-relative place into one on the sheet: the code box at 152, 1 stands at
// 171, 36.
constexpr double kOx = 19, kOy = 35; // the detail block's origin on the sheet

// One expected text. x is the left edge of the box and glyphX that of the writing, and the two
// part when a text is centred or right aligned. The text is UTF-8 here and find() converts it
// before comparing.
struct TextCase {
    const char* text;  // as printed, UTF-8
    double x, y;       // the box, block-relative
    double width;      // the box's
    double height;     // 0: one line of the font
    PrintFont font;
    PrintAlign align;
    double glyphX;     // where the text starts, block-relative
    // In the table a box of fixed width clips its text, while one sized from character widths
    // doesn't. The background has to be given singly: the payer's "044526" is opaque, the payee's
    // "044525" is not.
    bool clipped, opaque;
};

} // namespace

// Finds each expected text by its words and y, compares its remaining properties, and last
// compares the number of texts so that an extra one is noticed too.
TEST_F(OrderLayoutTest, EveryTextAndValueStandsWhereTheFormPutsIt) {
    const double r = FixedMeasurer::kRegular, b = FixedMeasurer::kBold;
    // Centred values without a width: picture's widest text plus one average character.
    const double dateBox = (16 + 1) * b;  // "28 сентября 2000" is the widest of the months
    // Worked by hand: the date box is 17 * 2 = 34 wide and its 14 characters take 28, so the text
    // starts 3 in, at 72. "1234.56" takes 14 and ends at 153, 12 short of its box's right edge at
    // 165, so it starts at 139.
    const TextCase cases[] = {
        {"ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №", 2, 1, 50, 0, B, L, 2, true, false},
        {"    42", 54, 1, 13, 4, B, L, 54, true, true},
        {" 5 января 2001", 69, 1, dateBox, 4, B, C, 69 + (dateBox - 14 * b) / 2, false, false},
        {"электронно", 110, 1, 21 * b, 4, B, C, 110 + (21 * b - 10 * b) / 2, false, true},
        {"0401060", 152, 1, 19, 6, R, C, 152 + (19 - 7 * r) / 2, true, false},
        {"Дата", 83, 6, 8, 4, R, L, 83, true, false},
        {"Вид платежа", 119, 6, 11 * r, 4, R, L, 119, false, false},
        {"Сумма", 2, 8, 17, 4, R, C, 2 + (17 - 5 * r) / 2, true, false},
        {"1,234.56", 23, 10, 131, 10, B, L, 23, true, false},
        {"прописью", 2, 15, 8 * r, 4, R, L, 2, false, false},
        {"ИНН", 2, 22, 3 * r, 4, R, C, 2, false, false},
        {"5001", 13, 22, 4 * b, 0, B, L, 13, false, true},
        {"Сумма", 102, 23, 5 * r, 4, R, C, 102, false, false},
        {"1234.56", 118, 23, 47, 4, B, Rt, 153 - 7 * b, true, false},
        {"АО Плательщик", 0, 28, 98, 20, B, L, 0, true, false},
        {"Сч. №", 102, 40, 5 * r, 4, R, C, 102, false, false},
        {"40701", 116, 43, 5 * b, 0, B, L, 116, false, true},
        {"Плательщик", 0, 46, 21, 4, R, L, 0, true, false},
        {"Банк Б", 1, 51, 98, 11, B, L, 1, true, false},
        {"БИК", 104, 51, 3 * r, 4, R, L, 104, false, false},
        {"044526", 116, 51, 6 * b, 0, B, L, 116, false, true},
        {"Сч. №", 102, 56, 5 * r, 4, R, C, 102, false, false},
        {"30102", 116, 59, 5 * b, 0, B, L, 116, false, true},
        {"Банк плательщика", 1, 61, 16 * r, 4, R, L, 1, false, false},
        {"Банк получателя А", 1, 65, 98, 14, B, L, 1, true, false},
        {"044525", 116, 65, 6 * b, 0, B, L, 116, false, false},
        {"БИК", 104, 66, 3 * r, 4, R, L, 104, false, false},
        {"Сч. №", 102, 72, 5 * r, 4, R, C, 102, false, false},
        {"30101", 116, 72, 5 * b, 0, B, L, 116, false, true},
        {"Банк получателя", 1, 76, 15 * r, 4, R, L, 1, false, false},
        {"ИНН", 2, 81, 3 * r, 4, R, C, 2, false, false},
        {"7701", 13, 81, 40, 4, B, L, 13, true, false},
        {"Сч. №", 102, 81, 5 * r, 4, R, C, 102, false, false},
        {"40702", 116, 81, 5 * b, 0, B, L, 116, false, true},
        {"ООО Ромашка", 0, 85, 98, 23, B, L, 0, true, false},
        {"Вид оп.", 100, 96, 15, 4, R, C, 100 + (15 - 7 * r) / 2, true, false},
        {"01", 115, 96, 11 * r, 4, R, C, 115 + (11 * r - 2 * r) / 2, false, false},
        {"Срок плат.", 136, 96, 10 * r, 4, R, L, 136, false, false},
        {"S1", 156, 96, 23, 4, R, C, 156 + (23 - 2 * r) / 2, true, false},
        {"Наз.пл.", 100, 101, 15, 4, R, C, 100 + (15 - 7 * r) / 2, true, false},
        {"ABCDEFGHIJ", 115, 101, 20, 4, R, C, 115 + (20 - 10 * r) / 2, true, false},
        {"Очер. плат.", 136, 101, 11 * r, 4, R, L, 136, false, false},
        {"6", 156, 101, 23, 4, R, C, 156 + (23 - r) / 2, true, false},
        {"Код", 100, 105, 15, 4, R, C, 100 + (15 - 3 * r) / 2, true, false},
        {"Рез. поле", 137, 105, 9 * r, 4, R, L, 137, false, false},
        {"Получатель", 0, 106, 10 * r, 4, R, L, 0, false, false},
        {"K1", 115, 106, 20, 4, R, C, 115 + (20 - 2 * r) / 2, true, false},
        {"Z1", 156, 106, 23, 4, R, C, 156 + (23 - 2 * r) / 2, true, false},
        {"Назначение платежа", 1, 110, 18 * r, 4, R, L, 1, false, false},
        {"Оплата по счёту 7", 1, 115, 182, 23, B, L, 1, true, false},
        {"Подписи", 59, 140, 7 * r, 4, R, L, 59, false, false},
        {"Отметки банка", 151, 140, 13 * r, 4, R, L, 151, false, false},
        {"М.П.", 19, 151, 4 * r, 4, R, L, 19, false, false},
    };
    // Has to stay a named variable, since the pointers from find() lead into it.
    const std::vector<PageText> all = textsOf(layout());
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        const PageText* t = find(all, c.text, kOy + c.y);
        // Ends the whole test, as the checks below would read through a null pointer. Those checks
        // only record a failure and go on.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->box, (LayoutRect{kOx + c.x, kOy + c.y, c.width, c.height > 0 ? c.height : FixedMeasurer::kLine}));
        // Compared with a few units of rounding allowed, since the start of centred and
        // right-aligned text is the result of several sums.
        EXPECT_DOUBLE_EQ(t->x, kOx + c.glyphX);
        EXPECT_EQ(t->font, c.font);
        EXPECT_EQ(t->align, c.align);
        EXPECT_EQ(t->clipped, c.clipped);
        EXPECT_EQ(t->opaque, c.opaque);
    }
    // The header's text, and nothing printed beyond the cases.
    const PageText* header = find(all, "Поступ. в банк плательщика", 20);
    // The header lies outside the detail block, so its place is given on the sheet without kOx and
    // kOy. Its 26 characters make the box 39 wide.
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->box, (LayoutRect{20, 20, 26 * FixedMeasurer::kRegular, 4}));
    // find() stops at the first match, so a text printed twice shows up only in this count. It
    // holds because each value here takes a single line, and a wrapped value adds one text per
    // line.
    EXPECT_EQ(all.size(), std::size(cases) + 1);
}

// Lines and boxes are compared in the order they stand on the page, so moving a drawing step in
// the layout changes the result even if the picture looks the same.
TEST_F(OrderLayoutTest, LinesAndBoxesOnTheSheet) {
    std::vector<PageLine> lines;
    std::vector<LayoutRect> boxes;
    // The loop refers to a member of the returned page, which keeps that temporary alive until the
    // loop ends.
    for (const PageItem& item : layout().items) {
        if (auto* l = std::get_if<PageLine>(&item)) lines.push_back(*l);
        if (auto* b = std::get_if<PageBox>(&item)) boxes.push_back(b->rect);
    }
    // Takes a start and an extent but builds two end points: at(20, 5, 0, 15) runs from 39, 40 to
    // 39, 55. A width of 0 makes a vertical line, a height of 0 a level one.
    auto at = [](double x, double y, double w, double h) { return PageLine{kOx + x, kOy + y, kOx + x + w, kOy + y + h}; };
    const PageLine wantLines[] = {
        {20, 20, 71, 20}, at(20, 5, 0, 15), at(71, 6, 36, 0), at(110, 6, 36, 0), at(0, 20, 180, 0),
        at(100, 35, 80, 0), at(0, 50, 115, 0), at(0, 65, 180, 0), at(0, 80, 115, 0), at(100, 95, 80, 0),
        at(0, 110, 180, 0), at(0, 139, 180, 0), at(45, 150, 60, 0), at(45, 165, 60, 0),
    };
    // Must stop the test when the counts differ, or the loop below could index past the end of
    // wantLines.
    ASSERT_EQ(lines.size(), std::size(wantLines));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].x1, wantLines[i].x1) << i;
        EXPECT_EQ(lines[i].y1, wantLines[i].y1) << i;
        EXPECT_EQ(lines[i].x2, wantLines[i].x2) << i;
        EXPECT_EQ(lines[i].y2, wantLines[i].y2) << i;
    }
    // Unlike at(), this keeps width and height as they are, because a box is stored by its size
    // and a line by its ends.
    auto box = [](double x, double y, double w, double h) { return LayoutRect{kOx + x, kOy + y, w, h}; };
    const std::vector<LayoutRect> wantBoxes = {box(152, 1, 19, 6),   box(100, 20, 15, 90),  box(100, 55, 15, 15),
                                             box(135, 95, 20, 15), box(100, 100, 15, 5), box(135, 100, 20, 5)};
    EXPECT_EQ(boxes, wantBoxes);
}

// Removes sources step by step and counts the texts left. The changes add up, so the order of the
// steps matters: 54 texts, then 48, 42 and 40.
TEST_F(OrderLayoutTest, BlankSourcesPrintNothingButTheFormStays) {
    const std::size_t full = textsOf(layout()).size();
    // Takes away six values: name, INN, bank, BIK and the two accounts. Their captions remain.
    payee.clear(); // the order's payee no longer exists
    EXPECT_EQ(textsOf(layout()).size(), full - 6);
    payer = PayerDetails(); // nothing entered for the payer
    EXPECT_EQ(textsOf(layout()).size(), full - 12);

    // An empty value draws nothing, not even its white background; a zero date is blank.
    order.VID_PLATEZA = "";
    order.PL_DATA = 0;
    std::vector<PageText> all = textsOf(layout());
    EXPECT_EQ(all.size(), full - 14);
    // On the top row from x 69 rightwards stand the date, the kind of payment and the form's code
    // "0401060". With the first two blank, the code alone is left.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const PageText& t) { return t.box.y == kOy + 1 && t.box.x >= kOx + 69; }), 1);
}

TEST_F(OrderLayoutTest, NumberTooLongAndSumTooLong) {
    // The bank form's number holds six digits, within its box; beyond them the picture's marks.
    const struct {
        std::uint32_t number;
        const char* printed;
    } numbers[] = {{10000, " 10000"}, {999999, "999999"}, {1000000, "######"}};
    for (const auto& n : numbers) {
        order.PL_ID = n.number;
        // Named inside the loop so that it outlives t, which points into it.
        const std::vector<PageText> texts = textsOf(layout());
        const PageText* t = find(texts, n.printed, kOy + 1);
        ASSERT_NE(t, nullptr) << n.number;
        EXPECT_LE(t->x + measure_.width(cp1251(n.printed), t->font), t->box.x + t->box.width) << n.number;
    }
    // Twenty digits take 40 units. Ending at 153 they start at 113, which is 5 units left of the
    // box's edge at 118.
    order.SUMMA = "12345678901234567890";
    std::vector<PageText> all = textsOf(layout());
    const PageText* sum = find(all, "12345678901234567890", kOy + 23);
    ASSERT_NE(sum, nullptr);
    // Its right end stays 12 inside the box; what reaches left of the box is clipped away.
    EXPECT_DOUBLE_EQ(sum->x + 20 * FixedMeasurer::kBold, kOx + 153);
    EXPECT_LT(sum->x, sum->box.x);
    EXPECT_TRUE(sum->clipped);
}

TEST_F(OrderLayoutTest, LongValuesKeepOnlyTheLinesThatFitWhole) {
    // 23 units hold 5 lines of 3.9, 10 units 2.
    std::string purpose;
    // A break after every seventh word gives six lines, none wider than the box. Six lines need
    // 23.4 units and the box has 23, so the sixth is dropped.
    for (int i = 0; i < 40; ++i) purpose += "word" + std::to_string(i) + (i % 7 == 6 ? "\n" : " ");
    order.NAZN_PL = purpose;
    order.SUMMAPROP = "a\nb\nc";
    std::vector<PageText> all = textsOf(layout());
    // Counts by the top of the box and not by the text's own y, because the lines of one wrapped
    // value share that value's box. The height above 4 leaves out texts in one-line boxes.
    auto linesAt = [&](double top) {
        return std::count_if(all.begin(), all.end(), [&](const PageText& t) { return t.box.y == kOy + top && t.box.height > 4; });
    };
    EXPECT_EQ(linesAt(115), 5);
    EXPECT_EQ(linesAt(10), 2);
}

// Covers the places where a line may end: after blanks, inside a word too wide for the box, and at
// line ends of the three kinds, where CR LF together make one break.
TEST(WrapLines, BreaksAsTheFormNeeds) {
    FixedMeasurer m; // 1.5 units a character: 6 units hold 4
    // Lines are compared with their blanks. Blanks at a line's end don't count towards its width:
    // "abcd    " would need 12 units and stays whole in 6. A word too wide for the box starts on a
    // new line before it is cut. The width of 30 holds 20 characters, so those cases break at line
    // ends alone.
    struct Case {
        const char* text;
        double width;
        std::vector<std::string> lines;
    } cases[] = {
        {"ab cd", 6, {"ab ", "cd"}},                 // the blank stays at the line's end
        {"ab   cd ef", 12, {"ab   cd ", "ef"}},
        {"abcdefghij", 6, {"abcd", "efgh", "ij"}},   // a word wider than the box
        {"ab abcdefghij", 6, {"ab ", "abcd", "efgh", "ij"}},
        {"ab\r\ncd\ref\ngh", 30, {"ab", "cd", "ef", "gh"}},
        {"ab\n\ncd", 30, {"ab", "", "cd"}},         // an empty line keeps its place
        {"ab\tcd", 6, {"ab ", "cd"}},
        {"  ab", 6, {"  ab"}},
        {"abcd    ", 6, {"abcd    "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrapLines(c.text, c.width, PrintFont::Regular, m), c.lines);
    }
}
