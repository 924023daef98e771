// The filter window driven from the keyboard, with a real settings file behind its saved filters.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "base/cp1251.h"
#include "base/inifile.h"
#include "base/localetexts.h"
#include "data/datepicture.h"
#include "data/records.h"
#include "lists/filterindex.h"
#include "lists/savedfilters.h"
#include "lists/ui/filterwindow.h"
#include "support/guisupport.h"
#include "support/scriptedanswerer.h"
#include "support/tempdir.h"
#include "widgets/qtcp1251.h"

using namespace dorv;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A fixed day handed to the window and to loadSavedFilter, so that the results do not depend on
// the clock.
constexpr Ymd kToday{2024, 3, 15};

// An Alt letter as the keyboard sends it, Cyrillic ones included.
void alt(QWidget* w, QChar letter) {
    // The key code is the code point of the capital letter, so и and И both give 0x0418.
    const auto key = static_cast<Qt::Key>(letter.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Press, w, key, QString(letter), Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, w, key, QString(letter), Qt::AltModifier);
}

// The focused widget is looked up at each call, so a run of keys follows the focus as Tab moves
// it. A window must be active with something focused first.
void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), k, m); }
void type(const char* utf8) { test::typeText(QApplication::focusWidget(), u(utf8)); }

FilterCondition cond(const char* field, FilterOperator op, const char* value) {
    return {cp1251(field), op, cp1251(value)};
}

} // namespace

// Each test builds its own Setup, and so starts with its own folder and settings file. The tests
// press keys and then compare three things: the result handed to the callback, the questions the
// answerer was asked, and the saved filters.
class FilterWindowTest : public QObject {
    Q_OBJECT

    struct Setup {
        // Declared first, so the folder is there before the settings file is opened and is
        // destroyed last. The order matters further down too: mask uses locale, the date picture
        // in fields holds a pointer to mask, and saved is made from ini and index.
        test::TempDir dir;
        LocaleTexts locale;
        std::unique_ptr<LongDateMask> mask;
        ListFilter<DorvenkiRecord> fields;
        std::unique_ptr<IniFile> ini;
        std::unique_ptr<FilterIndex> index;
        std::unique_ptr<SavedFilters> saved;
        test::ScriptedAnswerer answerer;
        FilterWindow::Result result;
        bool done = false;
        // Becomes null when the window is destroyed, which lets a test see that a finished window
        // has gone.
        QPointer<FilterWindow> window;

        Setup() {
            locale.installStandard();
            // The standard locale texts have to be installed before this. The mask serves the "pl
            // data" picture below, where a test types "1 мая 2001".
            mask = std::make_unique<LongDateMask>(cp1251("d MMMM yyyy"), DateOrder::DayMonthYear, locale);
            fields.add(cp1251("№ П.П."), *Picture::parse("@n_4"), &DorvenkiRecord::PL_ID);
            fields.add("pl data", *Picture::parse("@D18B", mask.get()), &DorvenkiRecord::PL_DATA);
            fields.add(cp1251("Сумма"), *Picture::parse("@s20"), &DorvenkiRecord::SUMMA);
            restart();
        }
        // As a new run of the program finds them: read again from the file.
        void restart() {
            // saved was made from the old ini and index, so it goes before they are replaced.
            saved.reset();
            ini = std::make_unique<IniFile>("Dorvenka.ini");
            index = std::make_unique<FilterIndex>();
            index->read(*ini);
            saved = std::make_unique<SavedFilters>(*ini, *index, "BrowseDorvenki");
        }
        FilterWindow* open(std::vector<FilterCondition> current = {}) {
            // Cleared for each opening, since one Setup may open several windows in turn and the
            // tests wait on this flag.
            done = false;
            window = FilterWindow::open(fields, *saved, answerer, std::move(current), kToday, nullptr,
                                        [this](const FilterWindow::Result& r) {
                                            result = r;
                                            done = true;
                                        });
            window->activateWindow();
            // Keys go to the application's focus widget, so the window must be active before a
            // test types. A timeout gives a warning here and does not stop the test.
            if (!QTest::qWaitForWindowActive(window)) qWarning("filter window not active");
            return window;
        }
        // One row of the table as "field|operator|value". The casts are unchecked, so the row must
        // exist. The blank row kept for a further condition reads "|Содержит|".
        QString texts(int row) {
            auto* t = window->findChild<QTableWidget*>(QStringLiteral("conditions"));
            return static_cast<QComboBox*>(t->cellWidget(row, 0))->currentText() + u("|") +
                   static_cast<QComboBox*>(t->cellWidget(row, 1))->currentText() + u("|") +
                   static_cast<QLineEdit*>(t->cellWidget(row, 2))->text();
        }
    };

private Q_SLOTS:
    void initTestCase() { test::useProgramFonts(); }

