// Today's form 0401060 as a display list: every caption and value where its table puts it, the
// sum in words and in figures as the bank reads them, the long code, blank sources, the grid's
// cells, and the choice of form kept in the settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/cp1251.h"
#include "base/dates.h"
#include "base/inifile.h"
#include "printing/currentformlayout.h"
#include "printing/printedform.h"
#include "support/singletaxpayment.h"
#include "support/tempdir.h"

using namespace dorv;

namespace {

// Every character of a font equally wide, so positions can be worked out by hand.
class FixedMeasurer : public TextMeasurer {
public:
    static constexpr double kLine = 3.5;
    // Texts are cp1251, one byte to a character, so the byte count is the character count: "42" in
    // the Value font is 2 × 1.6 = 3.2 wide.
    double width(std::string_view s, PrintFont f) const override { return double(s.size()) * averageCharWidth(f); }
    double lineHeight(PrintFont) const override { return kLine; }
    // Each of the fonts used here has its own width, so a text measured in the wrong one shows up
    // as a wrong width or a shifted centre.
    double averageCharWidth(PrintFont f) const override {
        switch (f) {
        case PrintFont::Caption: return 1.25;
        case PrintFont::Value: return 1.6;
        default: return 2.0;
        }
    }
};

constexpr PrintFont Cap = PrintFont::Caption, Val = PrintFont::Value, Title = PrintFont::Bold;
constexpr PrintAlign L = PrintAlign::Left, C = PrintAlign::Centre;

// Keeps the texts in page order and skips the other kinds of item, such as lines.
std::vector<PageText> textsOf(const PageDisplayList& page) {
    std::vector<PageText> out;
    for (const PageItem& item : page.items)
        if (auto* t = std::get_if<PageText>(&item)) out.push_back(*t);
    return out;
}

// Starts each test from an order, payee and payer filled in well enough for every value in the big
// table to print. Tests then alter or blank a record and lay the page out again.
class CurrentFormTest : public ::testing::Test {
protected:
    // The shared helpers run before the payee's bank is set, so the short one-line name is the one
    // that stays.
    CurrentFormTest() {
        order.PL_ID = 42;
        order.PL_DATA = dateFromYmd({2025, 3, 5});
        test::fillSingleTaxPayment(order);
        payee.POLUCH_ID = 3;
        test::fillTreasuryPayee(payee);
        payee.BANK = cp1251("ОТДЕЛЕНИЕ ТУЛА"); // one line of the bank's box
        payer.Name = cp1251("АО Плательщик");
        payer.INN = "5001234567";
        payer.KPP = "500101001";
        payer.Bank = cp1251("Банк Б");
        payer.korr_shet = "30101810400000000225";
        payer.shet = "40702810900000001234";
        payer.bik = "044525225";
    }
    // Builds the page afresh from the records as they stand, so a change to order, payee or payer
    // shows at the next call.
    PageDisplayList layout() const { return CurrentFormLayout(measure_, nullptr).page(order, payee, payer); }
    // Returns the first text that matches exactly, or null. The pointer leads into texts_, which
    // the next call replaces, so use one result before asking for another.
    const PageText* find(const std::string& utf8) const {
        texts_ = textsOf(layout());
        auto it = std::find_if(texts_.begin(), texts_.end(), [&](const PageText& t) { return t.text == cp1251(utf8); });
        return it == texts_.end() ? nullptr : &*it;
    }

    FixedMeasurer measure_;
    DorvenkiRecord order;
    DataFileRecord payee;
    PayerDetails payer;
    // Keeps the texts alive after find() returns; mutable because find() is const.
    mutable std::vector<PageText> texts_;
};

struct Expected {
    const char* text; // UTF-8
    double x, y;      // mm from the sheet's corner
    double width;     // mm; 0: the text's own
    PrintFont font;
    PrintAlign align;
};

} // namespace

