// The payment order form driven as a user does, over real data files: defaults, the payee drop
// list, the sum button, the history key, the editable number.
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include "base/dates.h"
#include "lists/ui/keyeddroplist.h"
#include "registers/orders/orderrun.h"
#include "support/singletaxpayment.h"
#include "widgets/dialogunits.h"
#include "widgets/helpviewer.h"

using namespace dorv;
using namespace dorv::test;

namespace {

StandardDate day(int y, int m, int d) { return dateFromYmd({y, m, d}); }

// The payee of the single tax payment; its number.
int addTreasury(OrderRun& run) { return run.addPayee("", fillTreasuryPayee); }

std::string text(const auto& field) { return toUtf8(field.text()); }

struct OrderForm {
    OrderRun& run;
    BrowseDorvenkiWindow* list = run.openList();

    // Opens the form for a new order, or for the highlighted one.
    void open(int request = InsertRequest) {
        list->edit(request);
        OrderRun::settle();
        QVERIFY(run.form());
    }
    KeyedDropList* payee() { return run.field<KeyedDropList>("payee"); }
    QLineEdit* payeeEntry() { return payee()->entry(); }
    QLineEdit* entry(const char* name) { return run.field<QLineEdit>(name); }
    QSpinBox* date() { return run.field<QSpinBox>("date"); }
    QComboBox* kind() { return run.field<QComboBox>("kind"); }
    QComboBox* status() { return run.field<QComboBox>("status"); }
    QTabWidget* sheet() { return run.field<QTabWidget>("sheet"); }
    // Ctrl+Tab where the focus is, as the user brings the other tab forward.
    void nextTab() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        OrderRun::settle();
    }
    DorvenkiRecord& order() { return list->task().DOR; }
    // Focus on w, then Tab out of it, as the user leaves a field.
    static void leave(QWidget* w) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Tab);
        OrderRun::settle();
    }
    // A sum the order may be saved with, in its field as if typed.
    void typeSum(const char* sum = "100") { entry("sum")->setText(u(sum)); }
    static void retype(QWidget* w, const char* text) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Backspace);
        typeText(w, u(text));
    }
};

} // namespace

class OrderFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp"));
        useProgramFonts();
    }

    // A new order in empty files: number 1, today, "электронно" shown by the item "Электронно", payee 0.
    void newOrderDefaultsAndTheKindOfPayment() {
        OrderRun run;
        OrderForm f{run};
        f.open();
        QCOMPARE(run.form()->windowTitle(), u("Изменение Платежного Поручения"));
        QCOMPARE(f.entry("number")->text().trimmed(), u("1"));
        QVERIFY(f.entry("number")->isEnabled());
        QVERIFY(f.entry("number")->hasFocus());
        QCOMPARE(f.date()->value(), static_cast<int>(today()));
        QCOMPARE(f.kind()->currentText(), u("Электронно"));
        QCOMPARE(f.kind()->count(), 2);
        QVERIFY(f.payeeEntry()->text().isEmpty());
        // Nothing typed: Cancel asks nothing.
        run.press("cancel");
        QVERIFY(!run.form());
        QVERIFY(run.titles().empty());

        f.open();
        f.typeSum();
        run.press("ok");
        auto saved = run.orders();
        QCOMPARE(saved.size(), std::size_t(1));
        QCOMPARE(saved[0].PL_ID, 1u);
        QCOMPARE(saved[0].PL_DATA, today());
        QCOMPARE(toUtf8(saved[0].VID_PLATEZA.text()), std::string("электронно")); // unchanged until picked
        QCOMPARE(saved[0].POLUCHATEL_ID, 0);

        f.open(ChangeRequest);
        f.kind()->setFocus();
        QTest::keyClick(f.kind(), Qt::Key_Down); // the user picks "Почтой"
        QCOMPARE(f.kind()->currentText(), u("Почтой"));
        run.press("ok");
        QCOMPARE(toUtf8(run.orders()[0].VID_PLATEZA.text()), std::string("Почтой"));
    }

    // With payees, a new order names the first payee by name at once: it is the one its drop list shows.
    void aNewOrderTakesTheFirstPayeeShown() {
        OrderRun run;
        run.addPayee("Сидоров");
        int first = run.addPayee("Алексеев");
        OrderForm f{run};
        f.open();
        QCOMPARE(f.payeeEntry()->text().trimmed(), u("Алексеев"));
        run.press("cancel");
        QVERIFY(run.titles().empty());
        f.open();
        f.typeSum();
        run.press("ok");
        QCOMPARE(run.orders().back().POLUCHATEL_ID, first);
    }

    void dateSpinStepsByDaysAndReadsEveryEntryForm() {
        OrderRun run;
        run.addOrder(day(2024, 2, 28), 0);
        OrderForm f{run};
        f.open(ChangeRequest);
        QCOMPARE(f.date()->text().trimmed(), u("28 февраля 2024"));
        f.date()->setFocus();
        QTest::keyClick(f.date(), Qt::Key_Up);
        QTest::keyClick(f.date(), Qt::Key_Up);
        QCOMPARE(f.date()->text().trimmed(), u("1 марта 2024")); // a leap year
        QTest::keyClick(f.date(), Qt::Key_Down);
        QCOMPARE(f.date()->value(), static_cast<int>(day(2024, 2, 29)));
        struct Case {
            const char* typed;
            StandardDate expected;
        };
        for (Case c : {Case{"5 марта 2024", day(2024, 3, 5)}, Case{"марта 6 2024", day(2024, 3, 6)},
                       Case{"07.03.2024", day(2024, 3, 7)}, Case{"8 мар 24", day(2024, 3, 8)}}) {
            OrderForm::retype(f.date(), c.typed);
            OrderForm::leave(f.date());
            QCOMPARE(f.order().PL_DATA, c.expected);
        }
        // A date "@D18B" cannot hold is refused: the field keeps its date.
        for (const char* bad : {"31.02.2024", "1.1.1700"}) {
            OrderForm::retype(f.date(), bad);
            OrderForm::leave(f.date());
            QCOMPARE(f.order().PL_DATA, day(2024, 3, 8));
        }
        f.typeSum();
        run.press("ok");
        QCOMPARE(run.orders()[0].PL_DATA, day(2024, 3, 8));
    }

    // Lower-case letters complete to the name; leaving the entry stores that payee's number.
    void typedLettersCompleteTheName() {
        OrderRun run;
        run.addPayee("Иванов");
        int petrov = run.addPayee("Петров");
        run.addPayee("Сидоров");
        OrderForm f{run};
        f.open();
        // A character Windows-1251 lacks is refused with the program's message.
        OrderForm::retype(f.payeeEntry(), "Ω");
        QCOMPARE(run.answerer.asked.size(), std::size_t(1));
        QVERIFY(f.payeeEntry()->text().isEmpty());
        OrderForm::retype(f.payeeEntry(), "пет");
        QCOMPARE(f.payeeEntry()->text().trimmed(), u("Петров"));
        OrderForm::leave(f.payeeEntry());
        QCOMPARE(f.order().POLUCHATEL_ID, petrov);
        QVERIFY(!run.payeeForm());
        f.typeSum();
        run.press("ok");
        QCOMPARE(run.orders().back().POLUCHATEL_ID, petrov);
    }

    // The payee's details are only shown here, but warned about as in the payee form: the warning
    // follows the payee chosen, and OK asks before an order to a payee with wrong details is saved.
    void thePayeesWrongDetailsWarnAtThePayee() {
        OrderRun run;
        auto details = [](const char* inn, const char* bik, const char* shet) {
            return [=](DataFileRecord& p) {
                p.INN = inn;
                p.BIK = bik;
                p.SHET = shet;
            };
        };
        int ivanov = run.addPayee("Иванов", details("7707083893", "049805746", "40602810700000000026"));
        int petrov = run.addPayee("Петров", details("7707083893", "049805746", "40602810700000000025"));
        OrderForm f{run};
        f.open();
        QCOMPARE(f.payee()->toolTip(), u("у получателя ключ счета не сходится с БИК"));
        OrderForm::retype(f.payeeEntry(), "пет");
        OrderForm::leave(f.payeeEntry());
        QCOMPARE(f.order().POLUCHATEL_ID, petrov);
        QVERIFY(f.payee()->toolTip().isEmpty());
        QVERIFY(f.payee()->styleSheet().isEmpty());
        OrderForm::retype(f.payeeEntry(), "ив");
        OrderForm::leave(f.payeeEntry());
        f.typeSum();
        run.answerer.script({ButtonRole::No});
        run.press("ok");
        QCOMPARE(run.titles(), std::vector<std::string>{"Проверка реквизитов"});
        QVERIFY(run.form());
        QVERIFY(run.orders().front().POLUCHATEL_ID == 0); // the reserved number only
        run.answerer.script({ButtonRole::Yes});
        run.press("ok");
        QVERIFY(!run.form());
        QCOMPARE(run.orders().front().POLUCHATEL_ID, ivanov);
    }

    // An emptied entry, left, selects the first payee by name.
    void anEmptyEntrySelectsTheFirstPayee() {
        OrderRun run;
        int ivanov = run.addPayee("Иванов");
        int sidorov = run.addPayee("Сидоров");
        run.addPayee("Петров");
        run.addOrder(today(), sidorov);
        OrderForm f{run};
        f.open(ChangeRequest);
        QCOMPARE(f.payeeEntry()->text().trimmed(), u("Сидоров"));
        OrderForm::retype(f.payeeEntry(), "");
        OrderForm::leave(f.payeeEntry());
        QCOMPARE(f.payeeEntry()->text().trimmed(), u("Иванов"));
        QCOMPARE(f.order().POLUCHATEL_ID, ivanov);
    }

    // A name no payee begins with opens the payee form with that name: OK there makes the new payee
    // the order's, Cancel empties the entry and keeps the order's payee.
    void anUnknownNameAddsAPayee() {
        for (bool ok : {true, false}) {
            OrderRun run;
            int ivanov = run.addPayee("Иванов");
            OrderForm f{run};
            f.open();
            QCOMPARE(f.order().POLUCHATEL_ID, ivanov);
            OrderForm::retype(f.payeeEntry(), "Яковлев");
            OrderForm::leave(f.payeeEntry());
            QMdiSubWindow* payeeForm = run.payeeForm();
            QVERIFY(payeeForm);
            QCOMPARE(run.field<QPlainTextEdit>("name", payeeForm)->toPlainText().trimmed(), u("Яковлев"));
            QVERIFY(!run.form()->widget()->isEnabled()); // the order form waits for it
            if (ok) {
                run.press("ok", payeeForm);
                OrderRun::settle();
                QVERIFY(!run.payeeForm());
                QCOMPARE(run.payees().size(), std::size_t(2));
                QCOMPARE(f.order().POLUCHATEL_ID, run.payees().back().POLUCH_ID);
                QCOMPARE(f.payeeEntry()->text().trimmed(), u("Яковлев"));
            } else {
                run.press("cancel", payeeForm);
                OrderRun::settle();
                QVERIFY(!run.payeeForm());
                QVERIFY(run.titles().empty()); // the name came with the request: nothing to save
                QCOMPARE(run.payees().size(), std::size_t(1));
                QCOMPARE(f.order().POLUCHATEL_ID, ivanov);
                QVERIFY(f.payeeEntry()->text().isEmpty());
                QVERIFY(f.payeeEntry()->hasFocus());
            }
            QVERIFY(run.form()->widget()->isEnabled());
            QCOMPARE(run.mdi->activeSubWindow(), run.form()); // not the list it blocks
            f.typeSum();
            run.press("ok");
            QCOMPARE(run.orders().back().POLUCHATEL_ID, ok ? 2 : ivanov);
        }
    }

    // "&OK" clicked or pressed with its Alt letter straight from an unknown name saves nothing yet:
    // the payee form comes first, and the order then carries the payee its entry shows.
    void okStraightFromAnUnknownNameAddsThePayeeFirst() {
        for (bool mouse : {true, false}) {
            OrderRun run;
            run.addPayee("Иванов");
            OrderForm f{run};
            f.open();
            f.typeSum();
            OrderForm::retype(f.payeeEntry(), "Яковлев");
            if (mouse) QTest::mouseClick(run.field("ok"), Qt::LeftButton);
            else QTest::keyClick(f.payeeEntry(), Qt::Key_O, Qt::AltModifier);
            QTest::qWait(200); // a button pressed by its letter clicks a moment later
            OrderRun::settle();
            QVERIFY(run.form()); // not saved
            QVERIFY(run.payeeForm());
            run.press("ok", run.payeeForm());
            OrderRun::settle();
            QVERIFY(!run.payeeForm());
            QCOMPARE(QApplication::focusWidget(), run.field("ok"));
            run.press("ok");
            QVERIFY(!run.form());
            QCOMPARE(run.orders().back().POLUCHATEL_ID, 2);
        }
    }

    // The question-mark button reads the sum as its field was left and writes it in "@N13.2".
    void theSumButtonWritesTheSumInFigures() {
        OrderRun run;
        OrderForm f{run};
        f.open();
        struct Case {
            const char* sum;
            const char* figures;
        };
        for (Case c : {Case{"1500,50", "     1,500.50"}, Case{"1 500", "         1.00"}, Case{"  -20.5", "        20.50"},
                       Case{"сумма", "         0.00"}, Case{"12345678901234567890", "##########.##"}}) {
            OrderForm::retype(f.entry("sum"), c.sum);
            OrderForm::leave(f.entry("sum"));
            run.press("sumButton");
            QCOMPARE(run.field<QPlainTextEdit>("sumWords")->toPlainText(), u(c.figures));
        }
        // Typed but not yet left: the button takes the value the field had when it was left.
        OrderForm::retype(f.entry("sum"), "1500,50");
        OrderForm::leave(f.entry("sum"));
        f.entry("sum")->setText(u("99"));
        run.press("sumButton");
        QCOMPARE(run.field<QPlainTextEdit>("sumWords")->toPlainText(), u("     1,500.50"));
        QVERIFY(!run.field<QPushButton>("sumButton")->icon().isNull());
    }

    // "Прописью" writes the sum as its field was left in words; a sum the reading cannot take whole is
    // refused with the program's message, and the words stay as they were.
    void theWordsButtonWritesTheSumInWords() {
        OrderRun run;
        OrderForm f{run};
        f.open();
        auto* words = run.field<QPushButton>("wordsButton");
        QCOMPARE(words->text(), u("&Прописью"));
        QCOMPARE(words->toolTip(), u("Сумма прописью словами"));
        QCOMPARE(words->geometry(), DialogUnits(run.form()->widget()->font()).rect(216, 68, 50, 13));
        auto* sumWords = run.field<QPlainTextEdit>("sumWords");
        OrderForm::retype(f.entry("sum"), "1500,50");
        QTest::mouseClick(words, Qt::LeftButton);
        OrderRun::settle();
        QCOMPARE(sumWords->toPlainText(), u("Одна тысяча пятьсот рублей 50 копеек"));
        QVERIFY(run.titles().empty());
        // Thirteen digits are a sum, but no bank writes trillions in words.
        for (const char* refused : {"1 500", "9999999999999"}) {
            OrderForm::retype(f.entry("sum"), refused);
            QTest::mouseClick(words, Qt::LeftButton);
            OrderRun::settle();
            QCOMPARE(run.titles(), std::vector<std::string>{"Неверная сумма"});
            QCOMPARE(sumWords->toPlainText(), u("Одна тысяча пятьсот рублей 50 копеек"));
            QVERIFY(f.entry("sum")->hasFocus());
        }
        run.press("cancel");
    }

    // Leaving "Сумма" with what is no sum names what is wrong and keeps the focus there; "&OK" saves no
    // order with it. A sum stored before is shown as it is, and kept while nothing is changed.
    void aSumThatIsNoAmountIsRefused() {
        OrderRun run;
        OrderForm f{run};
        f.open();
        struct Case {
            const char* sum;
            const char* says; // part of the message
        } cases[] = {
            {"", "не указана"},          {"сто", "только цифры"},   {"1 500", "без пробелов"},
            {"-100", "отрицательной"},    {"10,505", "двух цифр"},   {"12345678901234", "13 цифр"},
        };
        for (const Case& c : cases) {
            OrderForm::retype(f.entry("sum"), c.sum);
            OrderForm::leave(f.entry("sum"));
            QCOMPARE(run.answerer.asked.size(), std::size_t(1));
            QVERIFY2(toUtf8(run.answerer.asked[0].text).find(c.says) != std::string::npos, c.sum);
            run.answerer.asked.clear();
            QVERIFY(f.entry("sum")->hasFocus());
            QTest::mouseClick(run.field("ok"), Qt::LeftButton);
            OrderRun::settle();
            QVERIFY(run.form());
            QCOMPARE(run.answerer.asked.size(), std::size_t(1));
            run.answerer.asked.clear();
            QVERIFY(f.entry("sum")->hasFocus());
            QVERIFY(run.orders().back().SUMMA.text().empty()); // the reserved number, still unwritten
        }
        OrderForm::retype(f.entry("sum"), "1500,5");
        OrderForm::leave(f.entry("sum"));
        QVERIFY(run.titles().empty());
        QCOMPARE(QApplication::focusWidget(), run.field("sumWords"));
        run.press("ok");
        QVERIFY(!run.form());
        QCOMPARE(run.orders().back().SUMMA.text(), std::string("1500,5"));

        const int old = run.addOrder(today(), 0, "сто рублей");
        QTest::keyClick(f.list->table(), Qt::Key_End);
        QCOMPARE(highlightedNumber(f.list), old);
        f.open(ChangeRequest);
        QCOMPARE(f.entry("sum")->text().trimmed(), u("сто рублей"));
        run.press("ok");
        QVERIFY(!run.form());
        QVERIFY(run.titles().empty());
        f.open(ChangeRequest);
        OrderForm::retype(run.field<QPlainTextEdit>("purpose"), "за май");
        run.press("ok");
        QCOMPARE(run.titles(), std::vector<std::string>{"Неверная сумма"});
        QVERIFY(f.entry("sum")->hasFocus());
        QCOMPARE(run.orders().back().SUMMA.text(), cp1251("сто рублей"));
        QVERIFY(run.orders().back().NAZN_PL.text().empty());
        run.press("cancel");
    }

    // After saving one order, the history key brings its sum back on "Сумма:"; on the payee drop
    // list it does nothing.
    void historyKeyOnTheSumAndOnThePayee() {
        OrderRun run;
        run.addPayee("Алексеев");
        int boris = run.addPayee("Борисов");
        OrderForm f{run};
        f.open();
        OrderForm::retype(f.payeeEntry(), "бор");
        OrderForm::leave(f.payeeEntry());
        OrderForm::retype(f.entry("sum"), "777,10");
        OrderForm::leave(f.entry("sum"));
        run.press("ok");
        QCOMPARE(run.orders().back().POLUCHATEL_ID, boris);

        f.open();
        auto* sum = f.entry("sum");
        QVERIFY(sum->text().isEmpty());
        QTest::keyClick(sum, Qt::Key_Apostrophe, Qt::ControlModifier);
        QCOMPARE(sum->text(), u("777,10"));
        const int payee = f.order().POLUCHATEL_ID;
        const QString shown = f.payeeEntry()->text();
        f.payeeEntry()->setFocus();
        QTest::keyClick(f.payeeEntry(), Qt::Key_Apostrophe, Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Click, f.payeeEntry(), static_cast<Qt::Key>(0x042D), u("э"), Qt::ControlModifier);
        QCOMPARE(f.payeeEntry()->text(), shown);
        QCOMPARE(f.order().POLUCHATEL_ID, payee);
        QVERIFY(payee != boris);
    }

    // A number another order has: the message names "по Номеру", the form stays open with the focus
    // on the number; a free number then saves.
    void aDuplicateNumberKeepsTheFormOpen() {
        OrderRun run;
        run.addOrder(today(), 0);
        run.addOrder(today(), 0);
        OrderForm f{run};
        f.open();
        QCOMPARE(f.entry("number")->text().trimmed(), u("3"));
        OrderForm::retype(f.entry("number"), "1");
        f.typeSum();
        f.entry("sum")->setFocus();
        run.press("ok");
        QVERIFY(run.form());
        QCOMPARE(run.answerer.asked.size(), std::size_t(1));
        QVERIFY(toUtf8(run.answerer.asked[0].text).find("по Номеру") != std::string::npos);
        QVERIFY(f.entry("number")->hasFocus());
        run.answerer.asked.clear();
        OrderForm::retype(f.entry("number"), "7");
        run.press("ok");
        QVERIFY(!run.form());
        QCOMPARE(run.orders().back().PL_ID, 7u);
        QCOMPARE(run.orders().size(), std::size_t(3));
        QCOMPARE(highlightedNumber(f.list), 7);
    }

    // Six digits, as the bank form's number holds: typed, saved and shown in the list; what goes
    // beyond, or is no number, is refused as it is typed, with the message, the number as it was.
    void sixDigitNumbersAndNoMore() {
        OrderRun run;
        OrderForm f{run};
        f.open();
        const struct {
            const char* typed;
            const char* kept; // in the entry afterwards
            bool refused;
        } cases[] = {{"999999", "999999", false}, {"1000000", "100000", true}, {"12а", "12", true}, {"123456", "123456", false}};
        for (const auto& c : cases) {
            run.answerer.asked.clear();
            OrderForm::retype(f.entry("number"), c.typed);
            OrderRun::settle();
            QCOMPARE(f.entry("number")->text(), u(c.kept));
            QCOMPARE(run.answerer.asked.size(), std::size_t(c.refused));
            if (c.refused) {
                QCOMPARE(QString::fromStdString(toUtf8(run.answerer.asked.back().title)), u("Неверный номер"));
                QCOMPARE(QString::fromStdString(toUtf8(run.answerer.asked.back().text)),
                         u("В поле «№ дорвенки» можно ввести только целое число от 0 до 999999."));
            }
        }
        f.typeSum();
        run.press("ok");
        QVERIFY(!run.form());
        QCOMPARE(run.orders().back().PL_ID, 123456u);
        QCOMPARE(f.list->table()->model()->index(f.list->list().pager().highlight(), 0).data().toString().trimmed(), u("123456"));
        // The locator finds it by all six digits.
        run.addOrder(today(), 0);
        QTest::keyClick(f.list->table(), Qt::Key_Home);
        auto* locator = f.list->findChild<QLineEdit*>(QStringLiteral("numberLocator"));
        locator->setFocus();
        typeText(locator, u("123456"));
        QTest::keyClick(locator, Qt::Key_Tab);
        QCOMPARE(highlightedNumber(f.list), 123456);
    }

    // "ЕНП" fills the single tax payment's budget row and code, and makes the treasury the payee when
    // the payee file has it; without it the payee stays. Saved and opened again, the values are kept.
    void theSingleTaxButtonFillsTheBudgetRow() {
        for (bool withTreasury : {true, false}) {
            OrderRun run;
            const int other = run.addPayee("Алексеев", "7707083893");
            const int treasury = withTreasury ? addTreasury(run) : 0;
            OrderForm f{run};
            f.open();
            QCOMPARE(f.order().POLUCHATEL_ID, other);
            OrderForm::retype(f.entry("sum"), "12345,67");
            OrderForm::leave(f.entry("sum"));
            f.nextTab();
            QCOMPARE(f.sheet()->currentIndex(), 1);
            QVERIFY(run.field("singleTaxButton")->isVisible());
            QVERIFY(!f.entry("sum")->isVisible());
            QTest::mouseClick(run.field("singleTaxButton"), Qt::LeftButton);
            OrderRun::settle();
            QCOMPARE(f.status()->currentText(), u("01 — налогоплательщик, плательщик сборов и взносов"));
            QCOMPARE(f.entry("kbk")->text(), u("18201061201010000510"));
            for (const char* zero : {"oktmo", "basis", "period", "docNumber", "docDate", "code"})
                QCOMPARE(f.entry(zero)->text(), u("0"));
            QVERIFY(f.entry("payKindCode")->text().isEmpty());
            QCOMPARE(f.order().POLUCHATEL_ID, withTreasury ? treasury : other);
            QCOMPARE(f.payeeEntry()->text().trimmed(), withTreasury ? u("Казначейство России (ФНС России)") : u("Алексеев"));
            run.press("ok");
            QVERIFY(!run.form());
            QVERIFY(run.titles().empty());

            const DorvenkiRecord saved = run.orders().back();
            QCOMPARE(saved.POLUCHATEL_ID, withTreasury ? treasury : other);
            QCOMPARE(text(saved.SUMMA), std::string("12345,67"));
            QCOMPARE(text(saved.STATUS), std::string("01"));
            QCOMPARE(text(saved.KBK), std::string("18201061201010000510"));
            for (const std::string& zero : {text(saved.OKTMO), text(saved.OSNOV), text(saved.PERIOD), text(saved.NOMER_DOK),
                                            text(saved.DATA_DOK), text(saved.KOD)})
                QCOMPARE(zero, std::string("0"));
            QVERIFY(saved.TIP_PL.empty());

            f.open(ChangeRequest);
            QCOMPARE(f.sheet()->currentIndex(), 0); // a form opens on its first tab
            QCOMPARE(f.entry("code")->text(), u("0"));
            QCOMPARE(f.entry("kbk")->text(), u("18201061201010000510"));
            QVERIFY(f.status()->currentText().startsWith(u("01 — ")));
            run.press("cancel");
            QVERIFY(run.titles().empty()); // nothing changed by showing it
        }
    }

    // To a treasury account (03…) "&OK" names the budget fields left empty and asks: "Нет" goes back to
    // the first of them on its tab, "Да" saves as it is. Another payee's order asks nothing.
    void aTreasuryPayeeAsksAboutTheEmptyBudgetFields() {
        OrderRun run;
        const int treasury = addTreasury(run);
        const int ordinary = run.addPayee("ООО Ромашка", "7707083893");
        OrderForm f{run};
        f.open();
        QCOMPARE(f.order().POLUCHATEL_ID, treasury);
        f.typeSum();
        f.nextTab();
        run.press("singleTaxButton");
        OrderForm::retype(f.entry("kbk"), "");
        OrderForm::leave(f.entry("kbk"));
        f.sheet()->setCurrentIndex(0);
        run.answerer.script({ButtonRole::No});
        run.press("ok");
        QCOMPARE(run.answerer.asked.size(), std::size_t(1));
        const std::string asked = toUtf8(run.answerer.asked.back().text);
        QCOMPARE(run.titles(), std::vector<std::string>{"Бюджетный платеж"});
        QVERIFY2(asked.find("104 (КБК)") != std::string::npos, asked.c_str());
        QVERIFY(asked.find("101") == std::string::npos && asked.find("105") == std::string::npos);
        QVERIFY(run.form());
        QCOMPARE(f.sheet()->currentIndex(), 1);
        QVERIFY(f.entry("kbk")->hasFocus());
        QVERIFY(run.orders().back().STATUS.empty()); // the reserved number, still unwritten
        run.answerer.script({ButtonRole::Yes});
        run.press("ok");
        QCOMPARE(run.titles(), std::vector<std::string>{"Бюджетный платеж"});
        QVERIFY(!run.form());
        QCOMPARE(text(run.orders().back().STATUS), std::string("01"));
        QVERIFY(run.orders().back().KBK.empty());

        // The whole row empty to another payee: a payment like any other.
        f.open();
        OrderForm::retype(f.payeeEntry(), "ооо");
        OrderForm::leave(f.payeeEntry());
        QCOMPARE(f.order().POLUCHATEL_ID, ordinary);
        f.typeSum();
        run.press("ok");
        QVERIFY(!run.form());
        QVERIFY(run.titles().empty());
    }

    // A value outside its set is framed with the reason as its tip and asked about at OK, never
    // refused; the status is picked from its list, or typed.
    void budgetValuesOutsideTheirSetsWarnBesideTheField() {
        OrderRun run;
        OrderForm f{run};
        f.open();
        f.typeSum();
        f.nextTab();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.status()));
        QCOMPARE(f.status()->count(), 20);
        OrderForm::retype(f.status(), "99");
        OrderForm::leave(f.status());
        QCOMPARE(f.status()->toolTip(), u("статуса 101 нет в перечне"));
        f.status()->setFocus();
        QTest::keyClick(f.status(), Qt::Key_Down); // the first item, "01 — …"
        QTest::keyClick(f.status(), Qt::Key_Down);
        OrderForm::leave(f.status());
        QCOMPARE(text(f.order().STATUS), std::string("02"));
        QCOMPARE(f.status()->toolTip(), u("Статус плательщика (поле 101)"));
        const struct {
            const char* field;
            const char* typed;
            const char* tip;
        } cases[] = {
            {"oktmo", "4538200", "ОКТМО должен состоять из 8 или 11 цифр (или 0)"},
            {"basis", "тп", "основание 106: ТП, ЗД, ТР, РС, ОТ, РТ, ПБ, ИН, ТЛ или 0"},
            {"period", "МС.13.2024", "период 107: МС.01.2024, КВ.01.2024, ПЛ.01.2024, ГД.00.2024, дата, код таможни или 0"},
            {"docDate", "31.04.2024", "дата документа 109: ДД.ММ.ГГГГ или 0"},
        };
        for (const auto& c : cases) {
            OrderForm::retype(f.entry(c.field), c.typed);
            OrderForm::leave(f.entry(c.field));
            QCOMPARE(f.entry(c.field)->toolTip(), u(c.tip));
        }
        QVERIFY(run.titles().empty());
        run.answerer.script({ButtonRole::Yes});
        run.press("ok");
        QCOMPARE(run.titles(), std::vector<std::string>{"Проверка реквизитов"});
        QVERIFY(!run.form());
        const DorvenkiRecord saved = run.orders().back();
        QCOMPARE(text(saved.STATUS), std::string("02"));
        QCOMPARE(text(saved.OKTMO), std::string("4538200"));
        QCOMPARE(text(saved.PERIOD), std::string("МС.13.2024"));
        QCOMPARE(text(saved.OSNOV), std::string("тп"));
    }

    // Each tab's Alt letters are its own: no two visible controls share one, the tabs' letters
    // included; Ctrl+Tab and Ctrl+Shift+Tab go round the tabs from any field.
    void eachTabHasItsOwnLettersAndCtrlTabSwitches() {
        OrderRun run;
        OrderForm f{run};
        f.open();
        QWidget* form = run.form()->widget();
        QCOMPARE(f.sheet()->count(), 2);
        QCOMPARE(f.sheet()->tabText(1), u("&Бюджетный платеж"));
        for (int tab = 0; tab < 2; ++tab) {
            f.sheet()->setCurrentIndex(tab);
            QStringList letters;
            auto letterOf = [](const QString& t) {
                const qsizetype at = t.indexOf(u'&');
                return at >= 0 && at + 1 < t.size() ? t.at(at + 1).toUpper() : QChar();
            };
            for (auto* l : form->findChildren<QLabel*>())
                if (l->isVisible() && !letterOf(l->text()).isNull()) letters << letterOf(l->text());
            for (auto* b : form->findChildren<QPushButton*>())
                if (b->isVisible() && !letterOf(b->text()).isNull()) letters << letterOf(b->text());
            for (int i = 0; i < f.sheet()->count(); ++i) letters << letterOf(f.sheet()->tabText(i));
            QStringList unique = letters;
            unique.removeDuplicates();
            QCOMPARE(letters.size(), unique.size());
        }
        f.sheet()->setCurrentIndex(0);
        f.typeSum(); // an empty sum, left, would call the focus back to it
        f.entry("sum")->setFocus();
        f.nextTab();
        QCOMPARE(f.sheet()->currentIndex(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.sheet()->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.entry("number")));
        // The code takes a УИН of 25.
        QCOMPARE(f.entry("code")->maxLength(), 25);
        run.press("cancel");
    }

    void controlsAtTheirPlacesFollowTheWindow() {
        OrderRun run;
        OrderForm f{run};
        f.open();
        QWidget* form = run.form()->widget();
        DialogUnits du(form->font());
        QCOMPARE(form->size(), du.size(392, 239));
        QCOMPARE(helpTopicFor(f.entry("sum")), QStringLiteral("UpdateDorvenki"));
        QCOMPARE(f.entry("sum")->toolTip(), u("Сумма"));
        QVERIFY(f.payee()->toolTip().isEmpty() && f.payee()->statusTip() == u("Получатель"));
        QWidget* sumPrompt = nullptr;
        for (auto* l : form->findChildren<QLabel*>())
            if (l->buddy() == f.entry("sum")) sumPrompt = l;
        QVERIFY(sumPrompt);
        struct Follow {
            QWidget* w;
            UnitRect at;
            int dx, dy, dw, dh; // per unit of the window's growth
        };
        auto* sumButton = run.field("sumButton");
        const std::vector<Follow> table = {
            {f.entry("number"), {44, 20, 49, 12}, 0, 0, 1, 0},
            {f.payee(), {92, 52, 147, 12}, 0, 0, 0, 0},
            {sumButton, {192, 68, 22, 13}, 1, 0, 0, 0},
            {run.field<QGroupBox>("payment"), {92, 148, 288, 58}, 0, 0, 1, 1},
            {run.field("ok"), {296, 220, 45, 14}, 1, 1, 0, 0},
        };
        std::vector<QRect> before;
        for (const auto& t : table) {
            QCOMPARE(t.w->geometry(), du.rect(t.at.x, t.at.y, t.at.width, t.at.height));
            before.push_back(t.w->geometry());
        }
        const QRect prompt0 = sumPrompt->geometry();
        const QSize size0 = form->size();
        run.form()->resize(run.form()->size() + QSize(100, 40));
        const int gw = form->width() - size0.width(), gh = form->height() - size0.height();
        QVERIFY(gw > 0 && gh > 0);
        for (std::size_t i = 0; i < table.size(); ++i) {
            const auto& t = table[i];
            QCOMPARE(t.w->geometry(), before[i].translated(t.dx * gw, t.dy * gh).adjusted(0, 0, t.dw * gw, t.dh * gh));
        }
        QVERIFY(sumPrompt->x() > prompt0.x() && sumPrompt->x() < prompt0.x() + gw);
        run.press("cancel");
        QVERIFY(!run.ini->read("UpdateDorvenki", "XPos").empty());
    }
};

QTEST_MAIN(OrderFormTest)
#include "orderform_guitest.moc"
