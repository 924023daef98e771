// The frame: menu texts, toolbar, sizes, command forwarding, closing, window arrangement.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "app/ui/frame.h"
#include "app/ui/startup.h"
#include "base/cp1251.h"
#include "base/inifile.h"
#include "data/records.h"
#include "payer/ui/dorvwindow.h"
#include "printing/printedform.h"
#include "registers/orders/ui/browsedorvenki.h"
#include "registers/payees/ui/browsedatafile.h"
#include "support/guisupport.h"
#include "support/programrun.h"
#include "widgets/dialogunits.h"
#include "widgets/helpviewer.h"
#include "widgets/services.h"

using namespace dorv;

namespace {

// A child that records the commands it receives.
class Receiver : public QWidget, public NavigationTarget {
  public:
    // Only records the number, so a test can compare both which commands arrived and how often.
    void navigationCommand(int command) override { received.append(command); }
    QList<int> received;
};

// A child that refuses to close, as a form whose save question was cancelled.
class Refuser : public QWidget {
  protected:
    void closeEvent(QCloseEvent* e) override {
        // Counted before the refusal, so a test can tell a window that was asked and refused from
        // one that was not asked.
        ++asked;
        e->ignore();
    }

  public:
    int asked = 0;
};

} // namespace

// Tests the real MainFrame over a fresh program run for each test: init builds the run, then the
// frame on its services, and cleanup takes them down in the opposite order. Commands are triggered
// through the frame's actions and toolbar buttons, and their effect is read from the child
// windows, the services or the settings file. Modal dialogs are answered by a zero timer queued
// before the command, because triggering it blocks until the dialog closes. Focus, activation and
// button states settle through the event loop, hence the many waits.
class FrameTest : public QObject {
    Q_OBJECT

    // The run's own frame stays hidden: the frame under test takes its place in the services.
    std::unique_ptr<test::ProgramRun> run_;
    // Handed to the frame when it is built but filled in later by listCommandsStartTheirWindows,
    // so that test works only if the frame looks at this very map and not at a copy.
    WindowStarters starters_;
    std::unique_ptr<MainFrame> frame_;

    // Wraps the widget in a subwindow, which the frame's MDI area then owns. The title is set
    // first, and each child starts at 200 by 120, so the arranging commands have something to
    // change.
    QMdiSubWindow* addChild(QWidget* w, const QString& title) {
        w->setWindowTitle(title);
        QMdiSubWindow* sub = frame_->mdiArea()->addSubWindow(w);
        sub->resize(200, 120);
        sub->show();
        return sub;
    }

  private Q_SLOTS:
    void initTestCase() { installProgramFonts(); }

    void init() {
        run_ = std::make_unique<test::ProgramRun>(test::StandInFrame::hidden());
        // Emptied for each test, because listCommandsStartTheirWindows stores lambdas that refer
        // to its own local counters.
        starters_ = {};
        frame_ = std::make_unique<MainFrame>(run_->services, starters_);
        frame_->openAtDesignedPlace();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    }

    void cleanup() {
        // The frame goes first: it was built on run_->services, which must outlive it.
        frame_.reset();
        run_.reset();
    }

    void splashOpensWithTheFrameAndGoesBeforeACommand() {
        QTRY_VERIFY(frame_->splash());
        // A guarded pointer, since the command may delete the splash; a plain one could not be
        // looked at afterwards.
        QPointer<QWidget> splash = frame_->splash();
        QVERIFY(splash->isVisible());
        QCOMPARE(splash->parentWidget(), frame_.get());
        frame_->action(QStringLiteral("actionCascade"))->trigger();
        // The frame must have let go of the splash by the time the command returns, while the
        // widget itself may take a little longer to disappear, as the next check allows.
        QVERIFY(!frame_->splash());
        QTRY_VERIFY(!splash || !splash->isVisible());
    }