TEST_F(CurrentFormTest, EveryCaptionAndValueStandsWhereTheTablePutsIt) {
    const Expected cases[] = {
        {"0401060", 185, 8.6, 15, Cap, C},
        {"Поступ. в банк плат.", 20, 15.5, 35, Cap, C},
        {"Списано со сч. плат.", 65, 15.5, 35, Cap, C},
        {"ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №", 20, 25, 0, Title, L},
        {"42", 74, 25, 18, Title, L},
        {"05.03.2025", 95, 26, 35, Val, C},
        {"Дата", 95, 30.5, 35, Cap, C},
        {"электронно", 140, 26, 35, Val, C},
        {"Вид платежа", 140, 30.5, 35, Cap, C},
        {"01", 193, 24.6, 7, Val, C},
        {"Сумма", 20, 36, 0, Cap, L},
        {"прописью", 20, 39.5, 0, Cap, L},
        {"Двенадцать тысяч триста сорок пять рублей 67 копеек", 40, 36, 160, Val, L},
        {"ИНН", 21, 48.8, 0, Cap, L},
        {"5001234567", 28, 48.8, 41, Val, L},
        {"КПП", 71, 48.8, 0, Cap, L},
        {"500101001", 78, 48.8, 41, Val, L},
        {"Сумма", 121, 48.8, 0, Cap, L},
        {"12345-67", 136, 48.8, 63, Val, L},
        {"Сч. №", 121, 58.8, 0, Cap, L},
        {"40702810900000001234", 136, 58.8, 63, Val, L},
        {"АО Плательщик", 21, 53.8, 98, Val, L},
        {"Плательщик", 21, 74.3, 0, Cap, L},
        {"Банк Б", 21, 78.8, 98, Val, L},
        {"Банк плательщика", 21, 89.3, 0, Cap, L},
        {"БИК", 121, 78.8, 0, Cap, L},
        {"044525225", 136, 78.8, 63, Val, L},
        {"Сч. №", 121, 83.8, 0, Cap, L},
        {"30101810400000000225", 136, 83.8, 63, Val, L},
        {"ОТДЕЛЕНИЕ ТУЛА", 21, 93.8, 98, Val, L},
        {"Банк получателя", 21, 104.3, 0, Cap, L},
        {"БИК", 121, 93.8, 0, Cap, L},
        {"017003983", 136, 93.8, 63, Val, L},
        {"Сч. №", 121, 98.8, 0, Cap, L},
        {"40102810445370000059", 136, 98.8, 63, Val, L},
        {"ИНН", 21, 108.8, 0, Cap, L},
        {"7727406020", 28, 108.8, 41, Val, L},
        {"КПП", 71, 108.8, 0, Cap, L},
        {"770701001", 78, 108.8, 41, Val, L},
        {"Сч. №", 121, 108.8, 0, Cap, L},
        {"03100643000000018500", 136, 108.8, 63, Val, L},
        {"Казначейство России (ФНС России)", 21, 113.8, 98, Val, L},
        {"Получатель", 21, 134.3, 0, Cap, L},
        {"Вид оп.", 121, 123.8, 0, Cap, L},
        {"01", 135, 123.8, 20, Val, C},
        {"Срок плат.", 156, 123.8, 0, Cap, L},
        {"Наз. пл.", 121, 128.8, 0, Cap, L},
        {"Очер. плат.", 156, 128.8, 0, Cap, L},
        {"5", 175, 128.8, 25, Val, C},
        {"Код", 121, 133.8, 0, Cap, L},
        {"0", 135.5, 133.8, 39.5, Val, L},
        {"Рез. поле", 176, 133.8, 0, Cap, L},
        {"18201061201010000510", 20, 138.8, 45, Val, C},
        {"0", 65, 138.8, 30, Val, C},
        {"0", 95, 138.8, 10, Val, C},
        {"0", 105, 138.8, 25, Val, C},
        {"0", 130, 138.8, 35, Val, C},
        {"0", 165, 138.8, 25, Val, C},
        {"Единый налоговый платеж", 21, 143.8, 178, Val, L},
        {"Назначение платежа", 21, 164.3, 0, Cap, L},
        {"Подписи", 80, 169, 60, Cap, C},
        {"Отметки банка", 140, 169, 60, Cap, C},
        {"М.П.", 20, 186, 60, Cap, C},
    };
    const std::vector<PageText> all = textsOf(layout());
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = cp1251(c.text);
        const double x = mmToUnits(c.x), y = mmToUnits(c.y);
        // The text alone would not do, as captions and values repeat: "ИНН" stands at 48.8 for the
        // payer and at 108.8 for the payee. Text and place together pick out one entry.
        auto it = std::find_if(all.begin(), all.end(), [&](const PageText& t) {
            return t.text == text && std::abs(t.box.x - x) < 1e-9 && std::abs(t.y - y) < 1e-9;
        });
        // Stops here when nothing matches, since the checks below dereference the iterator.
        ASSERT_NE(it, all.end());
        const double own = measure_.width(text, c.font);
        const double width = c.width > 0 ? mmToUnits(c.width) : own;
        EXPECT_NEAR(it->box.width, width, 1e-9);
        // A centred text starts half the spare width inside its box: "0401060" in the Caption font
        // is 7 × 1.25 = 8.75 wide, so it begins (width - 8.75) / 2 past the left edge. Other texts
        // begin at the edge itself.
        EXPECT_NEAR(it->x, c.align == C ? x + (width - own) / 2 : x, 1e-9);
        EXPECT_EQ(it->font, c.font);
        EXPECT_EQ(it->align, c.align);
    }
    EXPECT_EQ(all.size(), std::size(cases)); // nothing printed beyond them
}

