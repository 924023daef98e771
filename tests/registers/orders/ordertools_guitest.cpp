// The order list's own popup items, driven as a user does over real data files: totals under the
// filter, copying an order, printing the list.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>

#include "base/dates.h"
#include "lists/listfilter.h"
#include "lists/ui/keyeddroplist.h"
#include "printing/ui/printdorv.h"
#include "registers/orders/orderrun.h"
#include "registers/payees/payeelist.h"

using namespace dorv;
using namespace dorv::test;

namespace {

StandardDate day(int y, int m, int d) { return dateFromYmd({y, m, d}); }

// The popup opened over the list and one of its items chosen.
void choose(BrowseDorvenkiWindow* w, const char* item) {
    QMenu* menu = w->popup()->menu();
    // A real right click opens the popup, so the items have the enabled state that fits the list
    // at this moment.
    QTest::mouseClick(w->table()->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    OrderRun::settle();
    QAction* a = menu->findChild<QAction*>(QString::fromLatin1(item));
    // QVERIFY returns only from this helper: a missing or disabled item is recorded as a failure,
    // but the calling test runs on.
    QVERIFY(a && a->isEnabled());
    a->trigger();
    // Triggering the action from code doesn't close the menu as a click on it would, so it is
    // closed here.
    menu->close();
    OrderRun::settle();
}

// The texts of the popup's items, "-" for a separator.
QStringList items(BrowseDorvenkiWindow* w) {
    QStringList out;
    // The texts keep their "&" marks, so a comparison also covers the access keys.
    for (QAction* a : w->popup()->menu()->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

// Each test has its own OrderRun with empty files, so orders number from 1 as they are added.
// Items are mostly reached through choose(); what they do is then read from the scripted boxes,
// the open form, the order file or the printed pages.
class OrderToolsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp"));
        useProgramFonts();
    }

    void theOwnItemsFollowTheEditItems() {
        OrderRun run;
        auto* w = run.openList();
        // Only the first six entries are compared, so items added further down leave this test
        // alone.
        QCOMPARE(items(w).mid(0, 6),
                 (QStringList{u("&Добавить"), u("&Изменить"), u("&Удалить"), u("-"), u("&Копировать"), u("&Итоги")}));
    }

    // The frame's "Итоги" button acts as the popup item; a list without totals leaves it disabled.
    void theTotalsButtonOfTheFrame() {
        OrderRun run;
        run.addOrder(day(2024, 3, 1), 0, "250");
        auto* w = run.openList();
        // Makes the window report its button states to the frame's bar, which the test reads from
        // run.bar.
        w->updateButtons();
        QVERIFY(run.bar.states[CmdTotals].enabled);
        QCOMPARE(run.bar.states[CmdTotals].tooltip, u("Итоги списка"));
        w->navigationCommand(CmdTotals);
        OrderRun::settle();
        QCOMPARE(run.titles(), std::vector<std::string>{"Итоги"});
        auto* payees = openListWindow(run.services, payeeListDescription(), {});
        OrderRun::settle();
        // The payee list reports to the same bar, so the enabled state left by the order list has
        // to be overwritten.
        payees->updateButtons();
        QVERIFY(!run.bar.states[CmdTotals].enabled);
    }

    // The orders the list shows, counted and added up; sums that are no amount counted apart and named.
    void totalsOfWhatTheFilterShows() {
        OrderRun run;
        run.addOrder(day(2024, 3, 1), 0, "1000");
        run.addOrder(day(2024, 3, 2), 0, "500,50");
        // A word in place of figures: this is order 3, which counts as an order but adds nothing
        // to the sum.
        run.addOrder(day(2024, 3, 2), 0, "сто");
        run.addOrder(day(2024, 4, 1), 0, "99");
        auto* w = run.openList();
        auto totals = [&] {
            // Emptied on each call, so that exactly one box must come from this choice; none or
            // several give "no box" and fail the comparison.
            run.answerer.asked.clear();
            choose(w, "totals");
            if (run.answerer.asked.size() != 1) return std::string("no box");
            return toUtf8(run.answerer.asked[0].title) + "|" + toUtf8(run.answerer.asked[0].text);
        };
        // All four orders count, while the sum is 1000 + 500,50 + 99 = 1 599,50 without order 3.
        QCOMPARE(totals(), std::string("Итоги|Платежных поручений: 4\nНа сумму: 1 599,50\n"
                                       "Одна тысяча пятьсот девяносто девять рублей 50 копеек\n\n"
                                       "Не читаются как сумма: 1 (№ 3); они в сумму не вошли."));
        // Both bounds are on the same column and both include their own day: order 1 of 1 March
        // and order 4 of 1 April drop out, leaving 2 and 3.
        QVERIFY(w->applyFilter({{"pl data", FilterOperator::AtLeast, "02.03.2024"},
                                {"pl data", FilterOperator::AtMost, "31.03.2024"}}));
        QCOMPARE(totals(), std::string("Итоги|Платежных поручений: 2\nНа сумму: 500,50\n"
                                       "Пятьсот рублей 50 копеек\n\n"
                                       "Не читаются как сумма: 1 (№ 3); они в сумму не вошли."));
        // Compared as amounts, 500,50 and 99 are too small and "сто" isn't let through either.
        // Only order 1 is left, so the part about unreadable sums is missing from the text.
        QVERIFY(w->applyFilter({{cp1251("Сумма"), FilterOperator::AtLeast, "1000"}}));
        QCOMPARE(totals(), std::string("Итоги|Платежных поручений: 1\nНа сумму: 1 000,00\n"
                                       "Одна тысяча рублей 00 копеек"));
        // More than twenty: the first twenty named.
        QVERIFY(w->applyFilter({}));
        // Orders 5 to 25, all with an empty sum, which counts as unreadable. With order 3 that
        // makes 22; the twenty named are 3 and 5 to 23, and "и другие" stands for 24 and 25. The
        // list isn't told to reread, yet the totals must include them.
        for (int i = 0; i < 21; ++i) run.addOrder(day(2024, 5, 1), 0, "");
        QCOMPARE(totals(), std::string("Итоги|Платежных поручений: 25\nНа сумму: 1 599,50\n"
                                       "Одна тысяча пятьсот девяносто девять рублей 50 копеек\n\n"
                                       "Не читаются как сумма: 22 (№ 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, "
                                       "18, 19, 20, 21, 22, 23 и другие); они в сумму не вошли."));
    }

    // F9 or "&Копировать": the form opens as a new order with its own number and today's date, all
    // else as the highlighted order has it; OK adds it, Cancel gives the number back.
    void copyingAnOrder() {
        OrderRun run;
        run.addPayee("Иванов");
        // The second payee, so a form that simply showed the first one would fail the check of the
        // name.
        const int petrov = run.addPayee("Петров");
        // The base class's version is named outright because OrderRun has an addOrder of its own
        // that hides it and sets only date, payee and sum.
        run.ProgramRun::addOrder([&](DorvenkiRecord& o) {
            o.PL_DATA = day(2024, 3, 1);
            o.POLUCHATEL_ID = petrov;
            o.VID_PLATEZA = cp1251("Почтой");
            o.SUMMA = "1500,50";
            o.SUMMAPROP = cp1251("Одна тысяча пятьсот рублей 50 копеек");
            o.NAZN_PL = cp1251("Аренда за май");
            o.OHER_PL = "5";
            o.KOD = "0";
        });
        auto* w = run.openList();
        // A copy of the record as stored, taken before F9, to compare with later.
        const DorvenkiRecord original = run.orders()[0];

        QTest::keyClick(w->table(), Qt::Key_F9);
        OrderRun::settle();
        QVERIFY(run.form());
        QCOMPARE(run.field<QLineEdit>("number")->text().trimmed(), u("2"));
        QCOMPARE(run.field<QLineEdit>("sum")->text(), u("1500,50"));
        QCOMPARE(run.field<KeyedDropList>("payee")->entry()->text().trimmed(), u("Петров"));
        run.press("ok");
        QVERIFY(!run.form());
        QCOMPARE(run.orders().size(), std::size_t(2));
        // orders() reads by the DOR_ONID key, and the check of PL_ID confirms that the second
        // record is the new one.
        DorvenkiRecord copy = run.orders()[1];
        QCOMPARE(copy.PL_ID, 2u);
        QCOMPARE(copy.PL_DATA, today());
        // Number and date are the two fields meant to differ. Once they are set back, a single
        // comparison covers the rest of the record, including fields the form doesn't show.
        copy.PL_ID = original.PL_ID;
        copy.PL_DATA = original.PL_DATA;
        QVERIFY(copy == original);
        QCOMPARE(highlightedNumber(w), 2);

        // The highlight is now on order 2, so this copies the copy, and the form takes the next
        // number, 3.
        choose(w, "copy");
        QVERIFY(run.form());
        QCOMPARE(run.field<QLineEdit>("number")->text().trimmed(), u("3"));
        run.press("cancel");
        QVERIFY(!run.form());
        QVERIFY(run.titles().empty()); // nothing typed: nothing to ask
        QCOMPARE(run.orders().size(), std::size_t(2));
        // An ordinary new order must get 3 again; a number kept by the cancelled copy would show
        // here as 4.
        w->edit(InsertRequest);
        OrderRun::settle();
        QCOMPARE(run.field<QLineEdit>("number")->text().trimmed(), u("3")); // given back
        run.press("cancel");
    }

    void nothingToCopyInAnEmptyList() {
        OrderRun run;
        auto* w = run.openList();
        // The popup has to be opened for its items to be set for the empty list.
        QTest::mouseClick(w->table()->viewport(), Qt::RightButton, {}, QPoint(20, 10));
        OrderRun::settle();
        QAction* copy = w->popup()->menu()->findChild<QAction*>(QStringLiteral("copy"));
        QVERIFY(copy && !copy->isEnabled());
        w->popup()->menu()->close();
        // The key doesn't go through the menu, so the disabled item alone wouldn't stop it; it is
        // tried separately.
        QTest::keyClick(w->table(), Qt::Key_F9);
        OrderRun::settle();
        QVERIFY(!run.form());
    }

    // "Печать &списка": every order the filter leaves, in the tab's order, a page each, through one
    // preview; printed to a PDF and read back page by page.
    void printingTheListGivesAPageAnOrderInItsOrder() {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // The pages can only be read back with this program, so without it the test is skipped
        // rather than failed.
        if (pdftotext.isEmpty()) QSKIP("needs pdftotext (poppler-utils)");
        OrderRun run;
        const struct {
            StandardDate date;
            const char* sum;
            const char* purpose;
        } orders[] = {
            {day(2024, 3, 3), "300", "Третий день"},
            {day(2024, 3, 1), "100", "Первый день"},
            {day(2024, 3, 5), "5", "Мелочь"},
            {day(2024, 3, 2), "200", "Второй день"},
        };
        for (const auto& o : orders)
            run.ProgramRun::addOrder([&](DorvenkiRecord& r) {
                r.PL_DATA = o.date;
                r.SUMMA = o.sum;
                r.NAZN_PL = cp1251(o.purpose);
            });
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(QString::fromStdString(run.dir.file("list.pdf")));
        // The print run takes its printer from the services, so the pages go to the PDF file.
        run.services.printer = &pdf;
        int previews = 0, pages = 0;
        // Opened directly because openList passes on only the single-order print procedure. This
        // second one also receives the key of the current tab and the filter in force.
        auto* w = openBrowseDorvenki(run.services, {}, [&](Services& s, Task& t, KeyId key, FieldFilter<DorvenkiRecord> f) {
            PrintDorvOptions options;
            options.preview = [&](const PreviewPages& shown) {
                ++previews;
                pages = shown.count;
                // Answers as a user accepting the whole range: three pages give "1-3".
                return PreviewOutcome{true, QStringLiteral("1-%1").arg(shown.count)};
            };
            PrintDorvList(s, t, key, std::move(f), options);
        });
        OrderRun::settle();
        QVERIFY(w->applyFilter({{cp1251("Сумма"), FilterOperator::AtLeast, "100"}}));
        w->findChild<QTabWidget*>(QStringLiteral("sheet"))->setCurrentIndex(1); // "по Дате"
        OrderRun::settle();
        choose(w, "printList");
        // Counts calls, not pages: three orders must not bring up three previews.
        QCOMPARE(previews, 1);
        QCOMPARE(pages, 3);
        QVERIFY(w->isEnabled());
        auto pageText = [&](int page) {
            QProcess p;
            // The same number as first and last page picks out one page, and "-" sends its text to
            // standard output, where it is read.
            p.start(pdftotext, {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                pdf.outputFileName(), QStringLiteral("-")});
            p.waitForFinished(30000);
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        const char* expected[] = {"Первый день", "Второй день", "Третий день"};
        for (int page = 1; page <= 3; ++page) {
            const QString text = pageText(page);
            QVERIFY2(text.contains(u(expected[page - 1])), qPrintable(text));
            // The other purposes must be absent, which proves that each order has a page to itself
            // and not merely that the text is somewhere in the file.
            for (int other = 1; other <= 3; ++other)
                if (other != page) QVERIFY(!text.contains(u(expected[other - 1])));
        }
        // There is no fourth page, so pdftotext writes no text: the dropped order left nothing
        // behind, not even a blank page at the end.
        QVERIFY(pageText(4).isEmpty());
    }
};

QTEST_MAIN(OrderToolsTest)
#include "ordertools_guitest.moc"