    void menuTexts() {
        // One string per top-level menu: its own text, then its items in order, joined with bars.
        const QStringList expected = {
            QStringLiteral("&Файл|&Выбор принтера...|Вы&ход"),
            QStringLiteral("&Правка|В&ырезать|&Копировать|&Вставить"),
            QStringLiteral("&Список|Список получателей|Список Дорвенок"),
            QStringLiteral("&Установки|&Плательщик|&Бланк платежного поручения"),
            QStringLiteral("&Окно|&Разложить|По &горизонали|По &вертикали|&Мозаика"),
            QStringLiteral("&?|&Содержание|&Найти справку на тему...|&Как работать со справочной системой|&О "
                           "программе..."),
        };
        QStringList actual;
        for (QAction* top : frame_->menuBar()->actions()) {
            QStringList items{top->text()};
            for (QAction* a : top->menu()->actions()) {
                // Separators go through these two checks as well and are left out only of the
                // text.
                QVERIFY(a->isEnabled());
                QVERIFY(a->shortcut().isEmpty());
                if (!a->isSeparator()) items << a->text();
            }
            actual << items.join(QLatin1Char('|'));
        }
        QCOMPARE(actual, expected);
        QCOMPARE(frame_->windowTitle(), QStringLiteral("VornHaze Дорвенка"));
    }

    // Two checkable forms, the earlier one by default; the choice reaches the settings file and a
    // new frame shows it again.
    void printedFormChoiceIsKept() {
        QAction* earlier = frame_->action(QStringLiteral("actionEarlierForm"));
        QAction* current = frame_->action(QStringLiteral("actionCurrentForm"));
        QVERIFY(earlier && current);
        QCOMPARE(earlier->text(), QStringLiteral("&Прежняя форма"));
        QCOMPARE(current->text(), QStringLiteral("&Действующая форма 0401060"));
        QVERIFY(earlier->isCheckable() && current->isCheckable());
        QVERIFY(earlier->isChecked() && !current->isChecked());
        current->trigger();
        QVERIFY(current->isChecked() && !earlier->isChecked());
        // Read through a new IniFile on the same path, so the choice must have reached the file
        // and not just the run's object in memory.
        QCOMPARE(IniFile(run_->ini->path()).read("Print", "Form"), std::string("0401060"));

        // Stands for the next start of the program. The new frame is built before the assignment
        // destroys the old one, so both exist for a moment on the same services.
        frame_ = std::make_unique<MainFrame>(run_->services, starters_);
        QVERIFY(frame_->action(QStringLiteral("actionCurrentForm"))->isChecked());
        frame_->action(QStringLiteral("actionEarlierForm"))->trigger();
        QCOMPARE(printedForm(run_->ini.get()), PrintedForm::Earlier);
        QVERIFY(!frame_->action(QStringLiteral("actionCurrentForm"))->isChecked());
    }

