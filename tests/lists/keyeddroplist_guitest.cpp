// The keyed drop list over a real payee file, typed into as a user does.
#include <QFont>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

#include "base/cp1251.h"
#include "data/fileaccess.h"
#include "data/task.h"
#include "lists/ui/keyeddroplist.h"
#include "support/guisupport.h"
#include "support/programrun.h"

using namespace dorv;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

using PayeeDropList = RecordDropList<DataFileRecord>;

struct Added {
    int number = 0;
    std::int64_t position = 0;
};

// A payee file in a fresh folder and a small form of its own: an entry before the drop list and one
// after it. The run's frame is not shown.
struct Run : test::ProgramRun {
    Task task{"UpdateDorvenki"};
    QWidget form;
    QLineEdit* before = new QLineEdit(&form);
    PayeeDropList* list = nullptr;
    QLineEdit* after = new QLineEdit(&form);

    explicit Run(std::initializer_list<const char*> names = {}) : ProgramRun(test::StandInFrame::hidden()) {
        for (const char* n : names) add(n);
        files->OpenForUse(task, FileId::DataFile);
    }
    ~Run() {
        delete list;
        files->CloseAfterUse(task, FileId::DataFile);
    }

    Added add(const char* name) {
        Added a;
        a.number = addPayee(name, {}, &a.position);
        return a;
    }
    void remove(int number) {
        Task t("Other user");
        files->OpenForUse(t, FileId::DataFile);
        t.DTF.POLUCH_ID = number;
        files->ReadByKey(t, FileId::DataFile, KeyId::DTF_KEYCUST_ID);
        files->DeleteCurrent(t, FileId::DataFile, false);
        files->CloseAfterUse(t, FileId::DataFile);
    }

    // The drop list as the order form opens it, showing the order's payee number.
    PayeeDropList* open(int payee = 0) {
        list = new PayeeDropList(dropListSetup(files->payeeView(task, KeyId::DTF_KEYNAME),
                                               files->payeeView(task, KeyId::DTF_KEYCUST_ID), &DataFileRecord::NAME,
                                               &DataFileRecord::POLUCH_ID, 40, u("Получатель")),
                                 &form);
        list->setAnswerer(&answerer);
        QObject::connect(list, &KeyedDropList::chosen, list, [this] { task.DOR.POLUCHATEL_ID = chosenNumber(); });
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(before);
        layout->addWidget(list);
        layout->addWidget(after);
        task.DOR.POLUCHATEL_ID = payee;
        list->showNumber(payee);
        form.resize(400, 120);
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form)) qWarning("form not active");
        list->entry()->setFocus(Qt::TabFocusReason);
        return list;
    }
    int chosenNumber() const { return list->current() ? list->current()->record.POLUCH_ID : 0; }
    QLineEdit* entry() const { return list->entry(); }
    void tabOut() {
        QTest::keyClick(entry(), Qt::Key_Tab);
        after->setFocus(Qt::TabFocusReason); // offscreen focus chains are not always complete
    }
};

} // namespace

class KeyedDropListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp"));
        test::useProgramFonts();
    }

    // Each step: typed text or a key, then what the entry shows and which part of it is selected.
    void completionPauseResumeAndBackspace() {
        struct Step {
            const char* typed;
            Qt::Key key;
            const char* text;
            const char* selected;
            const char* payee; // the chosen payee's name afterwards
        };
        const Step steps[] = {
            {"и", {}, "Иваненко", "ваненко", "Иваненко"}, // lower case; the first by name
            {"вано", {}, "Иванов", "в", "Иванов"},
            {nullptr, Qt::Key_Backspace, "Иваненко", "енко", "Иваненко"}, // "иван" completes again
            {nullptr, Qt::Key_Backspace, "Иваненко", "ненко", "Иваненко"},
            {"ж", {}, "Иваж", "", "Иваненко"},                // nothing begins so: paused
            {nullptr, Qt::Key_Home, "Иваж", "", "Иваненко"},  // a non-character key keeps it paused
            {"п", {}, "пИваж", "", "Иваненко"},                // only resumes
            {"е", {}, "Петров", "тров", "Петров"},             // completes "пе" again
            {nullptr, Qt::Key_Backspace, "Петров", "етров", "Петров"},
            {nullptr, Qt::Key_Backspace, "", "", "Петров"},    // empty text completes nothing
            {"ив", {}, "Иваненко", "аненко", "Иваненко"},
            {nullptr, Qt::Key_Right, "Иваненко", "", "Иваненко"}, // arrows are no character keys: pause
            {"ы", {}, "Иваненкоы", "", "Иваненко"},
            {"о", {}, "Иваненкоыо", "", "Иваненко"},
        };
        Run run({"Петров", "Иванов", "Иваненко", "Сидоров"});
        run.open();
        for (const Step& s : steps) {
            if (s.typed) test::typeText(run.entry(), u(s.typed));
            else QTest::keyClick(run.entry(), s.key);
            const QString at = u(s.typed ? s.typed : "<key>");
            QVERIFY2(run.entry()->text() == u(s.text), qPrintable(at + QStringLiteral(": ") + run.entry()->text()));
            QVERIFY2(run.entry()->selectedText() == u(s.selected), qPrintable(at + QStringLiteral(": ") + run.entry()->selectedText()));
            QCOMPARE(toUtf8(run.list->current()->record.NAME.str()), std::string(s.payee));
            QCOMPARE(run.task.DOR.POLUCHATEL_ID, run.chosenNumber());
        }
    }

    void leavingTakesTheFirstPayeeBeginningWithTheText() {
        Run run({"Петров", "Иванов", "Иваненко"});
        run.open(1);
        QCOMPARE(run.entry()->text(), u("Петров"));
        run.entry()->setText(u("иванов"));
        run.tabOut();
        QCOMPARE(run.entry()->text(), u("Иванов"));
        QCOMPARE(run.task.DOR.POLUCHATEL_ID, 2);
        // An emptied entry left: every name begins with the empty text.
        run.entry()->setFocus(Qt::TabFocusReason);
        run.entry()->clear();
        run.tabOut();
        QCOMPARE(run.entry()->text(), u("Иваненко"));
        QCOMPARE(run.task.DOR.POLUCHATEL_ID, 3);
    }

    void twoPayeesOfOneNameKeepTheOneShown() {
        Run run({"Иванов", "Иванов"});
        run.open(2);
        run.tabOut();
        QCOMPARE(run.task.DOR.POLUCHATEL_ID, 2);
    }

    // The order's payee number, when it names no payee, is replaced at once by the payee shown.
    void openingShowsTheOrdersPayeeOrTakesTheFirst() {
        struct Case {
            int payee;
            PayeeDropList::Shown shown;
            const char* text;
            int stored;
        } cases[] = {
            {2, PayeeDropList::Shown::Found, "Андреев", 2},
            {0, PayeeDropList::Shown::First, "Андреев", 2},
            {77, PayeeDropList::Shown::First, "Андреев", 2},
        };
        for (const Case& c : cases) {
            Run run({"Борисов", "Андреев"});
            run.open(c.payee);
            QCOMPARE(run.entry()->text(), u(c.text));
            QCOMPARE(run.task.DOR.POLUCHATEL_ID, c.stored);
            QCOMPARE(run.list->showNumber(c.payee), c.shown);
        }
        Run empty;
        QSignalSpy unknown(empty.open(0), &KeyedDropList::unknownName);
        QCOMPARE(empty.list->showNumber(0), PayeeDropList::Shown::Nothing);
        QVERIFY(empty.entry()->text().isEmpty());
        QCOMPARE(empty.task.DOR.POLUCHATEL_ID, 0);
        empty.tabOut(); // nothing typed, nothing to add
        QCOMPARE(unknown.count(), 0);
        QVERIFY(!empty.list->isDropped());
        empty.list->showDropDown();
        QVERIFY(!empty.list->isDropped());
    }

    // The form adds the payee on "unknownName"; OK shows the new one, Cancel empties the entry.
    void unknownNameIsReportedOnLeaving() {
        Run run({"Петров"});
        QSignalSpy unknown(run.open(1), &KeyedDropList::unknownName);
        run.entry()->clear();
        test::typeText(run.entry(), u("Сидоров"));
        QTest::keyClick(run.entry(), Qt::Key_Return);
        QCOMPARE(unknown.count(), 1);
        QCOMPARE(unknown.front().front().toString(), u("Сидоров"));
        QCOMPARE(run.task.DOR.POLUCHATEL_ID, 1);

        Added added = run.add("Сидоров");
        QVERIFY(run.list->showRecordAt(added.position));
        QCOMPARE(run.entry()->text(), u("Сидоров"));
        QCOMPARE(run.task.DOR.POLUCHATEL_ID, added.number);
        run.tabOut();
        QCOMPARE(unknown.count(), 1);

        run.entry()->setFocus(Qt::TabFocusReason);
        run.entry()->setText(u("Козлов"));
        run.tabOut();
        QCOMPARE(unknown.count(), 2);
        run.list->clearEntry();
        QVERIFY(run.entry()->text().isEmpty());
        QVERIFY(run.entry()->hasFocus());
        QCOMPARE(run.task.DOR.POLUCHATEL_ID, added.number);
    }

    void droppedDownRowsScrollAndChoose() {
        Run run({"А01", "А02", "А03", "А04", "А05", "А06", "А07", "А08", "А09", "А10", "А11", "А12"});
        run.open(11); // А11: near the end, so it stands lower to keep five rows
        QTest::keyClick(run.entry(), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(run.list->isDropped());
        QCOMPARE(run.list->droppedRows(), (QStringList{u("А08"), u("А09"), u("А10"), u("А11"), u("А12")}));
        QCOMPARE(run.list->droppedHighlight(), 3);
        test::saveScreenshot(run.list->dropDown(), QStringLiteral("keyeddroplist_dropped"));
        QWidget* popup = run.list->dropDown();
        QTest::keyClick(popup, Qt::Key_Home);
        QCOMPARE(run.list->droppedRows().front(), u("А01"));
        QTest::keyClick(popup, Qt::Key_PageDown);
        QCOMPARE(run.list->droppedRows(), (QStringList{u("А06"), u("А07"), u("А08"), u("А09"), u("А10")}));
        QCOMPARE(run.list->droppedHighlight(), 0);
        QTest::keyClick(popup, Qt::Key_End);
        QCOMPARE(run.list->droppedRows(), (QStringList{u("А08"), u("А09"), u("А10"), u("А11"), u("А12")}));
        QCOMPARE(run.list->droppedHighlight(), 4);
        QTest::keyClick(popup, Qt::Key_Escape);
        QVERIFY(!run.list->isDropped());
        QCOMPARE(run.task.DOR.POLUCHATEL_ID, 11); // closing without a choice changes nothing

        run.list->showDropDown();
        QTest::keyClick(run.list->dropDown(), Qt::Key_Up);
        QTest::keyClick(run.list->dropDown(), Qt::Key_Return);
        QVERIFY(!run.list->isDropped());
        QCOMPARE(run.entry()->text(), u("А10"));
        QCOMPARE(run.task.DOR.POLUCHATEL_ID, 10);
        // A click on a row chooses it: the header, then A08..A12 around A10.
        run.list->showDropDown();
        QCOMPARE(run.list->droppedRows().front(), u("А08"));
        const int rowHeight = run.list->dropDown()->fontMetrics().height() + 2;
        QTest::mouseClick(run.list->dropDown(), Qt::LeftButton, {}, QPoint(20, 1 + rowHeight * 4 + rowHeight / 2));
        QVERIFY(!run.list->isDropped());
        QCOMPARE(run.entry()->text(), u("А11")); // the fourth row, below the header
        QCOMPARE(run.task.DOR.POLUCHATEL_ID, 11);
        run.list->showNumber(10);
        // Up and Down in the closed entry step through the rows too.
        QTest::keyClick(run.entry(), Qt::Key_Down);
        QCOMPARE(run.entry()->text(), u("А11"));
        QCOMPARE(run.task.DOR.POLUCHATEL_ID, 11);
    }

    // The open list's scroll bar and the wheel move its page as the keys do; the thumb goes to a
    // place in the key and then shows where the highlighted row stands.
    void droppedDownBarAndWheelMoveThePage() {
        Run run({"А01", "А02", "А03", "А04", "А05", "А06", "А07", "А08", "А09", "А10", "А11", "А12"});
        run.open(1);
        run.list->showDropDown();
        auto* bar = run.list->dropDown()->findChild<QScrollBar*>();
        QVERIFY(bar && bar->isVisible());
        const QStringList first{u("А01"), u("А02"), u("А03"), u("А04"), u("А05")};
        const QStringList last{u("А08"), u("А09"), u("А10"), u("А11"), u("А12")};
        struct Step {
            QAbstractSlider::SliderAction action;
            QStringList rows;
            int highlight;
        };
        const Step steps[] = {
            {QAbstractSlider::SliderPageStepAdd, {u("А06"), u("А07"), u("А08"), u("А09"), u("А10")}, 0},
            {QAbstractSlider::SliderSingleStepSub, {u("А05"), u("А06"), u("А07"), u("А08"), u("А09")}, 0},
            {QAbstractSlider::SliderSingleStepAdd, {u("А05"), u("А06"), u("А07"), u("А08"), u("А09")}, 1},
            {QAbstractSlider::SliderToMaximum, last, 4},
            {QAbstractSlider::SliderPageStepSub, {u("А03"), u("А04"), u("А05"), u("А06"), u("А07")}, 4},
            {QAbstractSlider::SliderToMinimum, first, 0},
        };
        for (const Step& step : steps) {
            bar->triggerAction(step.action);
            QCOMPARE(run.list->droppedRows(), step.rows);
            QCOMPARE(run.list->droppedHighlight(), step.highlight);
        }

        bar->setSliderDown(true);
        bar->setSliderPosition(100);
        bar->setSliderDown(false);
        QCOMPARE(run.list->droppedRows(), last);
        QCOMPARE(run.list->droppedHighlight(), 4);
        QTRY_COMPARE(bar->value(), 100);

        // Two notches towards the user, then one away: a record each.
        QWidget* popup = run.list->dropDown();
        auto wheel = [&](int delta) {
            const QPointF at(20, 20);
            QWheelEvent e(at, popup->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
            QApplication::sendEvent(popup, &e);
        };
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        wheel(-240);
        QCOMPARE(run.list->droppedHighlight(), 2);
        wheel(120);
        QCOMPARE(run.list->droppedHighlight(), 1);
        QCOMPARE(run.list->droppedRows(), first);
    }

    // Another user deletes payees the list shows: no ghost is chosen, nothing breaks.
    void deletedPayeeIsNeverChosen() {
        Run run({"Алексеев", "Борисов", "Васильев"});
        run.open(2);
        run.list->showDropDown();
        QCOMPARE(run.list->droppedHighlight(), 1);
        run.remove(2);
        QTest::keyClick(run.list->dropDown(), Qt::Key_Return);
        QCOMPARE(run.list->droppedRows(), (QStringList{u("Алексеев"), u("Васильев")}));
        QCOMPARE(run.task.DOR.POLUCHATEL_ID, 2); // not chosen: the form still holds what it held
        QTest::keyClick(run.list->dropDown(), Qt::Key_Escape);

        // The shown payee itself has gone: leaving with its name asks for it anew.
        QSignalSpy unknown(run.list, &KeyedDropList::unknownName);
        run.tabOut();
        QCOMPARE(unknown.count(), 1);
        QVERIFY(!run.list->current());
        QVERIFY(!run.list->reread());
        QVERIFY(!run.list->showRecordAt(2));

        run.remove(1);
        run.remove(3);
        run.entry()->setFocus(Qt::TabFocusReason);
        test::typeText(run.entry(), u("В"));
        QVERIFY(!run.list->current());
        run.list->showDropDown();
        QVERIFY(!run.list->isDropped());
    }

    void characterWindows1251LacksIsRefused() {
        Run run({"Петров"});
        run.open(1);
        run.entry()->clear();
        test::typeText(run.entry(), u("П€"));
        test::typeText(run.entry(), u("日"));
        QCOMPARE(run.entry()->text(), u("П€")); // the euro sign is in Windows-1251
        QCOMPARE(run.answerer.asked.size(), std::size_t(1));
        QCOMPARE(toUtf8(run.answerer.asked.front().title), std::string("Недопустимый символ"));
        QVERIFY(toUtf8(run.answerer.asked.front().text).find("U+65E5") != std::string::npos);
    }
};

QTEST_MAIN(KeyedDropListTest)
#include "keyeddroplist_guitest.moc"
