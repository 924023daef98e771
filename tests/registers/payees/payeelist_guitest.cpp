// The payee list and the payee form driven as a user does, over real data files.
#include <sqlite3.h>

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <map>
#include <memory>

#include "base/cp1251.h"
#include "base/inifile.h"
#include "base/localetexts.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/task.h"
#include "lists/ui/formwindow.h"
#include "registers/payees/payeerun.h"
#include "registers/payees/ui/browsedatafile.h"
#include "registers/payees/ui/updatedatafile.h"
#include "support/guisupport.h"
#include "widgets/dialogunits.h"
#include "widgets/helpviewer.h"
#include "widgets/navigation.h"
#include "widgets/services.h"

using namespace dorv;

namespace {

// The literals here are UTF-8, so Cyrillic texts are decoded explicitly before they are compared
// with what a widget shows; ASCII object names go through QStringLiteral or fromLatin1 instead.
QString u(const char* s) { return QString::fromUtf8(s); }

// Adds to the shared fixture two helpers that write to the data files directly, not through a
// window. An open list learns of such a change only when it reads again or runs into it.
struct Run : test::PayeeRun {
    // The order's POLUCHATEL_ID is what ties it to the payee; deletingAPayeeWithOrdersIsRefused
    // relies on that link to have the deletion turned down.
    void addOrderFor(int payee) {
        addOrder([payee](DorvenkiRecord& o) { o.POLUCHATEL_ID = payee; });
    }
    // Another window changes the first payee meanwhile.
    bool otherWindowChangesTheFirstPayee(const char* inn, const char* bik = nullptr) {
        // A task of its own has its own DTF record, so the values set below do not touch the
        // record the open form is editing.
        Task other("Other");
        files->OpenForUse(other, FileId::DataFile);
        // Takes the first row in number order. At least one payee must exist, since front() on an
        // empty result is undefined.
        auto row = files->payeeView(other, KeyId::DTF_KEYCUST_ID)->first(1).front();
        // The row is read into other.DTF before INN is overwritten, so the fields not named here
        // go back with their stored values. A null bik leaves the stored БИК alone.
        files->ReadForChange(other, FileId::DataFile, row.position);
        other.DTF.INN = inn;
        if (bik) other.DTF.BIK = bik;
        // The result is kept rather than returned at once, so that the file is closed on failure
        // too. Callers check it, as a failed save would leave no conflict to test.
        bool saved = files->SaveChanges(other, FileId::DataFile, false) == ResultOk;
        files->CloseAfterUse(other, FileId::DataFile);
        return saved;
    }
};

// Gives 0 when nothing is highlighted, a number no payee in these tests has, so a comparison fails
// plainly instead of reading through a null pointer.
int highlightedId(BrowseDataFileWindow* w) {
    auto* r = w->list().highlighted();
    return r ? r->POLUCH_ID : 0;
}

// Finds the button by object name. A name that does not exist gives null, and the callers use the
// result unchecked.
QPushButton* button(BrowseDataFileWindow* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// The whole data file as bytes. Comparing two such copies shows a write that reading the payees
// back could miss, such as a record saved again with the same values.
std::string fileBytes(const test::TempDir& dir) { return dir.readFile("DATAFILE.DAT"); }

// How often the rows of a list's table are painted, whatever window it belongs to.
struct RowPaints : QObject {
    int count = 0;
    // A filter on the application sees the events of every widget, including those created later.
    // That lets the counter stand before the list window exists; QObject's destructor takes the
    // filter off again.
    RowPaints() { qApp->installEventFilter(this); }
    // A scroll area paints its contents on its viewport, so the paint event arrives there and the
    // table is the viewport's parent. The cast gives null for objects without such a parent, and
    // table is tested before it is used. Returning false lets the event go on to its widget, so
    // counting does not alter the painting.
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* table = qobject_cast<QAbstractScrollArea*>(o->parent());
        if (e->type() == QEvent::Paint && table && o == table->viewport() && table->inherits("dorv::PageTableView")) ++count;
        return false;
    }
};

} // namespace

