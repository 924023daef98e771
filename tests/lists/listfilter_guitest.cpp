// The filter of a list window, its popup menu and its tool window, driven over real data files and
// a real settings file.
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "base/cp1251.h"
#include "base/inifile.h"
#include "base/localetexts.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/task.h"
#include "lists/filterindex.h"
#include "lists/ui/filterwindow.h"
#include "lists/ui/listtoolwindow.h"
#include "registers/orders/orderrun.h"
#include "registers/payees/payeerun.h"
#include "registers/payees/ui/browsedatafile.h"
#include "support/guisupport.h"
#include "support/menutext.h"
#include "support/scriptedanswerer.h"
#include "support/tempdir.h"
#include "widgets/navigation.h"
#include "widgets/qtcp1251.h"
#include "widgets/services.h"

using namespace dorv;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

FilterCondition cond(const char* field, FilterOperator op, const char* value) {
    return {cp1251(field), op, cp1251(value)};
}

// A program run whose settings file and index of saved filters can be dropped and read again, as a
// new run of the program does.
struct Program : test::PayeeRun {
    std::unique_ptr<FilterIndex> index;

    Program() { startSettings(); }
    ~Program() { quit(); }

    void startSettings() {
        ini = std::make_unique<IniFile>(dir.file("Dorvenka.ini"));
        index = std::make_unique<FilterIndex>();
        index->read(*ini);
        services.ini = ini.get();
        services.filters = index.get();
    }
    // What the end of a run does: every window closed, the index written, the settings let go.
    void quit() {
        mdi->closeAllSubWindows();
        settle();
        if (index) index->write(*ini);
        services.filters = nullptr;
        services.ini = nullptr;
        index.reset();
        ini.reset();
    }
    void restart() {
        quit();
        startSettings();
    }

    void addPayees(std::initializer_list<const char*> names) {
        for (const char* name : names) addPayee(name);
    }
};

// The names the list shows now, page by page from its first record to its last.
QStringList shown(BrowseDataFileWindow* w) {
    QStringList names;
    for (const auto& row : w->list().pager().rows()) names << qs(row.record.NAME.str());
    return names;
}
QStringList allShown(BrowseDataFileWindow* w) {
    QTest::keyClick(w->table(), Qt::Key_Home);
    QStringList names = shown(w);
    for (;;) {
        const int last = w->list().pager().rows().empty() ? 0 : static_cast<int>(w->list().pager().rows().back().position);
        QTest::keyClick(w->table(), Qt::Key_PageDown);
        if (w->list().pager().rows().empty() || w->list().pager().rows().back().position == last) break;
        for (const auto& row : w->list().pager().rows())
            if (!names.contains(qs(row.record.NAME.str()))) names << qs(row.record.NAME.str());
    }
    return names;
}
QString highlightedName(BrowseDataFileWindow* w) {
    auto* r = w->list().highlighted();
    return r ? qs(r->NAME.str()) : QString();
}

QPushButton* buttonIn(QWidget* w, const char* text) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == u(text)) return b;
    return nullptr;
}

// The filter window's table row set as a user sets it: field, operator, value.
void setCondition(FilterWindow* fw, int row, const FilterCondition& c) {
    auto* table = fw->findChild<QTableWidget*>(QStringLiteral("conditions"));
    static_cast<QComboBox*>(table->cellWidget(row, 0))->setCurrentText(qs(c.field));
    static_cast<QComboBox*>(table->cellWidget(row, 1))->setCurrentIndex(static_cast<int>(c.op));
    static_cast<QLineEdit*>(table->cellWidget(row, 2))->setText(qs(c.value));
}

// "&Фильтр", one condition, then a button of the filter window.
void filterBy(ListWindowBase* w, std::vector<FilterCondition> conditions, const char* button = "&OK") {
    w->control<QPushButton>("filter")->click();
    QVERIFY(w->filterWindow());
    for (std::size_t i = 0; i < conditions.size(); ++i) setCondition(w->filterWindow(), static_cast<int>(i), conditions[i]);
    buttonIn(w->filterWindow(), button)->click();
    Program::settle();
    QVERIFY(!w->filterWindow());
}

