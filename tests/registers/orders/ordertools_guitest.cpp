// The order list's own popup items, driven as a user does over real data files: totals under the
// filter, copying an order, printing the list.
#include <QAction>
#include <QMenu>

#include "base/dates.h"
#include "lists/listfilter.h"
#include "registers/orders/orderrun.h"

using namespace dorv;
using namespace dorv::test;

namespace {

StandardDate day(int y, int m, int d) { return dateFromYmd({y, m, d}); }

// The popup opened over the list and one of its items chosen.
void choose(BrowseDorvenkiWindow* w, const char* item) {
    QMenu* menu = w->popup()->menu();
    QTest::mouseClick(w->table()->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    OrderRun::settle();
    QAction* a = menu->findChild<QAction*>(QString::fromLatin1(item));
    QVERIFY(a && a->isEnabled());
    a->trigger();
    menu->close();
    OrderRun::settle();
}

// The texts of the popup's items, "-" for a separator.
QStringList items(BrowseDorvenkiWindow* w) {
    QStringList out;
    for (QAction* a : w->popup()->menu()->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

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
        QCOMPARE(items(w).mid(0, 5), (QStringList{u("&Добавить"), u("&Изменить"), u("&Удалить"), u("-"), u("&Итоги")}));
    }

    // The orders the list shows, counted and added up; sums that are no amount counted apart and named.
    void totalsOfWhatTheFilterShows() {
        OrderRun run;
        run.addOrder(day(2024, 3, 1), 0, "1000");
        run.addOrder(day(2024, 3, 2), 0, "500,50");
        run.addOrder(day(2024, 3, 2), 0, "сто");
        run.addOrder(day(2024, 4, 1), 0, "99");
        auto* w = run.openList();
        auto totals = [&] {
            run.answerer.asked.clear();
            choose(w, "totals");
            if (run.answerer.asked.size() != 1) return std::string("no box");
            return toUtf8(run.answerer.asked[0].title) + "|" + toUtf8(run.answerer.asked[0].text);
        };
        QCOMPARE(totals(), std::string("Итоги|Платежных поручений: 4\nНа сумму: 1 599,50\n"
                                       "Одна тысяча пятьсот девяносто девять рублей 50 копеек\n\n"
                                       "Не читаются как сумма: 1 (№ 3); они в сумму не вошли."));
        QVERIFY(w->applyFilter({{"pl data", FilterOperator::AtLeast, "02.03.2024"},
                                {"pl data", FilterOperator::AtMost, "31.03.2024"}}));
        QCOMPARE(totals(), std::string("Итоги|Платежных поручений: 2\nНа сумму: 500,50\n"
                                       "Пятьсот рублей 50 копеек\n\n"
                                       "Не читаются как сумма: 1 (№ 3); они в сумму не вошли."));
        QVERIFY(w->applyFilter({{cp1251("Сумма"), FilterOperator::AtLeast, "1000"}}));
        QCOMPARE(totals(), std::string("Итоги|Платежных поручений: 1\nНа сумму: 1 000,00\n"
                                       "Одна тысяча рублей 00 копеек"));
        // More than twenty: the first twenty named.
        QVERIFY(w->applyFilter({}));
        for (int i = 0; i < 21; ++i) run.addOrder(day(2024, 5, 1), 0, "");
        QCOMPARE(totals(), std::string("Итоги|Платежных поручений: 25\nНа сумму: 1 599,50\n"
                                       "Одна тысяча пятьсот девяносто девять рублей 50 копеек\n\n"
                                       "Не читаются как сумма: 22 (№ 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, "
                                       "18, 19, 20, 21, 22, 23 и другие); они в сумму не вошли."));
    }
};

QTEST_MAIN(OrderToolsTest)
#include "ordertools_guitest.moc"