    void conditionsTypedAndApplied() {
        Setup s;
        FilterWindow* w = s.open();
        // Field by its first letter, the operator with the arrow keys, then the value.
        QVERIFY(qobject_cast<QComboBox*>(QApplication::focusWidget()));
        type("С");
        key(Qt::Key_Tab);
        // One step down from the default "Содержит" gives BeginsWith, as the result below shows.
        key(Qt::Key_Down);
        key(Qt::Key_Tab);
        type("12*");
        // A second row has appeared for a further condition.
        key(Qt::Key_Tab);
        key(Qt::Key_P); // "pl data"
        key(Qt::Key_Tab);
        key(Qt::Key_End); // ">="
        key(Qt::Key_Tab);
        type("1 мая 2001");
        test::saveScreenshot(w, u("filterwindow"));
        // A Latin O, which applies the conditions. The Cyrillic О used in cancelAndClear looks the
        // same but is another key.
        alt(w, u'O');
        QTRY_VERIFY(s.done);
        QCOMPARE(int(s.result.outcome), int(FilterWindow::Outcome::Apply));
        QCOMPARE(s.result.conditions, (std::vector{cond("Сумма", FilterOperator::BeginsWith, "12*"),
                                                  cond("pl data", FilterOperator::AtLeast, "1 мая 2001")}));
        // The callback sets done before the window is destroyed, so this has to wait as well.
        QTRY_VERIFY(!s.window);
    }

    void valueThePictureCannotReadKeepsTheWindowOpen() {
        Setup s;
        FilterWindow* w = s.open({cond("№ П.П.", FilterOperator::Equal, "12345")});
        key(Qt::Key_Return);
        QCOMPARE(s.answerer.asked.size(), std::size_t(1));
        QCOMPARE(qs(s.answerer.asked[0].text), u("Значение «12345» не подходит к полю «№ П.П.»."));
        QVERIFY(!s.done);
        auto* value = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(value);
        // The refused text must come back selected for this to replace it: the result below holds
        // "12", not "1234512".
        type("12");
        key(Qt::Key_Return);
        QTRY_VERIFY(s.done);
        QCOMPARE(s.result.conditions, (std::vector{cond("№ П.П.", FilterOperator::Equal, "12")}));
        QVERIFY(w != nullptr);
    }

    void cancelAndClear() {
        // "&Отменить" and "&Очистить" share their letter: Alt+О moves between them, Space presses.
        struct Case {
            const char* button; // empty: Escape
            FilterWindow::Outcome outcome;
        } cases[] = {
            {"", FilterWindow::Outcome::Cancel},
            {"&Отменить", FilterWindow::Outcome::Cancel},
            {"&Очистить", FilterWindow::Outcome::Clear},
        };
        for (const Case& c : cases) {
            Setup s;
            FilterWindow* w = s.open({cond("Сумма", FilterOperator::Contains, "5")});
            if (*c.button) {
                // A shared letter moves the focus without clicking. Two presses are enough to
                // reach either button, and the loop stops as soon as the wanted one has the focus.
                for (int i = 0; i < 2 && !(qobject_cast<QPushButton*>(QApplication::focusWidget()) &&
                                           qobject_cast<QPushButton*>(QApplication::focusWidget())->text() == u(c.button));
                     ++i)
                    alt(w, u'О');
                QCOMPARE(qobject_cast<QPushButton*>(QApplication::focusWidget())->text(), u(c.button));
                QVERIFY(!s.done);
                key(Qt::Key_Space);
            } else {
                key(Qt::Key_Escape);
            }
            QTRY_VERIFY(s.done);
            QCOMPARE(int(s.result.outcome), int(c.outcome));
            // The window was opened with a condition, yet neither Cancel nor Clear hands it back.
            QVERIFY(s.result.conditions.empty());
        }
    }