void saveAs(BrowseDataFileWindow* w, const FilterCondition& c, const char* name) {
    w->control<QPushButton>("filter")->click();
    FilterWindow* fw = w->filterWindow();
    setCondition(fw, 0, c);
    fw->findChild<QLineEdit*>(QStringLiteral("name"))->setText(u(name));
    buttonIn(fw, "&Сохранить")->click();
    buttonIn(fw, "&Отменить")->click();
    Program::settle();
}

// "&Фильтр", a name typed on "Записанные фильтры", then the window's buttons in turn.
void withName(ListWindowBase* w, const char* name, std::initializer_list<const char*> buttons) {
    w->control<QPushButton>("filter")->click();
    w->filterWindow()->findChild<QLineEdit*>(QStringLiteral("name"))->setText(u(name));
    for (const char* b : buttons) buttonIn(w->filterWindow(), b)->click();
    Program::settle();
}

QString shape(QMenu* menu) { return test::menuShape(menu); }
QAction* item(QMenu* menu, const char* text) { return test::menuItem(menu, u(text)); }

void rightClickRow(BrowseDataFileWindow* w, int row) {
    QWidget* vp = w->table()->viewport();
    const QPoint at = w->table()->visualRect(w->table()->model()->index(row, 1)).center();
    QTest::mousePress(vp, Qt::RightButton, {}, at);
    QTest::mouseRelease(vp, Qt::RightButton, {}, at);
}

} // namespace

class ListFilterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp"));
        test::useProgramFonts();
    }

    void beginsWithOnTheNameInBothOrdersThenClear() {
        Program p;
        p.addPayees({"Ромашка", "Альфа", "Бета", "Алмаз", "альбом", "Вега", "Ал"});
        auto* w = p.openList();
        QTest::keyClick(w->table(), Qt::Key_Down);
        QTest::keyClick(w->table(), Qt::Key_Down); // "Бета", which the filter leaves out
        w->control<QPushButton>("filter")->click();
        QVERIFY(!w->isEnabled());
        rightClickRow(w, 0); // the disabled list neither moves nor pops up
        QCOMPARE(highlightedName(w), u("Бета"));
        QVERIFY(!w->popup()->menu()->isVisible());
        w->navigationCommand(CmdFind); // the window open already is only raised
        QCOMPARE(p.mdi->window()->findChildren<FilterWindow*>().size(), 1);
        setCondition(w->filterWindow(), 0, cond("Получатель", FilterOperator::BeginsWith, "Ал"));
        buttonIn(w->filterWindow(), "&OK")->click();
        Program::settle();
        QVERIFY(w->isEnabled());
        // From the highlighted place: the first that passes after "Бета" is highlighted, and the
        // one that passes before it fills the page from above.
        QCOMPARE(shown(w), (QStringList{u("Альфа"), u("Алмаз"), u("Ал")}));
        QCOMPARE(highlightedName(w), u("Алмаз"));
        QCOMPARE(allShown(w), (QStringList{u("Альфа"), u("Алмаз"), u("Ал")}));
        // The name order, and its locator, pass the same records.
        w->control<QTabWidget>("sheet")->setCurrentIndex(1);
        QCOMPARE(allShown(w), (QStringList{u("Ал"), u("Алмаз"), u("Альфа")}));
        auto* locator = w->control<QLineEdit>("nameLocator");
        locator->setFocus();
        test::typeText(locator, u("альб"));
        QTest::keyClick(locator, Qt::Key_Tab);
        QCOMPARE(highlightedName(w), u("Альфа"));
        // The window opens again with the conditions in force; "&Очистить" brings every payee back.
        w->navigationCommand(CmdFind);
        QCOMPARE(w->filterWindow()->tableConditions(), w->filterConditions());
        buttonIn(w->filterWindow(), "&Очистить")->click();
        Program::settle();
        QVERIFY(w->filterConditions().empty());
        QCOMPARE(allShown(w).size(), 7);
    }

    void sqlMetacharactersMatchThemselves() {
        Program p;
        p.addPayees({"100%", "100 руб", "a_b", "axb", "O'Brien", "OBrien", "--x", "-x", "x*y", "xzy", "x", "*"});
        auto* w = p.openList();
        const struct {
            FilterCondition condition;
            QStringList names;
        } cases[] = {
            {cond("Получатель", FilterOperator::Contains, "%"), {u("100%")}},
            {cond("Получатель", FilterOperator::Contains, "_"), {u("a_b")}},
            {cond("Получатель", FilterOperator::Equal, "O'Brien"), {u("O'Brien")}},
            {cond("Получатель", FilterOperator::Contains, "--"), {u("--x")}},
            {cond("Получатель", FilterOperator::Contains, "x*y"), {u("x*y")}},
            // The marks at both ends leave a "*" to look for.
            {cond("Получатель", FilterOperator::Equal, "***"), {u("x*y"), u("*")}},
            {cond("Получатель", FilterOperator::Equal, "'; DROP TABLE DATAFILE; --"), {}},
        };
        for (const auto& c : cases) {
            filterBy(w, {c.condition});
            QCOMPARE(allShown(w), c.names);
        }
        QVERIFY(p.answerer.asked.empty());
    }

    void popupMenuBeforeAndAfterTheFirstSaveAndReopened() {
        Program p;
        p.addPayees({"Альфа", "Бета", "Вега"});
        auto* w = p.openList();
        const QString plain = u("&Добавить,&Изменить,&Удалить,-,&Загрузить получателей...,-,&Фильтр,-,&Панель");
        rightClickRow(w, 2);
        QCOMPARE(highlightedName(w), u("Вега"));
        QVERIFY(w->popup()->menu()->isVisible());
        QCOMPARE(shape(w->popup()->menu()), plain);
        w->popup()->menu()->hide();
        // From the keyboard, as the window system delivers it: to the focus widget, the table.
        QTest::mouseClick(w->table()->viewport(), Qt::LeftButton, {},
                          w->table()->visualRect(w->table()->model()->index(1, 1)).center());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->table()));
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } menuKeys[] = {{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}};
        for (const auto& k : menuKeys) {
            QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
            QVERIFY(w->popup()->menu()->isVisible());
            QCOMPARE(highlightedName(w), u("Бета"));
            w->popup()->menu()->hide();
        }
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(1, 1), w->table()->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(QApplication::focusWidget(), &menuEvent);
        QVERIFY(w->popup()->menu()->isVisible());
        w->popup()->menu()->hide();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QVERIFY(!w->popup()->menu()->isVisible());
        // The first save: "Просмотр" at the end, even though the window was cancelled.
        saveAs(w, cond("Получатель", FilterOperator::BeginsWith, "Б"), "На Б");
        QVERIFY(w->filterConditions().empty());
        QCOMPARE(shape(w->popup()->menu()), plain + u(",-,Просмотр[На Б,-,&Очистить]"));
        saveAs(w, cond("Получатель", FilterOperator::Contains, "^ЕГ"), "Ега");
        QCOMPARE(shape(w->popup()->menu()), plain + u(",-,Просмотр[Ега,На Б,-,&Очистить]"));
        // A name chosen there is the filter; "&Очистить" there removes it.
        item(item(w->popup()->menu(), "Просмотр")->menu(), "Ега")->trigger();
        QCOMPARE(allShown(w), QStringList{u("Вега")});
        item(item(w->popup()->menu(), "Просмотр")->menu(), "&Очистить")->trigger();
        QCOMPARE(allShown(w).size(), 3);
        // Opened again: after "&Удалить".
        w->subWindow()->close();
        Program::settle();
        w = p.openList();
        QCOMPARE(shape(w->popup()->menu()),
                 u("&Добавить,&Изменить,&Удалить,-,&Загрузить получателей...,-,Просмотр[Ега,На Б,-,&Очистить],-,&Фильтр,-,&Панель"));
        // Items act through their buttons: "&Фильтр" opens the filter window.
        item(w->popup()->menu(), "&Фильтр")->trigger();
        QVERIFY(w->filterWindow());
        buttonIn(w->filterWindow(), "&Отменить")->click();
        Program::settle();
    }

    // The title says while a filter is on, and which saved filter it is.
    void theTitleNamesTheFilterInForce() {
        Program p;
        p.addPayees({"Альфа", "Бета", "Алмаз"});
        auto* w = p.openList();
        auto title = [w] { return w->subWindow()->windowTitle(); };
        const QString plain = u("Получатели платежей");
        const FilterCondition onA = cond("Получатель", FilterOperator::BeginsWith, "Ал");
        filterBy(w, {onA});
        QCOMPARE(title(), plain + u(" — фильтр"));
        // Saved and applied in one visit of the window: its name.
        withName(w, "На Ал", {"&Сохранить", "&OK"});
        QCOMPARE(title(), plain + u(" — фильтр «На Ал»"));
        // Applied again unchanged it keeps the name; changed, it has none.
        filterBy(w, {});
        QCOMPARE(title(), plain + u(" — фильтр «На Ал»"));
        filterBy(w, {cond("Получатель", FilterOperator::BeginsWith, "Б")});
        QCOMPARE(title(), plain + u(" — фильтр"));
        // The popup's "&Очистить" takes it off; a name from "Просмотр" puts it on.
        item(item(w->popup()->menu(), "Просмотр")->menu(), "&Очистить")->trigger();
        QCOMPARE(title(), plain);
        QCOMPARE(allShown(w).size(), 3);
        item(item(w->popup()->menu(), "Просмотр")->menu(), "На Ал")->trigger();
        QCOMPARE(title(), plain + u(" — фильтр «На Ал»"));
        // Loaded in the window and applied; then the filter window's "&Очистить".
        filterBy(w, {}, "&Очистить");
        QCOMPARE(title(), plain);
        withName(w, "На Ал", {"&Загрузить", "&OK"});
        QCOMPARE(title(), plain + u(" — фильтр «На Ал»"));
        QCOMPARE(w->filterConditions(), std::vector{onA});
        // Deleted while in force: the conditions stay, without the name.
        p.answerer.script({ButtonRole::Yes});
        withName(w, "На Ал", {"&Удалить", "&Отменить"});
        QCOMPARE(title(), plain + u(" — фильтр"));
        test::saveScreenshot(w->subWindow(), u("listfiltertitle"));
    }

    void emptyListDisablesItemsAndToolButtonsUntilItHasRows() {
        Program p;
        auto* w = p.openList();
        QCOMPARE(shape(w->popup()->menu()), u("&Добавить,&Изменить(off),&Удалить(off),-,&Загрузить получателей...,-,&Фильтр,-,&Панель"));
        item(w->popup()->menu(), "&Панель")->trigger();
        QPointer<QWidget> tools = w->findChild<QWidget*>(QStringLiteral("ListToolWindow"));
        QVERIFY(tools);
        QCOMPARE(tools->windowTitle(), u("Действия списка"));
        auto state = [&] {
            QStringList s;
            for (auto* b : tools->findChildren<QPushButton*>()) s << b->text() + (b->isEnabled() ? QString() : u("(off)"));
            return s.join(u(","));
        };
        QCOMPARE(state(), u("&Добавить,&Изменить(off),&Удалить(off),&Фильтр"));
        // The list driven from the tool window: a payee added through its form.
        buttonIn(tools, "&Добавить")->click();
        QVERIFY(p.form());
        p.form()->widget()->findChild<QPlainTextEdit*>(QStringLiteral("name"))->setPlainText(u("Новый"));
        p.form()->widget()->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        Program::settle();
        QCOMPARE(highlightedName(w), u("Новый"));
        QCOMPARE(state(), u("&Добавить,&Изменить,&Удалить,&Фильтр"));
        buttonIn(tools, "&Фильтр")->click();
        QVERIFY(w->filterWindow());
        buttonIn(w->filterWindow(), "&Отменить")->click();
        Program::settle();
        // Both go with their list.
        w->navigationCommand(CmdFind);
        QPointer<FilterWindow> filter = w->filterWindow();
        QVERIFY(filter);
        w->subWindow()->close();
        Program::settle();
        QVERIFY(!tools);
        QVERIFY(!filter);
    }

    void savedFilterSurvivesARestart() {
        Program p;
        p.addPayees({"ООО \"Ключ\" = ; ] *^", "ООО Ключ"});
        auto* w = p.openList();
        const FilterCondition odd = cond("Получатель", FilterOperator::Equal, "ООО \"Ключ\" = ; ] *^");
        saveAs(w, odd, "Кавычки \"=;]\"");
        p.restart();
        w = p.openList();
        QMenu* view = item(w->popup()->menu(), "Просмотр")->menu();
        item(view, "Кавычки \"=;]\"")->trigger();
        QCOMPARE(w->filterConditions(), std::vector{odd});
        QCOMPARE(allShown(w), QStringList{u("ООО \"Ключ\" = ; ] *^")});
    }

    void aRecordChangedSoThatItNoLongerMatchesLeavesTheList() {
        Program p;
        p.addPayees({"Ал 1", "Ал 2", "Бета", "Ал 3", "Ал 4"});
        auto* w = p.openList();
        filterBy(w, {cond("Получатель", FilterOperator::BeginsWith, "Ал")});
        QTest::keyClick(w->table(), Qt::Key_Down);
        QCOMPARE(highlightedName(w), u("Ал 2"));
        QTest::keyClick(w->table(), Qt::Key_Return, Qt::ControlModifier);
        p.form()->widget()->findChild<QPlainTextEdit*>(QStringLiteral("name"))->setPlainText(u("Гамма"));
        p.form()->widget()->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        Program::settle();
        QCOMPARE(shown(w), (QStringList{u("Ал 1"), u("Ал 3"), u("Ал 4")}));
        QCOMPARE(highlightedName(w), u("Ал 3"));
        QCOMPARE(w->list().pager().highlight(), 1);
        // The same in the name order, for the last one: the new last is highlighted.
        w->control<QTabWidget>("sheet")->setCurrentIndex(1);
        QTest::keyClick(w->table(), Qt::Key_End);
        QTest::keyClick(w->table(), Qt::Key_Return, Qt::ControlModifier);
        p.form()->widget()->findChild<QPlainTextEdit*>(QStringLiteral("name"))->setPlainText(u("Дельта"));
        p.form()->widget()->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        Program::settle();
        QCOMPARE(shown(w), (QStringList{u("Ал 1"), u("Ал 3")}));
        QCOMPARE(highlightedName(w), u("Ал 3"));
    }

    // The order list gets the same filter from its description alone.
    void ordersBySumTextAndDateInEveryOrder() {
        test::OrderRun run;
        const int a = run.addPayee("А"), b = run.addPayee("Б");
        const StandardDate day = dateFromYmd({2024, 3, 15});
        run.addOrder(day + 2, b, "1500,50");
        run.addOrder(day, a, "250,00");
        run.addOrder(day + 1, a, "50");
        run.addOrder(day - 1, b, "1 050,00");
        run.addOrder(day, b, "15,05");
        auto* w = run.openList();
        auto numbers = [w] {
            QList<int> n;
            for (const auto& row : w->list().pager().rows()) n << static_cast<int>(row.record.PL_ID);
            return n;
        };
        filterBy(w, {cond("Сумма", FilterOperator::Equal, "*50")});
        const QList<int> byOrder[] = {{1, 2, 3, 4}, {4, 2, 3, 1}, {2, 3, 1, 4}};
        for (int tab = 0; tab < 3; ++tab) {
            w->control<QTabWidget>("sheet")->setCurrentIndex(tab);
            QTest::keyClick(w->table(), Qt::Key_Home);
            QCOMPARE(numbers(), byOrder[tab]);
        }
        // A date in an entry form of the date picture, joined with AND.
        filterBy(w, {cond("Сумма", FilterOperator::Equal, "*50"), cond("pl data", FilterOperator::AtLeast, "15.03.24")});
        QTest::keyClick(w->table(), Qt::Key_Home);
        QCOMPARE(numbers(), (QList<int>{2, 3, 1}));
        QVERIFY(run.answerer.asked.empty());
    }
};

QTEST_MAIN(ListFilterTest)
#include "listfilter_guitest.moc"