    // "&Файл" offers the export while an order list is the active window, and it acts on that list.
    void theFileMenuOffersTheExportOfTheActiveOrderList() {
        QMenu* file = frame_->menuBar()->actions().value(0)->menu();
        auto texts = [file] {
            // The menu is brought up to date when it is about to show; emitting the signal does
            // this without opening a popup, which would have to be closed again.
            Q_EMIT file->aboutToShow();
            QStringList t;
            // Separators are not skipped here: one would appear as an empty item between two bars
            // and break the comparison.
            for (QAction* a : file->actions()) t << a->text();
            return t.join(QLatin1Char('|'));
        };
        const QString plain = QStringLiteral("&Выбор принтера...|Вы&ход");
        QCOMPARE(texts(), plain);
        run_->addPayee("Петров");
        run_->addOrder([](DorvenkiRecord& o) { o.SUMMA = "100"; });
        auto* orders = openBrowseDorvenki(run_->services, {});
        QTRY_COMPARE(frame_->mdiArea()->activeSubWindow(), orders->subWindow());
        QCOMPARE(texts(), QStringLiteral("Выгрузить в &банк...|") + plain);
        {
            test::FileDialogAnswer cancel{QString()};
            frame_->action(QStringLiteral("actionExport"))->trigger();
            // Waited for, as the file dialog need not have been seen by the time the trigger
            // returns.
            QTRY_VERIFY(cancel.seen.shown);
            QCOMPARE(cancel.seen.title, QStringLiteral("Выгрузка в банк"));
        }
        BrowseDataFile(run_->services);
        // A different active window is awaited before the menu is read, because the offer depends
        // on which list is in front.
        QTRY_VERIFY(frame_->mdiArea()->activeSubWindow() != orders->subWindow());
        QCOMPARE(texts(), plain);
        frame_->mdiArea()->setActiveSubWindow(orders->subWindow());
        QCOMPARE(texts(), QStringLiteral("Выгрузить в &банк...|") + plain);
        for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList()) sub->close();
        // Lets the closings and the change of active window be processed, so the last reading sees
        // a frame with no list.
        test::ProgramRun::settle();
        QCOMPARE(texts(), plain);
    }

    void toolbarPositionsAndStates() {
        struct Expect {
            const char* image;
            int x, y;
            bool enabled;
        };
        // Positions are in dialog units from the toolbar's corner; the size, 18 by 16, is the same
        // for all buttons. Only the first three work without a list.
        const Expect buttons[] = {
            {"Exit.gif", 8, 4, true},        {"Member.ico", 24, 4, true},     {"Book.gif", 40, 4, true},
            {"wizIns.ico", 68, 2, false},    {"wizEdit.ico", 86, 2, false},   {"wizDel.ico", 104, 2, false},
            {"wizFirst.ico", 124, 2, false}, {"wizPgUp.ico", 142, 2, false},  {"wizUp.ico", 160, 2, false},
            {"wizFind.ico", 178, 2, false},  {"wizDown.ico", 196, 2, false},  {"wizPgDn.ico", 214, 2, false},
            {"wizLast.ico", 232, 2, false},  {"wizDitto.ico", 252, 2, false}, {"wizHelp.ico", 272, 2, false},
            {"wizSum.png", 292, 2, false},
        };
        DialogUnits du(frame_->font());
        QCOMPARE(frame_->toolbar()->height(), du.y(22));
        for (const Expect& e : buttons) {
            QAbstractButton* b = frame_->buttonByImage(QString::fromLatin1(e.image));
            QVERIFY2(b, e.image);
            QCOMPARE(b->geometry(), du.rect(e.x, e.y, 18, 16));
            QCOMPARE(b->isEnabled(), e.enabled);
            QVERIFY2(!b->icon().pixmap(16, 16).isNull(), e.image);
            QVERIFY(b->text().isEmpty() && b->toolTip().isEmpty());
        }
        for (int command = CmdInsert; command <= CmdHelp; ++command) {
            // The one command in this range without a button. Loops over the commands have to
            // expect a null pointer here.
            if (command == CmdSelect) {
                QVERIFY(!frame_->button(command));
                continue;
            }
            QVERIFY(frame_->button(command));
            QVERIFY(!frame_->button(command)->isEnabled());
        }
    }

    void navigationButtonsFollowTheActiveList() {
        // Collects the numbers of the enabled commands, so that whole button states can be
        // compared as lists; the null check covers CmdSelect.
        auto enabledButtons = [this] {
            QList<int> on;
            for (int command = CmdInsert; command <= CmdTotals; ++command)
                if (frame_->button(command) && frame_->button(command)->isEnabled()) on << command;
            return on;
        };
        QMdiArea* mdi = frame_->mdiArea();
        auto activate = [&](QMdiSubWindow* sub) {
            mdi->setActiveSubWindow(sub);
            // Without this the comparison could still see the buttons of the window that was
            // active before.
            test::ProgramRun::settle();
            QCOMPARE(mdi->activeSubWindow(), sub);
        };
        run_->addPayee("Петров");
        BrowseDataFile(run_->services);
        QTRY_VERIFY(frame_->button(CmdInsert)->isEnabled());
        QMdiSubWindow* payees = mdi->activeSubWindow();
        QVERIFY(payees);
        // Taken as the reference state of the payee list: each time that list comes to the front
        // again, exactly these buttons must be on.
        const QList<int> payeeList = enabledButtons();
        QVERIFY(payeeList.contains(CmdChange));
        auto* orders = openBrowseDorvenki(run_->services, {});
        QTRY_COMPARE(mdi->activeSubWindow(), orders->subWindow());
        // An empty order list cannot offer a change, so its state differs from that of the payee
        // list, and a mix-up between the two would be noticed.
        QTRY_VERIFY(!frame_->button(CmdChange)->isEnabled()); // no orders yet
        const QList<int> orderList = enabledButtons();
        // The payer window takes no commands.
        QMdiSubWindow* payer = openDorvWindow(run_->services);
        QTRY_COMPARE(mdi->activeSubWindow(), payer);
        test::ProgramRun::settle();
        QCOMPARE(enabledButtons(), QList<int>{});
        activate(payees);
        QCOMPARE(enabledButtons(), payeeList);
        activate(orders->subWindow());
        QCOMPARE(enabledButtons(), orderList);
        // Closed while another list is in front again: that list's buttons.
        orders->subWindow()->close();
        test::ProgramRun::settle();
        // Brings the payee list forward explicitly, because after a closing the payer window could
        // be the one in front.
        activate(payees);
        QCOMPARE(enabledButtons(), payeeList);
        // The last list closed: none, without the tooltips the lists gave them.
        payees->close();
        test::ProgramRun::settle();
        // The payer window stays open, so the buttons must go off although the area still has a
        // child.
        QCOMPARE(mdi->subWindowList(), QList<QMdiSubWindow*>{payer});
        QCOMPARE(enabledButtons(), QList<int>{});
        for (int command = CmdInsert; command <= CmdTotals; ++command)
            if (QAbstractButton* b = frame_->button(command)) QVERIFY2(b->toolTip().isEmpty(), qPrintable(b->objectName()));
        BrowseDataFile(run_->services);
        // A list opened after all others have closed must get the same buttons as the first one,
        // so the clearing has not left them stuck.
        QTRY_COMPARE(enabledButtons(), payeeList);
        for (QMdiSubWindow* sub : mdi->subWindowList()) sub->close();
        test::ProgramRun::settle();
        QCOMPARE(enabledButtons(), QList<int>{});
        test::saveScreenshot(frame_->toolbar(), QStringLiteral("toolbar-after-the-last-list"));
    }

    void designedAndMinimumSize() {
        DialogUnits du(frame_->font());
        QCOMPARE(frame_->centralWidget()->size(), du.size(427, 298));
        // Far below the minimum on purpose: the central area must stay at 427 by 298 units, the
        // designed size, which is therefore also the smallest.
        frame_->resize(100, 80);
        QTest::qWait(20);
        QCOMPARE(frame_->centralWidget()->size(), du.size(427, 298));
        frame_->resize(900, 700);
        QTest::qWait(20);
        QCOMPARE(frame_->width(), 900);
        // The box across the toolbar follows the width.
        QCOMPARE(frame_->toolbar()->width(), 900);
        test::saveScreenshot(frame_->toolbar(), QStringLiteral("toolbar-wide"));
    }

    void forwardsCommandsToTheActiveChild() {
        auto* receiver = new Receiver;
        QMdiSubWindow* sub = addChild(receiver, QStringLiteral("Список"));
        frame_->mdiArea()->setActiveSubWindow(sub);
        // Done here in place of a real list, which would set its own commands: the receiver only
        // listens, so its buttons would otherwise stay off.
        frame_->setCommandState(CmdNext, true, QStringLiteral("Следующая запись"));
        frame_->setCommandState(CmdInsert, true, QStringLiteral("Добавить"));
        QCOMPARE(frame_->button(CmdNext)->toolTip(), QStringLiteral("Следующая запись"));

        QTest::mouseClick(frame_->button(CmdInsert), Qt::LeftButton);
        // Awaited, not compared at once, since the command may reach the child through the event
        // loop.
        QTRY_COMPARE(receiver->received, QList<int>{CmdInsert});

        // Held down: once on the press, again from 0.5 s on.
        receiver->received.clear();
        QTest::mousePress(frame_->button(CmdNext), Qt::LeftButton);
        QTRY_COMPARE(receiver->received.size(), 1);
        // 350 ms after the press is still short of the half second, so the count must stay at 1.
        // The next wait brings the total to 800 ms, well past it.
        QTest::qWait(350);
        QCOMPARE(receiver->received.size(), 1);
        QTest::qWait(450);
        QTest::mouseRelease(frame_->button(CmdNext), Qt::LeftButton);
        QVERIFY(receiver->received.size() >= 2); // the press and at least one repetition
        // The number of repetitions depends on timing and is not fixed; what matters is that it
        // does not grow in the 250 ms after the release.
        const auto held = receiver->received.size();
        QTest::qWait(250);
        QCOMPARE(receiver->received.size(), held);

        // A child that takes no commands: the buttons go off, and a command forwarded all the same is dropped.
        QMdiSubWindow* plain = addChild(new QWidget, QStringLiteral("Другое"));
        frame_->mdiArea()->setActiveSubWindow(plain);
        QTRY_VERIFY(!frame_->button(CmdInsert)->isEnabled());
        receiver->received.clear();
        // Called directly, because the button is now off and a click on it would send nothing.
        frame_->forwardCommand(CmdInsert);
        // Delivery may be delayed, so an immediate check for an empty list could pass too early.
        QTest::qWait(50);
        QVERIFY(receiver->received.isEmpty());
    }

    void closingAsksNewestFirstAndStopsAtARefusal() {
        // Added first and therefore the older window: the newer one is asked before it and closes,
        // then this one refuses and the frame stays open.
        auto* refuser = new Refuser;
        addChild(refuser, QStringLiteral("Форма"));
        QPointer<QMdiSubWindow> newer = addChild(new QWidget, QStringLiteral("Список"));
        // Makes closing visible: the subwindow deletes itself and the guarded pointer turns null.
        // The deletion is deferred, hence the wait below.
        newer->setAttribute(Qt::WA_DeleteOnClose);
        QSignalSpy closed(frame_.get(), &MainFrame::closed);

        frame_->action(QStringLiteral("actionExit"))->trigger();
        QCOMPARE(refuser->asked, 1);
        QVERIFY(frame_->isVisible());
        // The signal must come only with a real closing, not with an attempt that a child has
        // stopped.
        QCOMPARE(closed.count(), 0);
        QTRY_VERIFY(!newer);

        // Once nothing refuses, the frame closes.
        refuser->parentWidget()->setAttribute(Qt::WA_DeleteOnClose);
        // Deleting the subwindow takes the refuser with it and sends no close event, the only way
        // past a widget that ignores every one.
        delete refuser->parentWidget();
        QTest::mouseClick(frame_->buttonByImage(QStringLiteral("Exit.gif")), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!frame_->isVisible());
    }

    void tilesAndCascades() {
        QList<QMdiSubWindow*> subs;
        for (int i = 0; i < 3; ++i)
            subs << addChild(new QWidget, QStringLiteral("Окно %1").arg(i));
        const QRect area = frame_->mdiArea()->viewport()->rect();

        frame_->action(QStringLiteral("actionTileHorizontal"))->trigger();
        int top = 0;
        QList<QMdiSubWindow*> byTop = subs;
        // Sorted by position, since the test does not prescribe which window gets which place.
        std::sort(byTop.begin(), byTop.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        for (QMdiSubWindow* s : byTop) {
            QCOMPARE(s->x(), 0);
            QCOMPARE(s->width(), area.width());
            // Each window must begin where the previous one ended. With the sum checked against
            // the area below, neither gaps nor a remainder are allowed: a height of 100 has to be
            // shared out as, say, 34, 33 and 33, for 33 three times would leave a row uncovered.
            QCOMPARE(s->y(), top);
            top += s->height();
        }
        QCOMPARE(top, area.height());

        frame_->action(QStringLiteral("actionTileVertical"))->trigger();
        int left = 0;
        QList<QMdiSubWindow*> byLeft = subs;
        std::sort(byLeft.begin(), byLeft.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        for (QMdiSubWindow* s : byLeft) {
            QCOMPARE(s->y(), 0);
            QCOMPARE(s->height(), area.height());
            // The same rule turned sideways: full height, edges touching, widths adding up to the
            // whole area.
            QCOMPARE(s->x(), left);
            left += s->width();
        }
        QCOMPARE(left, area.width());

        // Minimised windows line up along the bottom and the others tile above them.
        subs[2]->showMinimized();
        frame_->action(QStringLiteral("actionArrangeIcons"))->trigger();
        // Both sides use QRect::bottom(), which is the last row inside the rectangle, so equal
        // values mean flush with the edge.
        QCOMPARE(subs[2]->geometry().bottom(), area.bottom());
        QCOMPARE(subs[2]->x(), 0);
        frame_->action(QStringLiteral("actionTileHorizontal"))->trigger();
        // Strictly less: the last row of the tiled window must lie above the first row of the
        // minimised one.
        QVERIFY(subs[0]->geometry().bottom() < subs[2]->y());

        frame_->action(QStringLiteral("actionCascade"))->trigger();
        QVERIFY(subs[0]->pos() != subs[1]->pos());
    }

    void windowMenuListsChildren() {
        QMdiSubWindow* a = addChild(new QWidget, QStringLiteral("Первое"));
        addChild(new QWidget, QStringLiteral("Второе"));
        QMenu* menu = nullptr;
        for (QAction* top : frame_->menuBar()->actions())
            if (top->text() == QStringLiteral("&Окно")) menu = top->menu();
        QVERIFY(menu);
        // The list of windows is read only after this signal, so the menu can add the children
        // that are open now.
        Q_EMIT menu->aboutToShow();
        QStringList texts;
        QAction* first = nullptr;
        for (QAction* act : menu->actions()) {
            // Window entries are told from the fixed commands by the digit after the ampersand:
            // "&1 Первое" counts, "&Разложить" does not.
            if (act->text().startsWith(QLatin1Char('&')) && act->text().at(1).isDigit()) {
                texts << act->text();
                if (!first) first = act;
            }
        }
        QCOMPARE(texts, (QStringList{QStringLiteral("&1 Первое"), QStringLiteral("&2 Второе")}));
        first->trigger();
        // The second window was added last, so the first can only have become current through its
        // menu entry.
        QCOMPARE(frame_->mdiArea()->currentSubWindow(), a);
    }

    void clipboardCommandsReachTheFocusField() {
        auto* edit = new QLineEdit(QStringLiteral("Плательщик"));
        QMdiSubWindow* sub = addChild(edit, QStringLiteral("Поле"));
        frame_->mdiArea()->setActiveSubWindow(sub);
        frame_->activateWindow();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // Selects the first five letters, "Плате". Copy leaves the text alone, cut leaves "льщик",
        // and pasting at position 5, its end, gives "льщикПлате".
        edit->setSelection(0, 5);
        frame_->action(QStringLiteral("actionCopy"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Плате"));
        frame_->action(QStringLiteral("actionCut"))->trigger();
        QCOMPARE(edit->text(), QStringLiteral("льщик"));
        edit->setCursorPosition(5);
        frame_->action(QStringLiteral("actionPaste"))->trigger();
        QCOMPARE(edit->text(), QStringLiteral("льщикПлате"));

        // A spin box edits through its inner line edit.
        auto* spin = new QSpinBox;
        spin->setValue(42);
        frame_->mdiArea()->setActiveSubWindow(addChild(spin, QStringLiteral("Число")));
        spin->setFocus();
        // The focus is reported by the spin box itself, so a command that looked only for a
        // focused QLineEdit would find nothing to copy.
        QTRY_VERIFY(spin->hasFocus());
        spin->selectAll();
        frame_->action(QStringLiteral("actionCopy"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("42"));

        // Focus on a window that holds a field: the field, not focused, is left alone.
        auto* box = new QWidget;
        box->setFocusPolicy(Qt::StrongFocus);
        auto* field = new QLineEdit(QStringLiteral("не трогать"), box);
        frame_->mdiArea()->setActiveSubWindow(addChild(box, QStringLiteral("Окно")));
        // Everything is selected so that a cut that wrongly reached the field would empty it and
        // show up in the last check.
        field->selectAll();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        frame_->action(QStringLiteral("actionCut"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("не трогать"));
    }

    void listCommandsStartTheirWindows() {
        int payees = 0, orders = 0;
        // Counters replace the real windows, so the test sees only that a command reaches the
        // starter registered under this name.
        starters_["BrowseDataFile"] = [&] { ++payees; };
        starters_["BrowseDorvenki"] = [&] { ++orders; };
        frame_->action(QStringLiteral("actionPayeeList"))->trigger();
        QTest::mouseClick(frame_->buttonByImage(QStringLiteral("Member.ico")), Qt::LeftButton);
        QTest::mouseClick(frame_->buttonByImage(QStringLiteral("Book.gif")), Qt::LeftButton);
        frame_->action(QStringLiteral("actionOrderList"))->trigger();
        // Two for each list: once from the menu and once from the toolbar button.
        QCOMPARE(payees, 2);
        QCOMPARE(orders, 2);

        frame_->action(QStringLiteral("actionPayer"))->trigger();
        frame_->action(QStringLiteral("actionPayer"))->trigger();
        // The payer window is opened without a starter, and a second command opens a second window
        // instead of raising the first.
        QCOMPARE(frame_->mdiArea()->subWindowList().size(), 2);
        // Deleted outright, without a close event. The loop runs over the list returned by value,
        // so removing windows does not disturb it.
        for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList()) delete sub;
    }

    void aboutBlocksTheFrameUntilItCloses() {
        bool blocked = false;
        // Queued before the trigger below, which returns only when the dialog has closed; the
        // lambda then runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            QWidget* about = QApplication::activeModalWidget();
            QVERIFY(about && about != frame_.get());
            QCOMPARE(about->windowTitle(), QStringLiteral("О программе..."));
            blocked = QApplication::activeModalWidget() != frame_.get() && !frame_->isActiveWindow();
            about->close();
        });
        frame_->action(QStringLiteral("actionAbout"))->trigger();
        // Stays false if the lambda never ran or failed a check early, so a missing dialog cannot
        // pass unnoticed.
        QVERIFY(blocked);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void printerSetUpKeepsTheChoice() {
        // Arranges the reply to the next printer dialog and must be called before the command. The
        // captures are copies, since the function has returned by the time the timer fires, but
        // okText points to the caller's string, which has to live until then.
        auto answer = [](bool accept, QString* okText) {
            QTimer::singleShot(0, [=] {
                auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                // The dialog may hold more than one button box, so each is asked for an OK button.
                for (auto* box : dialog->findChildren<QDialogButtonBox*>())
                    if (auto* ok = box->button(QDialogButtonBox::Ok)) *okText = ok->text();
                test::saveScreenshot(dialog, QStringLiteral("printer"));
                if (accept)
                    dialog->accept();
                else
                    dialog->reject();
            });
        };
        QString okText;
        answer(false, &okText);
        frame_->action(QStringLiteral("actionPrinter"))->trigger();
        QCOMPARE(okText, QStringLiteral("OK"));
        // Cancelling the first dialog must leave the program without a chosen printer, just as
        // before.
        QVERIFY(!run_->services.printer);

        answer(true, &okText);
        frame_->action(QStringLiteral("actionPrinter"))->trigger();
        QVERIFY(run_->services.printer);
        QCOMPARE(run_->services.printer, frame_->printer());
        QPrinter* kept = run_->services.printer;
        // A setting that differs from the default of one copy: if the cancelled dialog replaced or
        // reset the printer, the count would no longer be 2.
        frame_->printer()->setCopyCount(2);
        answer(false, &okText);
        frame_->action(QStringLiteral("actionPrinter"))->trigger();
        QCOMPARE(run_->services.printer, kept);
        QCOMPARE(kept->copyCount(), 2);
    }

    // A PDF is printed through the dialog's file output, there even where no printer is set up.
    void printerSetUpChoosesAPdfFile() {
        test::TempDir dir;
        const QString file = QString::fromStdString(dir.file("orders.pdf"));
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // A failed check closes the dialog too, so the test fails rather than waits.
            struct Close {
                QDialog* dialog;
                // Runs on every way out of the lambda. After accept() the dialog is already hidden
                // and nothing happens; after a failed check it is still visible and gets rejected,
                // which lets the blocked trigger return.
                ~Close() {
                    if (dialog->isVisible()) dialog->reject();
                }
            } close{dialog};
            // These object names belong to Qt's own print dialog for Unix, not to this program.
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            QVERIFY(printers && name);
            // The file output comes after the system's printers.
            QVERIFY(printers->count() > 0);
            QVERIFY2(printers->itemText(printers->count() - 1).contains(QStringLiteral("PDF")),
                     qPrintable(printers->itemText(printers->count() - 1)));
            printers->setCurrentIndex(printers->count() - 1);
            // Entered after the PDF output has been chosen, so that the name applies to that
            // output.
            name->setText(file);
            dialog->accept();
        });
        frame_->action(QStringLiteral("actionPrinter"))->trigger();
        QVERIFY(run_->services.printer);
        QCOMPARE(run_->services.printer->outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(run_->services.printer->outputFileName(), file);
    }

    void helpMenuOpensTheHelpFile() {
        HelpViewer& help = run_->help();
        QCOMPARE(helpTopicFor(frame_.get()), QStringLiteral("Main"));
        for (const char* item : {"actionHelpContents", "actionHelpSearch", "actionHelpOnHelp"}) {
            frame_->action(QString::fromLatin1(item))->trigger();
            QVERIFY2(help.window() && help.window()->isVisible(), item);
            help.window()->close();
            // The viewer drops its window some time after the close. Waiting for that makes sure
            // the next item has to open a window of its own and is not credited with this one.
            QTRY_VERIFY(!help.window());
        }
    }

    // Not a check: renders the frame with the payer window for looking at (tools/screenshots.sh).
    void render() {
        // Filled in before the window opens, so that the form has these details to show.
        PayerDetails& payer = run_->payer;
        payer.Name = cp1251("ООО \"Ромашка\"");
        payer.INN = "7701234567";
        payer.Bank = cp1251("ПАО Сбербанк г. Москва");
        payer.korr_shet = "30101810400000000225";
        payer.shet = "40702810938000012345";
        payer.bik = "044525225";
        DorvWindow(run_->services);
        // Grabbed before its first layout pass, the bank field would still show a scroll bar.
        QTest::qWait(50);
        QVERIFY(!frame_->grab().isNull());
        test::saveScreenshot(frame_.get(), QStringLiteral("frame"));
        for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList())
            sub->close();
    }
};

QTEST_MAIN(FrameTest)
#include "frame_guitest.moc"