// Each test builds its own Run, so no payees, windows or settings pass from one to the next
// through it. The tests act through keys, clicks and commands, then compare what the widgets show,
// which record the pager highlights and what the data file holds. Answers to message boxes are
// scripted before the action that raises them, because the box is answered while that action is
// still running.
class PayeeListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once, before the first test.
    void initTestCase() {
        // Qt looks up the runtime directory in this variable; a fixed value keeps the run
        // independent of the caller's environment.
        qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp"));
        // Set before any window exists, since dialog units are computed from a window's font and
        // the geometry checks depend on them.
        test::useProgramFonts();
    }

    // With no record to act on, changing and deleting must be shut off on each path separately:
    // the buttons, the toolbar states, the keys and the forwarded commands.
    void emptyFileOnlyInsertWorks() {
        Run run;
        auto* w = run.openList();
        QCOMPARE(w->subWindow()->windowTitle(), u("Получатели платежей"));
        QVERIFY(w->list().pager().empty());
        QVERIFY(!button(w, "change")->isEnabled());
        QVERIFY(!button(w, "delete")->isEnabled());
        QVERIFY(button(w, "insert")->isEnabled());
        QVERIFY(!button(w, "select")->isVisible() && !button(w, "select")->isEnabled());
        QVERIFY(!button(w, "panel")->isVisible());
        QVERIFY(!w->table()->pageBar()->isVisible());
        QVERIFY(run.bar.states[CmdInsert].enabled);
        QVERIFY(!run.bar.states[CmdChange].enabled);
        QVERIFY(!run.bar.states[CmdDelete].enabled);
        QVERIFY(!run.bar.states[CmdDitto].enabled);
        QCOMPARE(run.bar.states[CmdPageDown].tooltip, u("Перейти к следующей странице"));
        // These keys and the command do not pass through the disabled buttons, so the list itself
        // has to ignore them when it has no row.
        QTest::keyClick(w->table(), Qt::Key_Delete);
        QTest::keyClick(w->table(), Qt::Key_Return, Qt::ControlModifier);
        w->navigationCommand(CmdChange);
        QVERIFY(!run.form());
        QTest::keyClick(w->table(), Qt::Key_Insert);
        QVERIFY(run.form());
        // The number is right-aligned in six places: five spaces and the digit.
        QCOMPARE(run.field("number")->text(), u("     1"));
        QVERIFY(!w->isEnabled());
        run.press("cancel");
        QVERIFY(!run.form());
        QVERIFY(w->isEnabled());
        // The form had already been given number 1, yet cancelling leaves no record behind.
        QVERIFY(run.payees().empty());
    }

    // The user waits for the first paint of the window; painting its rows twice doubles the wait.
    void openingPaintsTheRowsOnce() {
        Run run;
        // Forty payees are more than a page holds, which the visible scroll bar confirms below.
        // The counter is created after them and before the window, so the very first paint is
        // counted.
        for (int i = 0; i < 40; ++i) run.addPayee("Получатель");
        RowPaints paints;
        auto* w = run.openList();
        // The count is read only after the pending events have run, so that a repeated paint
        // arriving late would be counted too.
        Run::settle();
        QVERIFY(w->table()->pageBar()->isVisible());
        QCOMPARE(paints.count, 1);
    }

    // Walks the page through its border cases: one record, one short of full, exactly full, and
    // full but shown in a taller window. The bar has to appear at exactly full, although every
    // record is then already visible.
    void scrollBarOnlyWhileThePageIsFull() {
        Run run;
        run.addPayee("Первый");
        auto* w = run.openList();
        int rows = w->table()->visibleRows();
        QVERIFY(rows > 5);
        QVERIFY(!w->table()->pageBar()->isVisible());
        // Adds rows - 2 payees to the one already there, which leaves the page one short. With 20
        // rows, i runs from 1 to 18 and the file holds 19.
        for (int i = 1; i < rows - 1; ++i) run.addPayee("П");
        // The payees were added past the window, so it has to read its page again before the check
        // means anything.
        w->list().reread();
        QVERIFY(!w->table()->pageBar()->isVisible());
        // The last one that fills the page comes through the form.
        QTest::keyClick(w->table(), Qt::Key_Insert);
        run.press("ok");
        // The new payee is the last by number: the page ends with it, the others above it.
        QCOMPARE(highlightedId(w), rows);
        // The pager counts rows from 0, so the last row of a full page is rows - 1.
        QCOMPARE(w->list().pager().highlight(), rows - 1);
        QVERIFY(w->table()->pageBar()->isVisible());
        QCOMPARE(w->table()->pageBar()->value(), 100);
        QTest::keyClick(w->table(), Qt::Key_Home);
        QCOMPARE(static_cast<int>(w->list().pager().rows().size()), rows);
        QVERIFY(w->table()->pageBar()->isVisible());
        QCOMPARE(w->table()->pageBar()->value(), 0);
        // A locator and a tab switch onto the last record fill the page from above and keep the
        // bar; a taller window then shows all (and the key no longer fills it).
        auto* number = w->findChild<QLineEdit*>(QStringLiteral("numberLocator"));
        test::typeText(number, QString::number(rows));
        QTest::keyClick(number, Qt::Key_Tab);
        // The page still holds all the records although the search landed on the last one: the
        // rows above it were filled from the records before it.
        QCOMPARE(static_cast<int>(w->list().pager().rows().size()), rows);
        QCOMPARE(w->list().pager().highlight(), rows - 1);
        QVERIFY(w->table()->pageBar()->isVisible());
        w->findChild<QTabWidget*>(QStringLiteral("sheet"))->setCurrentIndex(1);
        QCOMPARE(static_cast<int>(w->list().pager().rows().size()), rows);
        QVERIFY(w->table()->pageBar()->isVisible());
        w->subWindow()->resize(w->subWindow()->size() + QSize(0, 3 * w->table()->verticalHeader()->defaultSectionSize()));
        Run::settle();
        // The window now has room for three rows more than there are records, so the pager keeps
        // the same count and the bar goes.
        QCOMPARE(static_cast<int>(w->list().pager().rows().size()), rows);
        QCOMPARE(highlightedId(w), rows);
        QVERIFY(!w->table()->pageBar()->isVisible());
    }

    // With 101 payees numbered without gaps, the thumb's 0 to 100 matches the records one to one:
    // position p stands for payee p + 1.
    void scrollBarMovesByRecordPageAndThumb() {
        Run run;
        for (int i = 0; i < 101; ++i) run.addPayee("П");
        auto* w = run.openList();
        QScrollBar* bar = w->table()->pageBar();
        int rows = w->table()->visibleRows();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(highlightedId(w), 1 + rows);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(highlightedId(w), 2 + rows);
        // Record n stands at (n - 1) * 100 / (101 - 1). The highlight is on payee 2 + rows, so
        // with 20 rows that is payee 22 at position 21.
        QCOMPARE(bar->value(), (1 + rows) * 100 / 100);
        // Pressing, moving and releasing the thumb is what a drag does. Position 50 leads to payee
        // 51, which is placed on the top row.
        bar->setSliderDown(true);
        bar->setSliderPosition(50);
        bar->setSliderDown(false);
        QCOMPARE(highlightedId(w), 51);
        QCOMPARE(w->list().pager().highlight(), 0);
        QCOMPARE(bar->value(), 50);
        bar->setSliderDown(true);
        bar->setSliderPosition(100);
        bar->setSliderDown(false);
        QCOMPARE(highlightedId(w), 101);
        // The name order maps the thumb by letters.
        w->findChild<QTabWidget*>(QStringLiteral("sheet"))->setCurrentIndex(1);
        QVERIFY(bar->isVisible());
    }

    // Changing the tab changes the order but not the record: the highlight stays on the same payee
    // and on the same row of the window.
    void switchingTabsKeepsPayee15() {
        Run run;
        // 17 and 40 have no common factor, so the forty names are all different, running from 00
        // to 39 in mixed order. Payee 15 gets 15 * 17 = 255, and 255 % 40 = 15. The two-digit
        // padding makes the text order match the numeric one.
        for (int i = 1; i <= 40; ++i) run.addPayee(QString(u("Имя%1")).arg((i * 17) % 40, 2, 10, QLatin1Char('0')).toUtf8().constData());
        auto* w = run.openList();
        for (int i = 1; i < 15; ++i) QTest::keyClick(w->table(), Qt::Key_Down);
        QCOMPARE(highlightedId(w), 15);
        // The row is noted before the switch. Fourteen steps down from the first record bring the
        // highlight to payee 15.
        int row = w->list().pager().highlight();
        w->findChild<QTabWidget*>(QStringLiteral("sheet"))->setCurrentIndex(1);
        QCOMPARE(highlightedId(w), 15);
        // Payee 15 is "Имя15": fifteen names precede it, enough for any row.
        QCOMPARE(w->list().pager().highlight(), row);
        // Each tab has its own locator entry, and only the one of the current order is shown.
        QVERIFY(w->findChild<QLineEdit*>(QStringLiteral("nameLocator"))->isVisible());
        QVERIFY(!w->findChild<QLineEdit*>(QStringLiteral("numberLocator"))->isVisible());
        QVERIFY(run.bar.states[CmdChange].enabled);
    }

    // A locator goes to the first record at or after what was typed. The number locator searches
    // when the entry is left with Tab, the name locator on Enter, and keys typed in the list
    // search at once.
    void locatorsByNumberWithTabAndByNameInLowerCase() {
        Run run;
        const char* names[] = {"Альфа", "Бета", "Вега", "ВЕСНА", "Гамма", "Дельта", "Зима"};
        for (const char* n : names) run.addPayee(n);
        run.addPayee("Юг", [](DataFileRecord& p) { p.POLUCH_ID = 123456; }); // six digits
        {
            Task t("Setup"); // a gap in the numbers: payee 3 is gone
            run.files->OpenForUse(t, FileId::DataFile);
            // ReadByKey looks for the key value already in the record, so the number is set first;
            // DeleteCurrent then removes the record just read.
            t.DTF.POLUCH_ID = 3;
            run.files->ReadByKey(t, FileId::DataFile, KeyId::DTF_KEYCUST_ID);
            run.files->DeleteCurrent(t, FileId::DataFile, false);
            run.files->CloseAfterUse(t, FileId::DataFile);
        }
        auto* w = run.openList();
        auto* number = w->findChild<QLineEdit*>(QStringLiteral("numberLocator"));
        struct Case {
            const char* typed;
            int expected;
        };
        // Payee 3 is gone, so 3 leads to 4. "0042" is read as the number 42, and the next one
        // after 7 is 123456, which is also where 8 ends up. The closing "1" proves that a search
        // can go back from the end.
        for (Case c : {Case{"5", 5}, Case{"3", 4}, Case{"0042", 123456}, Case{"123456", 123456}, Case{"8", 123456}, Case{"1", 1}}) {
            number->clear();
            test::typeText(number, u(c.typed));
            QTest::keyClick(number, Qt::Key_Tab);
            QCOMPARE(highlightedId(w), c.expected);
        }
        // The last row of the page has to show all six digits; trimmed() removes only the padding
        // of the number's picture.
        QCOMPARE(w->table()->model()->index(static_cast<int>(w->list().pager().rows().size()) - 1, 0).data().toString().trimmed(),
                 u("123456"));
        test::saveScreenshot(w->subWindow(), u("payeelist-six-digits"));
        // A seventh digit makes a text the picture refuses: nothing is searched (not 123456 either),
        // the entry shows the locator's last value and keeps the focus.
        number->clear();
        // Gives the locator a known last value, 5, which the refused entry below has to fall back
        // to.
        test::typeText(number, u("5"));
        QTest::keyClick(number, Qt::Key_Tab);
        QCOMPARE(highlightedId(w), 5);
        number->setFocus();
        number->clear();
        test::typeText(number, u("12a34567"));
        QCOMPARE(number->text(), u("1234567")); // a letter never gets in
        QTest::keyClick(number, Qt::Key_Tab);
        QCOMPARE(highlightedId(w), 5);
        QCOMPARE(number->text(), u("5"));
        QVERIFY(number->hasFocus());

        w->findChild<QTabWidget*>(QStringLiteral("sheet"))->setCurrentIndex(1);
        auto* name = w->findChild<QLineEdit*>(QStringLiteral("nameLocator"));
        QCOMPARE(name->text(), QString());
        // The names are stored in mixed case and typed in lower case. "ве" finds ВЕСНА, payee 4,
        // because Вега was payee 3 and has been deleted; otherwise it would come first.
        for (Case c : {Case{"вес", 4}, Case{"г", 5}, Case{"ве", 4}, Case{"альф", 1}}) {
            name->clear();
            test::typeText(name, u(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
            QCOMPARE(highlightedId(w), c.expected);
        }
        // Keys typed in the list go to the locator, upper-cased; scrolling clears it.
        w->table()->setFocus();
        name->clear();
        // The entry's text and the locator's text are cleared separately, so that the next key
        // typed in the list starts from an empty text on both sides.
        w->list().locator(1).clear();
        test::typeText(w->table(), u("д"));
        QCOMPARE(name->text(), u("Д"));
        QCOMPARE(highlightedId(w), 6);
        QTest::keyClick(w->table(), Qt::Key_Backspace);
        QCOMPARE(name->text(), QString());
        test::typeText(w->table(), u("з"));
        QCOMPARE(highlightedId(w), 7);
        // Moving the highlight by key ends the search in progress, so the next letter would start
        // a new text.
        QTest::keyClick(w->table(), Qt::Key_Up);
        QCOMPARE(name->text(), QString());
        // An empty text does nothing.
        int before = highlightedId(w);
        name->clear();
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(highlightedId(w), before);
        // The entry holds the locator text even before it is left: list keys add to what it shows.
        name->clear();
        w->list().locator(1).clear();
        test::typeText(name, u("ве"));
        // The entry has not been left, so its "ве" stands in the case it was typed. The key from
        // the list is added to it upper-cased, giving "веС", and the search ignores the
        // difference.
        test::typeText(w->table(), u("с"));
        QCOMPARE(name->text(), u("веС"));
        QCOMPARE(highlightedId(w), 4);
        // Upper case by the program's own pairs: a letter without a pair is kept as it is.
        for (auto [typed, shown] : {std::pair{"ё", "Ё"}, std::pair{"µ", "µ"}}) {
            w->list().locator(1).clear();
            // A general Unicode upper-casing would turn the micro sign into the Greek capital mu,
            // a letter Windows-1251 does not have.
            test::typeText(w->table(), u(typed));
            QCOMPARE(name->text(), u(shown));
        }
    }

    // Checks three things the list handles itself: the right button, a change of height and the
    // space key, which must go to the locator rather than to the table's selection.
    void mouseSpaceAndHeightOnTheList() {
        Run run;
        // Only payees 7 and 8 begin with ИП, and the space sorts before the letter О, so "ИП
        // Петров" comes first. Forty payees are also enough to fill the page after it grows by ten
        // rows.
        for (int i = 1; i <= 40; ++i) run.addPayee(i == 7 ? "ИП Петров" : i == 8 ? "ИПОТЕКА" : "Я");
        auto* w = run.openList();
        PageTableView* t = w->table();
        // The right button picks the row under the pointer on release.
        QPoint row3 = t->visualRect(t->model()->index(2, 1)).center();
        // The press alone must leave the highlight on payee 1; the row changes on release.
        QTest::mousePress(t->viewport(), Qt::RightButton, {}, row3);
        QCOMPARE(highlightedId(w), 1);
        QTest::mouseRelease(t->viewport(), Qt::RightButton, {}, row3);
        QCOMPARE(highlightedId(w), 3);
        // A taller list holds more rows and keeps the highlighted record on its row.
        const int rows = t->visibleRows();
        // Growing by ten row heights gives exactly ten more rows.
        w->subWindow()->resize(w->subWindow()->size() + QSize(0, 10 * t->verticalHeader()->defaultSectionSize()));
        Run::settle();
        QCOMPARE(t->visibleRows(), rows + 10);
        QCOMPARE(static_cast<int>(w->list().pager().rows().size()), rows + 10);
        QCOMPARE(highlightedId(w), 3);
        QCOMPARE(w->list().pager().highlight(), 2);
        // Space in the list adds a space to the locator text.
        w->findChild<QTabWidget*>(QStringLiteral("sheet"))->setCurrentIndex(1);
        auto* name = w->findChild<QLineEdit*>(QStringLiteral("nameLocator"));
        test::typeText(t, u("ип"));
        QCOMPARE(highlightedId(w), 7);
        QTest::keyClick(t, Qt::Key_Space);
        QCOMPARE(name->text(), u("ИП "));
        QCOMPARE(highlightedId(w), 7);
        // Backspace takes away the space just added, so the О that follows makes "ИПО", which "ИП
        // Петров" no longer matches, and the search moves on to payee 8.
        QTest::keyClick(t, Qt::Key_Backspace);
        test::typeText(t, u("о"));
        QCOMPARE(name->text(), u("ИПО"));
        QCOMPARE(highlightedId(w), 8);
    }

    // The row below is normally the one to take the highlight after a deletion. After the last row
    // there is none, so it has to move up.
    void deletingTheLastRowHighlightsTheNewLast() {
        Run run;
        for (int i = 0; i < 3; ++i) run.addPayee("П");
        auto* w = run.openList();
        QTest::keyClick(w->table(), Qt::Key_End);
        QCOMPARE(highlightedId(w), 3);
        run.answerer.script({ButtonRole::Yes});
        QTest::keyClick(w->table(), Qt::Key_Delete);
        QCOMPARE(run.titles(), std::vector<std::string>{"Удаление"});
        QVERIFY(!run.form());
        QCOMPARE(highlightedId(w), 2);
        QCOMPARE(w->list().pager().highlight(), 1);
        QCOMPARE(run.payees().size(), std::size_t(2));
        // No keeps the payee.
        run.answerer.script({ButtonRole::No});
        button(w, "delete")->click();
        QCOMPARE(run.payees().size(), std::size_t(2));
        QCOMPARE(highlightedId(w), 2);
    }

    // Where records follow it, the new payee takes the highlight's row; where it is the last, the
    // page ends with it rather than in blank rows.
    void insertOnTheFifthRowShowsTheNewPayeeThere() {
        Run run;
        // In name order "Новый" falls between the 25 А and the 25 П, so records follow it; in
        // number order it is the last. One set of payees thus serves both cases.
        for (int i = 0; i < 50; ++i) run.addPayee(i < 25 ? "А" : "П");
        auto* w = run.openList();
        const int rows = w->table()->visibleRows();
        // The page must have a fifth row, and fewer than 25 rows, so that the payees named П can
        // fill what lies below the new one.
        QVERIFY(rows > 5 && rows < 25);
        const struct {
            int tab;
            int row;
        } cases[] = {{1, 4}, {0, rows - 1}};
        // The payees are numbered 1 to 50, so the two insertions give 51 and then 52.
        int id = 50;
        for (const auto& c : cases) {
            w->findChild<QTabWidget*>(QStringLiteral("sheet"))->setCurrentIndex(c.tab);
            QTest::keyClick(w->table(), Qt::Key_Home);
            QTest::keyClick(w->table(), Qt::Key_PageDown);
            // Page Down leaves the top row highlighted, and four steps take it to row 4, the fifth
            // counted from 1.
            for (int i = 0; i < 4; ++i) QTest::keyClick(w->table(), Qt::Key_Down);
            button(w, "insert")->click();
            test::typeText(run.field<QPlainTextEdit>("name"), u("Новый"));
            run.press("ok");
            QVERIFY(!run.form());
            QCOMPARE(highlightedId(w), ++id);
            QCOMPARE(w->list().pager().highlight(), c.row);
            QCOMPARE(static_cast<int>(w->list().pager().rows().size()), rows);
            QVERIFY(w->table()->pageBar()->isVisible());
            // Without an active window no widget can have the focus, so the check is dropped on a
            // platform that activates none.
            QVERIFY(w->table()->hasFocus() || !QApplication::activeWindow());
        }
    }

    // An insert reserves its number with a record as soon as the form opens. Leaving without
    // saving has to delete that record, or the file would gain an empty payee and the next insert
    // would offer 3 instead of 2.
    void abandonedInsertGivesTheNumberBack() {
        Run run;
        run.addPayee("А");
        auto* w = run.openList();
        button(w, "insert")->click();
        QCOMPARE(run.field("number")->text(), u("     2"));
        QCOMPARE(run.payees().size(), std::size_t(2)); // the number is held by a reserved record
        test::typeText(run.field<QPlainTextEdit>("name"), u("Брошенный"));
        run.answerer.script({ButtonRole::No});
        run.press("cancel");
        QCOMPARE(run.titles(), std::vector<std::string>{"Сохранение записи"});
        QVERIFY(!run.form());
        QCOMPARE(run.payees().size(), std::size_t(1));
        QCOMPARE(highlightedId(w), 1);
        button(w, "insert")->click();
        QCOMPARE(run.field("number")->text(), u("     2"));
        run.press("cancel"); // nothing typed: no question
        QVERIFY(run.titles().empty());
        QVERIFY(!run.form());
    }

    // For an insert, OK without typing still keeps the reserved record, unlike Cancel: the user
    // has accepted a payee with a number and nothing else.
    void addChangeNothingOkAddsAnEmptyPayee() {
        Run run;
        run.addPayee("А");
        auto* w = run.openList();
        button(w, "insert")->click();
        // A character Windows-1251 cannot hold never gets in.
        test::typeText(run.field("bik"), u("日"));
        QCOMPARE(run.field("bik")->text(), QString());
        run.press("ok");
        auto all = run.payees();
        QCOMPARE(all.size(), std::size_t(2));
        QCOMPARE(all[1].POLUCH_ID, 2);
        QVERIFY(all[1].NAME.empty() && all[1].INN.empty() && all[1].BIK.empty());
        QCOMPARE(highlightedId(w), 2);
    }

    // For a change, OK without typing must leave the file as it was, byte for byte, and the
    // highlight on the same row.
    void changeNothingOkWritesNothing() {
        Run run;
        run.addPayee("А", "111");
        run.addPayee("Б", "222");
        auto* w = run.openList();
        // Moves off the first row, so that the highlight check at the end cannot pass just because
        // the list jumped back to the top.
        QTest::keyClick(w->table(), Qt::Key_Down);
        std::string before = fileBytes(run.dir);
        QTest::keyClick(w->table(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(run.form());
        QCOMPARE(run.field<QPlainTextEdit>("name")->toPlainText(), u("Б"));
        run.press("ok");
        QVERIFY(!run.form());
        // Compared as a bool, so that a failure does not try to print the contents of the data
        // file.
        QCOMPARE(fileBytes(run.dir) == before, true);
        QCOMPARE(highlightedId(w), 2);
        QCOMPARE(w->list().pager().highlight(), 1);
    }

    // The close box asks about changes first: Yes saves and closes, Cancel keeps the form, and No
    // on the Cancel button drops what was typed.
    void closeBoxYesSavesLikeOk() {
        Run run;
        run.addPayee("А", "111");
        auto* w = run.openList();
        QTest::mouseDClick(w->table()->viewport(), Qt::LeftButton, {}, w->table()->visualRect(w->table()->model()->index(0, 1)).center());
        QVERIFY(run.form());
        auto* inn = run.field("inn");
        inn->clear();
        test::typeText(inn, u("7707083893"));
        run.answerer.script({ButtonRole::Yes});
        run.form()->close();
        // Closing a subwindow finishes in the event loop, so the events are run before asking
        // whether the form is gone.
        Run::settle();
        QCOMPARE(run.titles(), std::vector<std::string>{"Сохранение записи"});
        QVERIFY(!run.form());
        QCOMPARE(toUtf8(run.payees()[0].INN.text()), std::string("7707083893"));
        // Cancel in the question keeps the form open.
        button(w, "change")->click();
        run.field("inn")->setText(u("9"));
        run.answerer.script({ButtonRole::Cancel});
        run.form()->close();
        Run::settle();
        QVERIFY(run.form());
        run.answerer.script({ButtonRole::No});
        run.press("cancel");
        QVERIFY(!run.form());
        QCOMPARE(toUtf8(run.payees()[0].INN.text()), std::string("7707083893"));
    }

    // A detail that looks wrong is flagged as its field is left, never refused: OK asks once, "Нет"
    // goes back to it, "Да" saves it as typed.
    void wrongDetailsWarnAndOkAsksBeforeSaving() {
        Run run;
        auto* w = run.openList();
        button(w, "insert")->click();
        // Leaves the field with Tab, because that is when a detail is checked; setting the text
        // alone would show no warning.
        auto leaveWith = [](QLineEdit* e, const char* text) {
            e->setFocus();
            e->clear();
            test::typeText(e, u(text));
            QTest::keyClick(e, Qt::Key_Tab);
        };
        auto* inn = run.field("inn");
        auto* shet = run.field("shet");
        auto* bik = run.field("bik");
        // The last digit is wrong by one. The first nine, weighted 2, 4, 10, 3, 5, 9, 4, 6, 8, sum
        // to 267, and 267 % 11 = 3, so the number would have to end in 3.
        leaveWith(inn, "7707083894");
        QCOMPARE(inn->toolTip(), u("контрольная цифра ИНН не сходится"));
        // The account is keyed with the БИК: its warning comes and goes as either is left.
        leaveWith(shet, "40602810700000000025");
        // The key cannot be checked while the БИК is still empty, so the hint is the field's
        // ordinary one.
        QCOMPARE(shet->toolTip(), u("Счет #"));
        // The last three digits of the БИК enter the account's key. With weights 7, 1, 3 repeated,
        // the last digits of the products sum to 60 for 746, which ends in 0 as it must, but to 53
        // for 747.
        leaveWith(bik, "049805747");
        QCOMPARE(shet->toolTip(), u("ключ счета не сходится с БИК"));
        leaveWith(bik, "049805746");
        QCOMPARE(shet->toolTip(), u("Счет #"));
        QVERIFY(shet->styleSheet().isEmpty());
        // Putting the account right clears its own mark only; the ИНН is still wrong and stays
        // marked.
        QVERIFY(!inn->styleSheet().isEmpty());
        // The КПП beside the ИНН: warned about likewise, a lone "0" the filler the bank takes.
        auto* kpp = run.field("kpp");
        QCOMPARE(kpp->maxLength(), 9);
        // The order of the cases matters: the last value stays in the field, is free of warnings
        // when OK is pressed, and is the one found in the file afterwards.
        for (auto [typed, tip] : {std::pair{"0", "КПП"}, {"007701001", "КПП не может начинаться с 00"}, {"770701001", "КПП"}}) {
            leaveWith(kpp, typed);
            QCOMPARE(kpp->toolTip(), u(tip));
        }

        run.answerer.script({ButtonRole::No});
        run.press("ok");
        QCOMPARE(run.titles(), std::vector<std::string>{"Проверка реквизитов"});
        QVERIFY(run.form());
        // By now the ИНН is the only detail still flagged, so that is the field the user is taken
        // back to.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(inn));
        QVERIFY(run.payees()[0].INN.empty()); // the number only, reserved
        run.answerer.script({ButtonRole::Yes});
        run.press("ok");
        QVERIFY(!run.form());
        QCOMPARE(toUtf8(run.payees()[0].INN.text()), std::string("7707083894"));
        QCOMPARE(toUtf8(run.payees()[0].SHET.text()), std::string("40602810700000000025"));
        QCOMPARE(toUtf8(run.payees()[0].KPP.text()), std::string("770701001"));
        // The list shows it after the ИНН.
        auto* model = w->table()->model();
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString().trimmed(), u("КПП"));
        QCOMPARE(model->index(0, 3).data().toString().trimmed(), u("770701001"));
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString().trimmed(), u("Банк плательщика"));
    }

    // Plays a failed write through all three answers: Yes tries again, Cancel returns to the form
    // with its text, No gives the change up.
    void failedWriteOffersRetry() {
        Run run;
        run.addPayee("А", "111");
        auto* w = run.openList();
        {
            // A trigger makes every change of a payee fail as a write error.
            sqlite3* db = nullptr;
            // Opens the data file with SQLite beside the program. A trigger is stored in the file
            // itself, so it also acts on the program's own connection.
            QCOMPARE(sqlite3_open(run.dir.file("DATAFILE.DAT").c_str(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE TRIGGER refuse BEFORE UPDATE ON DATAFILE BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                                  nullptr, nullptr, nullptr), SQLITE_OK);
            // Closed before the form writes, so that the failure comes from the trigger and not
            // from a lock held here.
            sqlite3_close(db);
        }
        button(w, "change")->click();
        // This ИНН has a correct check digit, so the question about wrong details does not come up
        // and use one of the scripted answers.
        run.field("inn")->setText(u("7727406020"));
        // Each attempt raises two boxes: one answered with Ok, then the question whether to try
        // again. Yes leads to a second attempt, which fails alike and is ended with Cancel.
        run.answerer.script({ButtonRole::Ok, ButtonRole::Yes, ButtonRole::Ok, ButtonRole::Cancel});
        run.press("ok");
        auto t = run.titles();
        QCOMPARE(t.size(), std::size_t(4));
        QCOMPARE(t[1], std::string("Ошибка перезаписи"));
        QCOMPARE(t[3], std::string("Ошибка перезаписи"));
        QVERIFY(run.form()); // Cancel: the form stays open
        run.answerer.script({ButtonRole::Ok, ButtonRole::No});
        run.press("ok");
        QVERIFY(!run.form()); // No: closed, nothing written
        QCOMPARE(toUtf8(run.payees()[0].INN.text()), std::string("111"));
        QVERIFY(w->isEnabled());
    }

    // The form notices that the record has changed since it was read, writes nothing and shows the
    // stored values. The user's text is not lost: the history key brings it back, and the next OK
    // saves it over the other user's.
    void otherUsersChangeShowsTheirValuesAndHistoryBringsBackOurs() {
        Run run;
        run.addPayee("А", "111");
        auto* w = run.openList();
        button(w, "change")->click();
        // Has to come after the form has opened, so that the form holds the old record; the other
        // way round there would be no conflict.
        QVERIFY(run.otherWindowChangesTheFirstPayee("999"));
        auto* inn = run.field("inn");
        inn->setText(u("7702070139"));
        run.answerer.script({ButtonRole::Ok});
        run.press("ok");
        QCOMPARE(run.titles(), std::vector<std::string>{"Запись не обновляется"});
        QVERIFY(run.form());
        QCOMPARE(inn->text(), u("999"));
        QTest::keyClick(inn, Qt::Key_Apostrophe, Qt::ControlModifier);
        QCOMPARE(inn->text(), u("7702070139"));
        run.press("ok");
        QVERIFY(!run.form());
        QCOMPARE(toUtf8(run.payees()[0].INN.text()), std::string("7702070139"));
    }

    // Enter in the entry saves; the box that reports the other user's change takes the focus from
    // the entry, which must not copy the user's text back into the refreshed record; a second OK
    // then has nothing of the user's to write.
    void afterAnotherUsersChangeEveryFieldShowsTheirValues() {
        Run run;
        run.addPayee("А", "111");
        auto* w = run.openList();
        button(w, "change")->click();
        // Also changes the БИК, a field the user does not touch, to show that the whole record is
        // refreshed and not only the field in dispute.
        QVERIFY(run.otherWindowChangesTheFirstPayee("999", "044"));
        auto* inn = run.field("inn");
        inn->setFocus();
        // The handler below sends its event to whatever has the focus, so the entry must really
        // have it.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(inn));
        inn->setText(u("7702070139"));
        run.answerer.whileShown = [] {
            QFocusEvent leave(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(QApplication::focusWidget(), &leave);
        };
        QTest::keyClick(inn, Qt::Key_Return);
        // Removed so that the second OK runs without the extra loss of focus.
        run.answerer.whileShown = nullptr;
        QCOMPARE(run.titles(), std::vector<std::string>{"Запись не обновляется"});
        QCOMPARE(inn->text(), u("999"));
        QCOMPARE(run.field("bik")->text(), u("044"));
        run.press("ok");
        QVERIFY(!run.form());
        QCOMPARE(toUtf8(run.payees()[0].INN.text()), std::string("999"));
    }

    // Escape cancels the form from any control, with the save question after a change.
    void escapeCancelsTheForm() {
        Run run;
        run.addPayee("А", "111");
        auto* w = run.openList();
        button(w, "change")->click();
        // Nothing was changed, so the form closes without a question.
        QTest::keyClick(run.field<QPlainTextEdit>("name"), Qt::Key_Escape);
        QVERIFY(!run.form());
        QVERIFY(run.titles().empty());
        button(w, "change")->click();
        run.field("inn")->setText(u("222"));
        run.answerer.script({ButtonRole::No});
        // Sent from the БИК although the ИНН was changed: the question depends on the whole
        // record, not on the field that has the focus.
        QTest::keyClick(run.field("bik"), Qt::Key_Escape);
        Run::settle();
        QCOMPARE(run.titles(), std::vector<std::string>{"Сохранение записи"});
        QVERIFY(!run.form());
        QCOMPARE(toUtf8(run.payees()[0].INN.text()), std::string("111"));
    }

    // The values of the last saved form can be brought back field by field, even into the form of
    // a different payee.
    void historyKeyRestoresTheLastOkValue() {
        Run run;
        run.addPayee("А", "111");
        auto* w = run.openList();
        button(w, "change")->click();
        run.field("inn")->setText(u("7707083893"));
        run.field("bik")->setText(u("044525225"));
        run.field("korr")->setText(u("30101810400000000225"));
        run.press("ok"); // payee A saved: the history holds its values
        QVERIFY(!run.form());
        button(w, "insert")->click();
        auto* inn = run.field("inn");
        QVERIFY(inn->text().isEmpty());
        QTest::keyClick(inn, Qt::Key_Apostrophe, Qt::ControlModifier);
        QCOMPARE(inn->text(), u("7707083893"));
        // The same key on a Russian layout.
        auto* bik = run.field("bik");
        // 0x042D is the letter Э, which shares its key with the apostrophe. Under that layout Qt
        // reports the letter as the key code, so both codes have to work.
        QTest::sendKeyEvent(QTest::Click, bik, static_cast<Qt::Key>(0x042D), QString(), Qt::ControlModifier);
        QCOMPARE(bik->text(), u("044525225"));
        auto* number = run.field("number");
        QCOMPARE(number->text(), u("     2"));
        // The number is left out of the history: taking over payee 1's number would give two
        // payees the same key.
        QTest::keyClick(number, Qt::Key_Apostrophe, Qt::ControlModifier);
        QCOMPARE(number->text(), u("     2"));
        // Command 2011 acts on the focused field.
        auto* korr = run.field("korr");
        korr->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(korr));
        dynamic_cast<NavigationTarget*>(run.form()->widget())->navigationCommand(CmdDitto);
        QCOMPARE(korr->text(), u("30101810400000000225"));
        // The values brought back count as changes, so Cancel asks. No also removes the record
        // reserved for number 2.
        run.answerer.script({ButtonRole::No});
        run.press("cancel");
        QVERIFY(!run.form());
        QCOMPARE(run.payees().size(), std::size_t(1));
    }

    // Another window deleted the highlighted payee: no form opens, the list shows the one after it
    // and has the focus again.
    void changingAPayeeGoneMeanwhile() {
        Run run;
        run.addPayee("А");
        run.addPayee("Б");
        auto* w = run.openList();
        {
            Task other("Other");
            run.files->OpenForUse(other, FileId::DataFile);
            // The number is set before ReadByKey, which searches by it; the list still shows payee
            // 1 after this task has deleted it.
            other.DTF.POLUCH_ID = 1;
            run.files->ReadByKey(other, FileId::DataFile, KeyId::DTF_KEYCUST_ID);
            run.files->DeleteCurrent(other, FileId::DataFile, false);
            run.files->CloseAfterUse(other, FileId::DataFile);
        }
        run.answerer.script({ButtonRole::Ok});
        // Puts the focus on the button, so that finding it on the table at the end proves the list
        // moved it there.
        button(w, "change")->setFocus();
        button(w, "change")->click();
        QCOMPARE(run.titles().size(), std::size_t(1));
        QVERIFY(!run.form());
        QVERIFY(w->isEnabled());
        QCOMPARE(highlightedId(w), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->table()));
    }

    // The refusal comes only after the user has confirmed the deletion: Yes answers the question,
    // Ok the error box, and the payee stays highlighted.
    void deletingAPayeeWithOrdersIsRefused() {
        Run run;
        int id = run.addPayee("С поручениями");
        run.addOrderFor(id);
        auto* w = run.openList();
        run.answerer.script({ButtonRole::Yes, ButtonRole::Ok});
        button(w, "delete")->click();
        QVERIFY(!run.form());
        auto t = run.titles();
        QCOMPARE(t.size(), std::size_t(2));
        QCOMPARE(t[1], std::string("Ошибка удаления связанной записи"));
        QCOMPARE(run.payees().size(), std::size_t(1));
        QCOMPARE(highlightedId(w), id);
    }

    // Two windows over one file must not share a position, an order or a record, so each has a
    // task of its own.
    void twoCopiesKeepTheirOwnPageAndOrder() {
        Run run;
        // The names run against the numbers: payee 1 is Н30 and payee 30 is Н01. Home therefore
        // leads to opposite ends in the two orders.
        for (int i = 1; i <= 30; ++i) run.addPayee(QString(u("Н%1")).arg(31 - i, 2, 10, QLatin1Char('0')).toUtf8().constData());
        auto* a = run.openList();
        auto* b = run.openList();
        QVERIFY(a != b);
        QVERIFY(&a->task() != &b->task());
        b->findChild<QTabWidget*>(QStringLiteral("sheet"))->setCurrentIndex(1);
        QCOMPARE(highlightedId(b), 1); // stays on payee 1, now the last name
        QTest::keyClick(b->table(), Qt::Key_Home);
        QCOMPARE(highlightedId(b), 30);
        QTest::keyClick(a->table(), Qt::Key_End);
        QCOMPARE(highlightedId(a), 30);
        QCOMPARE(a->list().order(), 0);
        QCOMPARE(b->list().order(), 1);
        QTest::keyClick(a->table(), Qt::Key_Home);
        QCOMPARE(highlightedId(a), 1);
        // Moving in the first window must leave the second on its own record.
        QCOMPARE(highlightedId(b), 30);
    }

    // Covers how controls follow a resize, the placement kept between openings, and the help
    // topic, which goes by the window a control belongs to.
    void placementAndHelpTopics() {
        Run run;
        run.addPayee("А");
        auto* w = run.openList();
        QCOMPARE(helpTopicFor(w->table()), QStringLiteral("BrowseDataFile"));
        DialogUnits du(w->font());
        const QPoint place(du.x(20), du.y(16)); // whole dialog units survive the settings file
        w->subWindow()->move(place);
        auto geometryOf = [](QWidget* c) { return c->geometry(); };
        QWidget* locator = w->findChild<QLineEdit*>(QStringLiteral("numberLocator"));
        const QRect list0 = geometryOf(w->table()), close0 = geometryOf(button(w, "close")),
                    locator0 = geometryOf(locator), sheet0 = geometryOf(w->findChild<QTabWidget*>(QStringLiteral("sheet")));
        const QSize before = w->size();
        w->subWindow()->resize(w->subWindow()->size() + QSize(du.x(48), du.y(24)));
        QSize grown = w->subWindow()->size();
        // The growth is measured on the contents rather than taken from the size asked for, so the
        // checks below hold whatever size the window really got.
        const int dw = w->width() - before.width(), dh = w->height() - before.height();
        QVERIFY(dw > 0 && dh > 0);
        // The table and the sheet grow with the window, the close button moves with the corner,
        // and the locator only shifts right with its height on the page unchanged.
        QCOMPARE(geometryOf(w->table()), list0.adjusted(0, 0, dw, dh));
        QCOMPARE(geometryOf(w->findChild<QTabWidget*>(QStringLiteral("sheet"))), sheet0.adjusted(0, 0, dw, dh));
        QCOMPARE(geometryOf(button(w, "close")), close0.translated(dw, dh));
        QCOMPARE(geometryOf(locator), locator0.translated(dw, 0));
        // Never smaller than designed.
        w->subWindow()->resize(100, 100);
        // 391 dialog units is the least width; one pixel is allowed for rounding.
        QVERIFY(w->width() >= du.x(391) - 1);
        // Back to the larger size before closing, because the size at closing is what the next
        // opening has to restore.
        w->subWindow()->resize(grown);
        QRect list = w->table()->geometry();
        QRect close = button(w, "close")->geometry();
        button(w, "close")->click();
        Run::settle();
        QVERIFY(run.mdi->subWindowList().isEmpty());
        QVERIFY(!run.ini->read("BrowseDataFile", "XPos").empty());
        auto* again = run.openList();
        QCOMPARE(again->subWindow()->pos(), place);
        QCOMPARE(again->table()->geometry(), list);
        QCOMPARE(button(again, "close")->geometry(), close);
        button(again, "change")->click();
        QCOMPARE(helpTopicFor(run.field("inn")), QStringLiteral("UpdateDataFile"));
        // The form: entries stretch right, prompts keep their place, buttons follow the corner.
        QWidget* form = run.form()->widget();
        auto* inn = run.field("inn");
        auto* ok = form->findChild<QPushButton*>(QStringLiteral("ok"));
        QLabel* innPrompt = nullptr;
        // The prompt is found through its buddy, the entry it labels.
        for (auto* l : form->findChildren<QLabel*>())
            if (l->buddy() == inn) innPrompt = l;
        QVERIFY(innPrompt);
        const QRect inn0 = inn->geometry(), ok0 = ok->geometry(), prompt0 = innPrompt->geometry();
        const QSize formBefore = form->size();
        run.form()->resize(run.form()->size() + QSize(60, 30));
        const int fw = form->width() - formBefore.width(), fh = form->height() - formBefore.height();
        QVERIFY(fw > 0 && fh > 0);
        QCOMPARE(inn->geometry(), inn0.adjusted(0, 0, fw, 0));
        QCOMPARE(ok->geometry(), ok0.translated(fw, fh));
        QCOMPARE(innPrompt->geometry(), prompt0);
        run.press("cancel");
        QVERIFY(!run.ini->read("UpdateDataFile", "XPos").empty());
    }

    // The form's window is still active when it hands back its response: the toolbar must follow
    // the list's rows once the list is active again.
    void toolbarFollowsTheRowsAfterAFormAndADelete() {
        Run run;
        // Starts with an empty file, so that the toolbar has to change both ways: on with the
        // first payee, off when the last one goes.
        auto* w = run.openList();
        QVERIFY(!run.bar.states[CmdChange].enabled);
        QTest::keyClick(w->table(), Qt::Key_Insert);
        run.press("ok");
        Run::settle();
        QCOMPARE(run.payees().size(), std::size_t(1));
        QCOMPARE(QApplication::focusWidget(), w->table());
        QVERIFY(button(w, "change")->isEnabled());
        QVERIFY(run.bar.states[CmdChange].enabled);
        QVERIFY(run.bar.states[CmdDelete].enabled);
        // Delete the only payee by command: the toolbar goes back.
        run.answerer.script({ButtonRole::Yes});
        // Sent as a command, the way the toolbar does it, not through the list's own button.
        w->navigationCommand(CmdDelete);
        Run::settle();
        QVERIFY(run.payees().empty());
        QVERIFY(!run.bar.states[CmdChange].enabled);
    }
    // The list's own close handler must not run (nor save its placement) while its form refuses.
    void closingTheListAsksItsChangedFormFirst() {
        Run run;
        run.addPayee("А");
        auto* w = run.openList();
        button(w, "change")->click();
        run.field("inn")->setText(u("7707083893"));
        run.answerer.script({ButtonRole::Cancel});
        // The list is closed while its form holds unsaved text, so the question is the form's, and
        // Cancel there must stop the list from closing as well.
        w->subWindow()->close();
        Run::settle();
        QVERIFY(run.form());
        QCOMPARE(run.mdi->subWindowList().size(), 2);
        // An empty XPos shows that the list's placement was not written by the refused attempt.
        QVERIFY(run.ini->read("BrowseDataFile", "XPos").empty());
        run.answerer.script({ButtonRole::Yes});
        w->subWindow()->close();
        Run::settle();
        QCOMPARE(run.mdi->subWindowList().size(), 0);
        QCOMPARE(toUtf8(run.payees()[0].INN.text()), std::string("7707083893"));
    }

    // The form disables the one list it was opened from. The second list and the main window stay
    // usable, so the form must not be modal for the whole application.
    void formBlocksOnlyItsOwnList() {
        Run run;
        run.addPayee("А");
        run.addPayee("Б");
        auto* a = run.openList();
        auto* b = run.openList();
        button(a, "change")->click();
        auto* form = run.form();
        QVERIFY(form);
        QVERIFY(!a->isEnabled());
        QVERIFY(b->isEnabled());
        QVERIFY(run.frame.isEnabled());
        // The other list still works, with a form of its own.
        QTest::keyClick(b->table(), Qt::Key_Down);
        QCOMPARE(highlightedId(b), 2);
        // Commands forwarded to the blocked list do nothing; closing it asks its form first.
        a->navigationCommand(CmdDelete);
        QCOMPARE(run.payees().size(), std::size_t(2));
        // No answers are scripted, since an unchanged form is expected to close without asking.
        run.answerer.script({});
        a->subWindow()->close();
        Run::settle();
        QVERIFY(!run.form()); // nothing was changed, so the form closed without a question
        QVERIFY(run.mdi->subWindowList().size() == 1);
        // Only the first list and its form have gone; the second list is the window left.
        QCOMPARE(static_cast<BrowseDataFileWindow*>(run.mdi->subWindowList().front()->widget()), b);
    }
};

// Creates the application object and runs the test slots. The class is declared in a .cpp file, so
// the moc output has to be included after it for Q_OBJECT to link.
QTEST_MAIN(PayeeListTest)
#include "payeelist_guitest.moc"
