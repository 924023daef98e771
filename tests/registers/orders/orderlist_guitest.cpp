// The payment order list driven as a user does, over real data files.
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>

#include "base/dates.h"
#include "lists/ui/keyeddroplist.h"
#include "printing/ui/printdorv.h"
#include "registers/orders/orderrun.h"
#include "widgets/dialogunits.h"
#include "widgets/helpviewer.h"

using namespace dorv;
using namespace dorv::test;

namespace {

// Dates go in as year, month, day, so day(2024, 3, 5) is 5 March.
StandardDate day(int y, int m, int d) { return dateFromYmd({y, m, d}); }

QTabWidget* sheet(QWidget* w) { return w->findChild<QTabWidget*>(QStringLiteral("sheet")); }

QString cell(BrowseDorvenkiWindow* w, int row, int column) {
    // Reads the model's display text, so the checks see the formatted cell and not the record. An
    // invalid index gives an empty string.
    return w->table()->model()->index(row, column).data().toString();
}

} // namespace

// Each test builds its own OrderRun, so it starts with empty data files and its first order gets
// number 1. The expected numbers below rely on that: adding an order in the middle of a test
// shifts the numbers after it.
class OrderListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp"));
        useProgramFonts();
    }

    void columnsShowTheOrderFieldsAndThePayeeNumber() {
        OrderRun run;
        int payee = run.addPayee("Иванов");
        // The payee is added first because the order stores its number; the sum is stored as typed
        // text, comma included.
        run.addOrder(day(2024, 3, 5), payee, "1500,50");
        auto* w = run.openList();
        QCOMPARE(w->subWindow()->windowTitle(), u("Платежные поручения"));
        const char* headers[] = {"№ П.П.", "pl data", "Вид платежа", "Получатель", "Сумма", "Сумма прописью",
                                 "ВИД оплаты", "Назначение платежа", "Наз. пл.", "Код", "Срок платежа:",
                                 "Очер. плат.", "Рез. поле"};
        const int widths[] = {40, 72, 80, 40, 68, 80, 40, 80, 80, 40, 80, 80, 80};
        auto* header = w->table()->horizontalHeader();
        // headers and widths run in parallel with the model's columns. A new column needs an entry
        // at the same place in both, and a new count here and in the loop.
        QCOMPARE(w->table()->model()->columnCount(), 13);
        // The widths are in dialog units and turn into pixels through the window's own font, so no
        // pixel value is fixed here.
        DialogUnits du(w->font());
        for (int c = 0; c < 13; ++c) {
            QCOMPARE(w->table()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed(), u(headers[c]));
            QCOMPARE(header->sectionSize(c), du.x(widths[c]));
        }
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);
        QCOMPARE(cell(w, 0, 0).trimmed(), u("1"));
        QCOMPARE(cell(w, 0, 1).trimmed(), u("5 марта 2024"));
        QCOMPARE(cell(w, 0, 2).trimmed(), u("электронно"));
        QCOMPARE(cell(w, 0, 3).trimmed(), QString::number(payee)); // a number, never the name
        QCOMPARE(cell(w, 0, 4).trimmed(), u("1500,50"));
        QVERIFY(!button(w, "select")->isVisible() && !button(w, "select")->isEnabled());
        QVERIFY(!button(w, "panel")->isVisible());
        QCOMPARE(helpTopicFor(w->table()), QStringLiteral("BrowseDorvenki"));
    }

    // Only "по Номеру" shows "Печать"; it hands the print run the highlighted order, or 0 from an
    // empty list, with the list taking no input; afterwards the page and highlight are as before.
    void printingOnTheNumberTabOnly() {
        OrderRun run;
        // The print procedure only records what it was given, so the test can tell both which
        // order was handed over and whether the list was shut off during the call.
        std::vector<std::pair<int, bool>> printed; // number in the buffer, list enabled meanwhile
        // Declared before the lambda, which captures it by reference: w is set once openList
        // returns, and is read only when the button is clicked.
        BrowseDorvenkiWindow* w = nullptr;
        auto print = [&](Services&, Task& task) { printed.push_back({static_cast<int>(task.DOR.PL_ID), w->isEnabled()}); };
        w = run.openList(print);
        auto* printButton = button(w, "print");
        QVERIFY(printButton->isVisible());
        QVERIFY(!printButton->icon().isNull());
        for (int tab : {1, 2}) {
            sheet(w)->setCurrentIndex(tab);
            QVERIFY(!printButton->isVisible());
        }
        sheet(w)->setCurrentIndex(0);
        QVERIFY(printButton->isVisible());
        printButton->click();
        // No order exists yet, so the buffer holds number 0. The enabled state is taken inside the
        // call; the next check sees it restored.
        QCOMPARE(printed, (std::vector<std::pair<int, bool>>{{0, false}}));
        QVERIFY(w->isEnabled());

        for (int i = 0; i < 40; ++i) run.addOrder(day(2024, 1, 10), 0);
        // The orders were written straight to the file, past the window, so the list has to read
        // its page again to show them.
        w->list().reread();
        // From order 1, 25 steps down reach order 26. That is far enough to test a highlight away
        // from the top of the list.
        for (int i = 0; i < 25; ++i) QTest::keyClick(w->table(), Qt::Key_Down);
        // The highlight's row and the first number on the page are both kept: the same order could
        // be highlighted again on a page scrolled differently.
        const int row = w->list().pager().highlight(), first = static_cast<int>(w->list().pager().rows().front().record.PL_ID);
        // Cleared so that the check of CmdChange below can only see a state set by the click that
        // follows, not one left from opening the list.
        run.bar.states.clear();
        printButton->click();
        QCOMPARE(printed.back(), (std::pair<int, bool>{26, false}));
        QCOMPARE(highlightedNumber(w), 26);
        QCOMPARE(w->list().pager().highlight(), row);
        QCOMPARE(static_cast<int>(w->list().pager().rows().front().record.PL_ID), first);
        QVERIFY(run.bar.states[CmdChange].enabled);
        QVERIFY(w->table()->hasFocus());
    }

    // The real print run: from an empty list number 0 finds no order; the highlighted order gives
    // its page to the preview.
    void printingThroughThePrintRun() {
        OrderRun run;
        int previews = 0;
        auto* w = run.openList([&](Services& s, Task& t) {
            PrintDorvOptions o;
            o.preview = [&](const PreviewPages& p) {
                // Adds up pages, not calls: the expected 1 below means one preview of a single
                // page.
                previews += p.count;
                return PreviewOutcome{};
            };
            PrintDorv(s, t, o);
        });
        button(w, "print")->click();
        OrderRun::settle();
        // The later check for no titles needs this one to have been taken off here, so that it
        // speaks for the second print alone.
        QCOMPARE(run.titles(), std::vector<std::string>{"Нет записей"});
        QCOMPARE(previews, 0);
        QVERIFY(w->isEnabled());
        run.addOrder(day(2024, 1, 10), run.addPayee("Андреев"));
        w->list().reread();
        button(w, "print")->click();
        OrderRun::settle();
        QVERIFY(run.titles().empty());
        QCOMPARE(previews, 1);
        QCOMPARE(highlightedNumber(w), 1);
    }

    void dateLocatorInEveryEntryForm() {
        OrderRun run;
        int payee = run.addPayee("Иванов");
        for (int i = 0; i < 3; ++i) run.addOrder(day(2024, 3, 7), payee); // 1..3
        for (int i = 0; i < 3; ++i) run.addOrder(day(2024, 3, 4), payee); // 4..6
        // By date the numbers run 4, 5, 6, 1, 2, 3, 7, 8, 9. As this differs from the number
        // order, a locator searching by number would be caught.
        for (int i = 0; i < 3; ++i) run.addOrder(day(2024, 3, 9), payee); // 7..9
        auto* w = run.openList();
        sheet(w)->setCurrentIndex(1);
        auto* locator = w->findChild<QLineEdit*>(QStringLiteral("dateLocator"));
        QVERIFY(locator->isVisible());
        QVERIFY(locator->alignment() & Qt::AlignRight);
        QVERIFY(!w->findChild<QLineEdit*>(QStringLiteral("numberLocator"))->isVisible());
        struct Case {
            const char* typed;
            int expected; // the first order of that date or later
            const char* shown; // the entry afterwards, in the date's picture
        };
        // No order has 8 March, so the highlight goes on to 9 March and its first order, 7.
        // Likewise 1 March comes before every order and gives 4, the first by date. 10 March lies
        // after them all, and its 0 means that only the text is checked.
        for (Case c : {Case{"7 марта 2024", 1, "7 марта 2024"}, Case{"8 мар 2024", 7, "8 марта 2024"},
                       Case{"март 5 2024", 1, "5 марта 2024"}, Case{"04.03.2024", 4, "4 марта 2024"},
                       Case{"1.3.24", 4, "1 марта 2024"}, Case{"10.03.2024", 0, "10 марта 2024"}}) {
            locator->setFocus();
            locator->clear();
            typeText(locator, u(c.typed));
            // Tab completes the entry: only then is the text rewritten in the date's picture and
            // the list moved.
            QTest::keyClick(locator, Qt::Key_Tab);
            QCOMPARE(locator->text(), u(c.shown));
            if (c.expected) {
                QCOMPARE(highlightedNumber(w), c.expected);
                QVERIFY(w->table()->hasFocus());
            }
        }
        // Typed while the list has the focus, a date goes through texts no date reads ("04.0", "4.3.202"):
        // each is kept and shown, the list waiting, until the date is whole.
        for (Case c : {Case{"04.03.2024", 4, "04.03.2024"}, Case{"9.3.2024", 7, "9.3.2024"}}) {
            // The locator and the list's own search text are both emptied, or the second case
            // would carry on from the first one's characters. End then moves the highlight to
            // order 9, so reaching 4 or 7 has to come from the typing.
            locator->clear();
            w->list().locateText("");
            w->table()->setFocus();
            QTest::keyClick(w->table(), Qt::Key_End);
            for (QChar ch : u(c.typed)) QTest::keyClicks(w->table(), QString(ch));
            // Unlike after Tab, the text stays as typed here: "9.3.2024" isn't turned into the
            // long form.
            QCOMPARE(locator->text(), u(c.shown));
            QCOMPARE(highlightedNumber(w), c.expected);
        }
        // Tab 3 has no locator: Backspace and Space only go to the first record, by payee number.
        sheet(w)->setCurrentIndex(2);
        QVERIFY(!locator->isVisible());
        // End takes the highlight off the first record, so that Space has something to do.
        QTest::keyClick(w->table(), Qt::Key_End);
        QTest::keyClick(w->table(), Qt::Key_Space);
        QCOMPARE(w->list().pager().highlight(), 0);
        QCOMPARE(w->list().pager().rows().front().position, w->list().pager().current()->position);
    }

    // In each sort order the new order comes back highlighted: on the highlight's row where orders
    // follow it, ending the page where it is the last.
    void anAddedOrderIsHighlightedInEachOrder() {
        OrderRun run;
        int a = run.addPayee("Андреев"), b = run.addPayee("Борисов");
        // Odd i gives 2023 and Андреев, even i gives 2099 and Борисов, 15 orders each. A date
        // between the two therefore falls in the middle of the date order, with orders on both
        // sides.
        for (int i = 0; i < 30; ++i) run.addOrder(i % 2 ? day(2023, 5, 1) : day(2099, 1, 1), i % 2 ? a : b);
        auto* w = run.openList();
        for (int tab : {0, 1, 2}) {
            sheet(w)->setCurrentIndex(tab);
            QTest::keyClick(w->table(), Qt::Key_Home);
            // Home and four steps down put the highlight on row 4, counted from 0, which is the
            // row expected again after the insertion.
            for (int i = 0; i < 4; ++i) QTest::keyClick(w->table(), Qt::Key_Down);
            QTest::keyClick(w->table(), Qt::Key_Insert);
            QVERIFY(run.form());
            // Read while the form is open, since pressing ok closes it.
            const int number = run.field<QLineEdit>("number")->text().trimmed().toInt();
            run.field<QLineEdit>("sum")->setText(u("100"));
            run.press("ok");
            QVERIFY(!run.form());
            QCOMPARE(highlightedNumber(w), number);
            // Two conditions are needed: the order is the last row of the page, and the view has
            // nothing after it. The bottom row alone could still have orders on the next page.
            const bool last = w->list().pager().current()->position == w->list().pager().rows().back().position &&
                              w->list().pager().view()->after(*w->list().pager().current(), 1).empty();
            QCOMPARE(w->list().pager().highlight(), last ? w->table()->visibleRows() - 1 : 4);
        }
    }

    // An order without a payee is left out of the payee order, even when it was highlighted.
    void anOrderWithoutAPayeeIsNotInThePayeeOrder() {
        OrderRun run;
        int a = run.addPayee("Андреев");
        // Payee 0 means none. This is order 1, which the list highlights on opening, so changing
        // to the payee tab takes the highlighted order away and the highlight must settle on order
        // 2.
        run.addOrder(day(2024, 1, 1), 0);
        run.addOrder(day(2024, 1, 2), a);
        run.addOrder(day(2024, 1, 3), a);
        auto* w = run.openList();
        QCOMPARE(highlightedNumber(w), 1);
        sheet(w)->setCurrentIndex(2);
        std::vector<int> shown;
        for (const auto& r : w->list().pager().rows()) shown.push_back(static_cast<int>(r.record.PL_ID));
        QCOMPARE(shown, (std::vector<int>{2, 3}));
        QCOMPARE(highlightedNumber(w), 2);
    }

    void controlsFollowTheWindowAndItsPlaceIsKept() {
        OrderRun run;
        auto* w = run.openList();
        DialogUnits du(w->font());
        QCOMPARE(w->size(), du.size(391, 267));
        QWidget* print = button(w, "print");
        QWidget* locator = w->findChild<QLineEdit*>(QStringLiteral("numberLocator"));
        QCOMPARE(print->geometry(), du.rect(11, 231, 49, 14));
        QCOMPARE(w->table()->geometry(), du.rect(9, 35, 373, 194));
        // Places before the resizing; every later comparison is a shift from these, so they must
        // be taken first.
        const QRect print0 = print->geometry(), locator0 = locator->geometry(), list0 = w->table()->geometry(),
                    close0 = button(w, "close")->geometry();
        const QSize before = w->size();
        const QPoint place(du.x(12), du.y(8));
        w->subWindow()->move(place);
        w->subWindow()->resize(w->subWindow()->size() + QSize(du.x(40), du.y(24)));
        // The growth is measured on the inner window, whose controls are compared, rather than
        // taken from the amount asked of the frame.
        const int dw = w->width() - before.width(), dh = w->height() - before.height();
        QVERIFY(dw > 0 && dh > 0);
        // Each control keeps to its own edges: print moves with the bottom, the locator with the
        // right side, close with both, while the list keeps its top left corner and takes up the
        // whole growth.
        QCOMPARE(print->geometry(), print0.translated(0, dh));
        QCOMPARE(locator->geometry(), locator0.translated(dw, 0));
        QCOMPARE(w->table()->geometry(), list0.adjusted(0, 0, dw, dh));
        QCOMPARE(button(w, "close")->geometry(), close0.translated(dw, dh));
        const QSize grown = w->subWindow()->size();
        button(w, "close")->click();
        // Lets the closing finish before the ini file is read for the place it stored.
        OrderRun::settle();
        QVERIFY(!run.ini->read("BrowseDorvenki", "XPos").empty());
        // Opened within the same run, so it reads the ini file the first window wrote; position
        // and outer size must both come back.
        auto* again = run.openList();
        QCOMPARE(again->subWindow()->pos(), place);
        QCOMPARE(again->subWindow()->size(), grown);
    }
};

// Makes the main function with its QApplication. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(OrderListTest)
#include "orderlist_guitest.moc"