    void charactersWindows1251LacksAreRefused() {
        Setup s;
        FilterWindow* w = s.open();
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        // The middle letter is the one refused; those on either side of it stay.
        type("аΩб");
        QTRY_COMPARE(s.answerer.asked.size(), std::size_t(1));
        QCOMPARE(qs(s.answerer.asked[0].text), u("Символ U+03A9 нельзя ввести: его нет в кодировке Windows-1251."));
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), u("аб"));
        w->close();
    }

    void savedFiltersSavedLoadedAndDeleted() {
        Setup s;
        // The value is full of characters that mean something in a settings file, to show that
        // they survive saving and reading again.
        const auto conditions = std::vector{cond("Сумма", FilterOperator::Contains, "\"5\"; ]=%"),
                                            cond("№ П.П.", FilterOperator::AtMost, "40")};
        FilterWindow* w = s.open(conditions);
        key(Qt::Key_Tab, Qt::ControlModifier);
        alt(w, u'И');
        // The leading space is dropped when the name is saved, as the list of names below shows.
        type(" Крупные = ; ]");
        test::saveScreenshot(w, u("filterwindow-saved"));
        key(Qt::Key_Return); // Enter saves on this tab
        QCOMPARE(s.saved->names(), (std::vector<std::string>{cp1251("Крупные = ; ]")}));
        QVERIFY(!s.done);
        // Saving over it asks first; No keeps the old one.
        s.answerer.script({ButtonRole::No});
        alt(w, u'С'); // buttons pressed by their letter click a moment later
        QTRY_COMPARE(s.answerer.asked.size(), std::size_t(1));
        QCOMPARE(qs(s.answerer.asked[0].text), u("Фильтр «Крупные = ; ]» уже записан. Заменить его?"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(s.done);

        s.restart();
        w = s.open();
        key(Qt::Key_Tab, Qt::ControlModifier);
        auto* names = w->findChild<QListWidget*>(QStringLiteral("names"));
        QCOMPARE(names->count(), 1);
        alt(w, u'И');
        type("Крупные = ; ]");
        alt(w, u'З');
        QTRY_COMPARE(w->findChild<QTabWidget*>()->currentIndex(), 0);
        QCOMPARE(s.texts(0), u("Сумма|Содержит|\"5\"; ]=%"));
        QCOMPARE(s.texts(1), u("№ П.П.|<=|40"));
        // After the two loaded conditions stands the blank row for a further one.
        QCOMPARE(s.texts(2), u("|Содержит|"));

        key(Qt::Key_Tab, Qt::ControlModifier);
        s.answerer.script({ButtonRole::Yes});
        alt(w, u'У');
        QTRY_VERIFY(s.saved->names().empty());
        QCOMPARE(names->count(), 0);
        // Deleting the saved filter leaves the conditions loaded from it in the first tab, so they
        // can still be applied.
        alt(w, u'O');
        QTRY_VERIFY(s.done);
        QCOMPARE(s.result.conditions, conditions);
        // Read again from the file, to show that the deletion was written there and not just made
        // in memory.
        s.restart();
        QVERIFY(s.saved->names().empty());
    }

    void handEditedSavedFilters() {
        Setup s;
        QVERIFY(s.saved->save("good", {cond("Сумма", FilterOperator::Contains, "5")}, nullptr));
        QVERIFY(s.saved->save("bad", {cond("Сумма", FilterOperator::Contains, "1"), cond("Сумма", FilterOperator::Equal, "2")},
                              nullptr));
        // The second condition of "bad" edited by hand to name a column this list does not have.
        const std::string text = s.dir.readFile("Dorvenka.ini");
        // The test does not assume the section's name. It goes back from "Name=bad" to the nearest
        // "[" and takes what stands before the next "]": with the brackets at 10 and 15, the four
        // characters from 11.
        const std::size_t open = text.rfind('[', text.find("Name=bad"));
        const std::string section = text.substr(open + 1, text.find(']', open) - open - 1);
        QVERIFY(s.ini->write(section, "Field2", cp1251("Получатель")));
        s.restart();

        // From the popup: applied whole or not at all.
        QCOMPARE(loadSavedFilter(*s.saved, s.fields, "good", kToday, s.answerer),
                 std::optional(std::vector{cond("Сумма", FilterOperator::Contains, "5")}));
        QCOMPARE(s.answerer.asked.size(), std::size_t(0));
        // Condition 1 would fit, but one bad condition refuses the whole filter here.
        QCOMPARE(loadSavedFilter(*s.saved, s.fields, "bad", kToday, s.answerer), std::nullopt);
        QCOMPARE(qs(s.answerer.asked.back().text),
                 u("Фильтр «bad», условие 2: В списке нет поля «Получатель».\nФильтр не применён."));
        QCOMPARE(loadSavedFilter(*s.saved, s.fields, "gone", kToday, s.answerer), std::nullopt);
        QCOMPARE(qs(s.answerer.asked.back().text), u("Фильтр «gone» не найден."));

        // In the window: what can be applied is loaded, the rest named.
        FilterWindow* w = s.open();
        key(Qt::Key_Tab, Qt::ControlModifier);
        type("bad");
        alt(w, u'З');
        // Two messages came from the popup calls for "bad" and "gone"; the window adds the third.
        QTRY_COMPARE(s.answerer.asked.size(), std::size_t(3));
        QCOMPARE(qs(s.answerer.asked.back().text),
                 u("Фильтр «bad», условие 2: В списке нет поля «Получатель».\nЭти условия не загружены."));
        QCOMPARE(s.texts(0), u("Сумма|Содержит|1"));
        QCOMPARE(s.texts(1), u("|Содержит|"));
        w->close();
    }
};

// Supplies main() with a QApplication. The class is declared in a .cpp file, so its moc output has
// to be included after it.
QTEST_MAIN(FilterWindowTest)
#include "filterwindow_guitest.moc"