TEST_F(CurrentFormTest, SumInWordsAndInFigures) {
    // Sums are kept as text, with a point or a comma before the kopecks. Field 7 pads these to two
    // digits, so 1500.5 gives 1500-50 and 1500 gives 1500-00. Words already in the order are
    // printed as they are, even "Полторы тысячи"; an empty field, or one that only holds figures,
    // gets words made from the sum.
    const struct {
        const char* sum;
        const char* words;   // the order's field 6
        const char* printed; // field 6 as printed; empty: nothing
        const char* figures; // field 7
    } cases[] = {
        {"1500.5", "", "Одна тысяча пятьсот рублей 50 копеек", "1500-50"},
        {"76.01", "76.01", "Семьдесят шесть рублей 01 копейка", "76-01"}, // figures left by "?"
        {"1500", "Полторы тысячи рублей ровно", "Полторы тысячи рублей ровно", "1500-00"},
        {"0,5", "", "Ноль рублей 50 копеек", "0-50"},
        {"1000000000000", "", "", "1000000000000-00"}, // beyond what words are written for
        {"12a", "", "", "12a"},                            // no sum: printed as it is kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sum);
        // Both fields are set on each round because the same order serves all the cases.
        order.SUMMA = c.sum;
        order.SUMMAPROP = cp1251(c.words);
        const std::vector<PageText> all = textsOf(layout());
        // Looks by place alone and gives an empty string when nothing is printed there, which is
        // how a case with empty words passes.
        auto at = [&](double xMm, double yMm) {
            auto it = std::find_if(all.begin(), all.end(), [&](const PageText& t) {
                return std::abs(t.box.x - mmToUnits(xMm)) < 1e-9 && std::abs(t.y - mmToUnits(yMm)) < 1e-9;
            });
            return it == all.end() ? std::string() : it->text;
        };
        // These are the places the table above gives to the sum in words and to the sum in
        // figures.
        EXPECT_EQ(at(40, 36), cp1251(c.printed));
        EXPECT_EQ(at(136, 48.8), cp1251(c.figures));
    }
}

TEST_F(CurrentFormTest, LongCodeTakesTheCaptionFontAndStaysInItsCell) {
    order.KOD = "1234567890123456789012345"; // 25 characters: at 1.6 a character wider than 39.5 mm
    const PageText* code = find("1234567890123456789012345");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->font, Cap);
    EXPECT_TRUE(code->clipped);
    // The cell begins at 135.5 and is 39.5 wide, so it ends at 175. In the Caption font the code
    // takes 25 × 1.25 = 31.25 and fits.
    EXPECT_LE(code->x + measure_.width(code->text, code->font), mmToUnits(175));
    // Twenty characters take 20 × 1.6 = 32, which fits the cell, so the Value font is back.
    order.KOD = "12345678901234567890";
    code = find("12345678901234567890");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->font, Val);
}

