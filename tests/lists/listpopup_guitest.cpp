// The list's popup menu and its tool window over a stand-in list: five buttons, as a list has them.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "base/cp1251.h"
#include "lists/ui/listpopup.h"
#include "lists/ui/listtoolwindow.h"
#include "support/guisupport.h"
#include "support/menutext.h"

using namespace dorv;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The buttons are children of the list, so Qt deletes them with it. Clicks, applied names and
// clearings are logged in pressed, applied and cleared for the tests to compare.
struct StandInList : QWidget {
    QPushButton* add = new QPushButton(u("&Добавить"), this);
    QPushButton* change = new QPushButton(u("&Изменить"), this);
    QPushButton* remove = new QPushButton(u("&Удалить"), this);
    QPushButton* filter = new QPushButton(u("&Фильтр"), this);
    QPushButton* panel = new QPushButton(u("&Панель"), this);
    QStringList pressed;
    std::vector<std::string> applied;
    int cleared = 0;

    StandInList() {
        auto* layout = new QVBoxLayout(this);
        for (QPushButton* b : {add, change, remove, filter, panel}) {
            layout->addWidget(b);
            // The text is read at the click, so a button renamed after this connection is logged
            // under its new text.
            connect(b, &QPushButton::clicked, this, [this, b] { pressed << b->text(); });
        }
        panel->hide();
        resize(300, 200);
    }
    ListButtons buttons() { return {add, change, remove, filter, panel}; }
    // Both callbacks hold a bare pointer to this list, so the popup must not be used once the list
    // is gone. The tests declare the list first, and locals are destroyed in reverse order.
    std::unique_ptr<ListPopup> popup(std::vector<std::string> savedAtOpening) {
        return std::make_unique<ListPopup>(
            buttons(), std::move(savedAtOpening), [this](const std::string& n) { applied.push_back(n); },
            [this] { ++cleared; }, this);
    }
};

// The expected strings are in the form this gives: items joined by commas, - for a separator, a
// submenu's items in square brackets after its title, (off) after a disabled item.
QString shape(QMenu* menu) { return test::menuShape(menu); }
QAction* item(QMenu* menu, const QString& text) { return test::menuItem(menu, text); }

// Filter names are handed over as cp1251 bytes while the literals here are UTF-8, hence the
// conversion.
std::vector<std::string> names(std::initializer_list<const char*> utf8) {
    std::vector<std::string> out;
    for (const char* n : utf8) out.push_back(cp1251(n));
    return out;
}

} // namespace

class ListPopupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::useProgramFonts(); }

    // The names passed at construction settle where the submenu stands: with none it goes after
    // the panel item, with some between the delete and filter items. setSavedNames later changes
    // its contents, or whether it is there, but does not move it.
    void viewStandsWhereTheSavedFiltersWereAtOpening() {
        StandInList list;
        const QString plain = u("&Добавить,&Изменить,&Удалить,-,&Фильтр,-,&Панель");
        auto popup = list.popup({});
        QCOMPARE(shape(popup->menu()), plain);
        // The first save in a window that had none: "Просмотр" goes to the end, names in our order.
        popup->setSavedNames(names({"Яблоко", "арбуз", "Ёж", "Арбуз", "ель"}));
        QCOMPARE(shape(popup->menu()), plain + u(",-,Просмотр[арбуз,Арбуз,ель,Ёж,Яблоко,-,&Очистить]"));
        // Opened again with saved filters: after "&Удалить".
        auto reopened = list.popup(names({"б", "а"}));
        QCOMPARE(shape(reopened->menu()), u("&Добавить,&Изменить,&Удалить,-,Просмотр[а,б,-,&Очистить],-,&Фильтр,-,&Панель"));
        // The last one deleted: no "Просмотр" at all.
        reopened->setSavedNames({});
        QCOMPARE(shape(reopened->menu()), plain);
    }

    void itemsActThroughTheButtons() {
        StandInList list;
        list.show();
        auto popup = list.popup(names({"Крупные"}));
        QMenu* menu = popup->menu();
        item(menu, u("&Изменить"))->trigger();
        item(menu, u("&Панель"))->trigger(); // the hidden button still acts
        QCOMPARE(list.pressed, (QStringList{u("&Изменить"), u("&Панель")}));
        QMenu* view = item(menu, u("Просмотр"))->menu();
        item(view, u("Крупные"))->trigger();
        item(view, u("&Очистить"))->trigger();
        // The menu shows the name as Unicode text, yet the callback gets it in cp1251, the form in
        // which it was given. Clearing has its own callback, so applied holds one name and not
        // two.
        QCOMPARE(list.applied, names({"Крупные"}));
        QCOMPARE(list.cleared, 1);
    }

    void emptyListDisablesItemsAndToolButtons() {
        StandInList list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        auto popup = list.popup({});
        QPointer<ListToolWindow> tools = ListToolWindow::open(list.buttons(), &list);
        QVERIFY(QTest::qWaitForWindowExposed(tools));
        QCOMPARE(tools->windowTitle(), u("Действия списка"));
        QCOMPARE(ListToolWindow::open(list.buttons(), &list), tools.data());
        auto toolButtons = tools->findChildren<QPushButton*>();
        // Four and not five: the panel button has no counterpart in the tool window. The pointers
        // are taken once and used to the end of the test, so the window has to update its buttons
        // in place rather than build new ones.
        QCOMPARE(toolButtons.size(), 4);
        auto toolState = [&] {
            QStringList s;
            for (QPushButton* b : toolButtons) s << b->text() + (b->isEnabled() ? QString() : u("(off)"));
            return s.join(u(","));
        };
        QCOMPARE(toolState(), u("&Добавить,&Изменить,&Удалить,&Фильтр"));

        // The list empties: the tool window follows at once, the menu when it opens.
        list.change->setEnabled(false);
        list.remove->setEnabled(false);
        QCOMPARE(toolState(), u("&Добавить,&Изменить(off),&Удалить(off),&Фильтр"));
        popup->popup(list.mapToGlobal(QPoint(10, 10)));
        QCOMPARE(shape(popup->menu()), u("&Добавить,&Изменить(off),&Удалить(off),-,&Фильтр,-,&Панель"));
        popup->menu()->close();
        test::saveScreenshot(tools, u("listtoolwindow"));
        // Index 1 is the change button, disabled at this point, and click() on a disabled button
        // does nothing, so only the add button at index 0 reaches the log.
        toolButtons[1]->click();
        toolButtons[0]->click();
        QCOMPARE(list.pressed, (QStringList{u("&Добавить")}));

        list.change->setEnabled(true);
        QCOMPARE(toolState(), u("&Добавить,&Изменить,&Удалить(off),&Фильтр"));
        toolButtons[1]->click();
        QCOMPARE(list.pressed, (QStringList{u("&Добавить"), u("&Изменить")}));
        // A new text shows the next time the menu opens.
        list.add->setText(u("&Новый"));
        popup->popup(list.mapToGlobal(QPoint(10, 10)));
        QCOMPARE(item(popup->menu(), u("&Новый")) != nullptr, true);
        popup->menu()->close();
    }

    void toolWindowClosesWithItsList() {
        auto* list = new StandInList;
        list->show();
        QPointer<ListToolWindow> tools = ListToolWindow::open(list->buttons(), list);
        QVERIFY(tools->isVisible());
        delete list;
        // QPointer turns null when its object is destroyed. No events are processed after the
        // delete, so the window has to go within it; a deletion left to the event loop would fail
        // here.
        QVERIFY(!tools);
    }
};

QTEST_MAIN(ListPopupTest)
#include "listpopup_guitest.moc"