TEST_F(CurrentFormTest, BlankSourcesPrintNothingButTheFormStays) {
    // Counted on the complete form, so each step below can be stated as a number of texts lost.
    const std::size_t full = textsOf(layout()).size();
    payee.clear(); // the order's payee no longer exists: name, ИНН, КПП, bank, БИК and two accounts
    EXPECT_EQ(textsOf(layout()).size(), full - 7);
    payer = PayerDetails();
    // The payer accounts for seven more: name, ИНН, КПП, bank, БИК and two accounts, on top of the
    // payee's seven.
    EXPECT_EQ(textsOf(layout()).size(), full - 14);
    order = DorvenkiRecord(); // no number, date, sum or budget values: the captions alone remain
    const std::vector<PageText> all = textsOf(layout());
    // Values print in the Value font, so "электронно" and the priority must vanish with the order.
    // The heading is named apart because it is bold, as the order's number would be.
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](const PageText& t) {
        return t.font == Cap || t.text == cp1251("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №");
    }));
}

TEST_F(CurrentFormTest, GridAndBudgetRowTakeTheFormsWidths) {
    // Starts with the left edge at 20 mm, and 200 is added after the loop; only the dividers in
    // between are read from the page.
    std::vector<double> budgetCells{20}, gridColumns;
    for (const PageItem& item : layout().items) {
        auto* l = std::get_if<PageLine>(&item);
        if (!l) continue;
        // Both ends of every line, level or upright, must lie between the form's edges, with a
        // hair's tolerance for rounding.
        for (double x : {l->x1, l->x2}) {
            EXPECT_GE(x, mmToUnits(20) - 1e-9);
            EXPECT_LE(x, mmToUnits(200) + 1e-9);
        }
        // Only upright lines divide columns. Their vertical span tells which part they belong to:
        // 138 to 143 is the budget row, 48 to 138 the main grid.
        if (l->x1 != l->x2) continue;
        if (std::abs(l->y1 - mmToUnits(138)) < 1e-9 && std::abs(l->y2 - mmToUnits(143)) < 1e-9) budgetCells.push_back(l->x1 / mmToUnits(1));
        if (std::abs(l->y1 - mmToUnits(48)) < 1e-9 && std::abs(l->y2 - mmToUnits(138)) < 1e-9) gridColumns.push_back(l->x1 / mmToUnits(1));
    }
    budgetCells.push_back(200);
    std::vector<double> widths;
    // Dividers at 65, 95, 105, 130, 165 and 190 give 45, 30, 10, 25, 35, 25 and 10. The
    // differences rely on the lines coming from left to right, and rounding allows an exact
    // comparison after the division.
    for (std::size_t i = 1; i < budgetCells.size(); ++i) widths.push_back(std::round(budgetCells[i] - budgetCells[i - 1]));
    EXPECT_EQ(widths, (std::vector<double>{45, 30, 10, 25, 35, 25, 10}));
    ASSERT_EQ(gridColumns.size(), 2u);
    // The two columns stand at 120 and 135 mm, one millimetre left of the captions at 121 and the
    // values at 136.
    EXPECT_NEAR(gridColumns[0] - 20, 100, 1e-9);
    EXPECT_NEAR(gridColumns[1] - gridColumns[0], 15, 1e-9);
}

TEST(PrintedForm, ChoiceKeptInTheSettingsFile) {
    test::TempDir dir;
    IniFile ini(dir.file("Dorvenka.ini"));
    // With no settings at all the choice falls back to the earlier form.
    EXPECT_EQ(printedForm(nullptr), PrintedForm::Earlier);
    EXPECT_EQ(printedForm(&ini), PrintedForm::Earlier); // no file yet: the earlier form
    ASSERT_TRUE(keepPrintedForm(ini, PrintedForm::Current));
    // A second IniFile on the same path shows that the choice reached the disk, and the different
    // letter case that names are matched regardless of it.
    EXPECT_EQ(IniFile(ini.path()).read("print", "FORM"), "0401060");
    EXPECT_EQ(printedForm(&ini), PrintedForm::Current);
    ASSERT_TRUE(keepPrintedForm(ini, PrintedForm::Earlier));
    EXPECT_EQ(printedForm(&ini), PrintedForm::Earlier);
    // A value that names no known form is read as the earlier one, not as an error.
    ASSERT_TRUE(ini.write("Print", "Form", "something else"));
    EXPECT_EQ(printedForm(&ini), PrintedForm::Earlier);
}
