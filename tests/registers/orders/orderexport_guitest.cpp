// "&Выгрузить в банк..." in the order list, driven as a user does over real data files: the file
// window answered, the file read back as a bank-client program would, the boxes that follow.
#include <QDir>
#include <QTabWidget>

#include "base/dates.h"
#include "exchange/clientbank.h"
#include "lists/listfilter.h"
#include "registers/orders/orderrun.h"
#include "support/popupchoice.h"

using namespace dorv;
using namespace dorv::test;

namespace {

StandardDate day(int y, int m, int d) { return dateFromYmd({y, m, d}); }

// The popup's export chosen, the file window answered with file (empty: cancelled).
FileDialogSeen exportTo(BrowseDorvenkiWindow* w, const QString& file) { return chooseWithFile(w, "exportToBank", file); }

// The one box asked since the last call, as "title|text".
std::string box(OrderRun& run) {
    if (run.answerer.asked.size() != 1) return "boxes: " + std::to_string(run.answerer.asked.size());
    const std::string s = toUtf8(run.answerer.asked[0].title) + "|" + toUtf8(run.answerer.asked[0].text);
    run.answerer.asked.clear();
    return s;
}

std::vector<std::string> numbersIn(const std::string& bytes) {
    std::vector<std::string> out;
    const ExchangeReading r = readExchange(bytes);
    for (const auto& d : r.file.documents) out.push_back(d.number);
    return out;
}

} // namespace

class OrderExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp"));
        useProgramFonts();
    }

    // Under the filter, in the tab's order; an unreadable sum and a missing payee named in the box.
    void theOrdersTheListShowsAreWrittenAndTheRestNamed() {
        OrderRun run;
        run.payer.Name = cp1251("ООО Ромашка");
        run.payer.shet = "40702810900000000001";
        const int a = run.addPayee("ИП Петров", "710500000000");
        run.addOrder(day(2024, 3, 3), a, "1500,50");
        run.addOrder(day(2024, 3, 1), a, "сто");
        run.addOrder(day(2024, 3, 2), 0, "100");
        run.addOrder(day(2024, 3, 1), a, "200");
        run.addOrder(day(2024, 4, 1), a, "300");
        auto* w = run.openList();
        QVERIFY(w->applyFilter({{"pl data", FilterOperator::AtMost, "31.03.2024"}}));
        w->findChild<QTabWidget*>(QStringLiteral("sheet"))->setCurrentIndex(1); // "по Дате"
        OrderRun::settle();

        // The busy pointer for the export itself, not for the file window or the box after it.
        std::vector<bool> busy;
        run.busy.setShow([&busy](bool on) {
            busy.push_back(on);
            showBusyCursor(on);
        });
        const QString file = QString::fromStdString(run.dir.file("kl_to_1c.txt"));
        const FileDialogSeen seen = exportTo(w, file);
        QCOMPARE(busy, (std::vector<bool>{true, false}));
        QVERIFY(!run.busy.shown());
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, u("Выгрузка в банк"));
        QCOMPARE(seen.offered, QDir::current().filePath(QStringLiteral("kl_to_1c.txt")));
        QCOMPARE(box(run), "Выгрузка в банк|Выгружено платежных поручений: 2\nв файл " + file.toStdString() +
                               ".\n\nНе выгружены:\n№ 2 — сумма не читается как число;\n"
                               "№ 3 — получатель не найден в списке получателей.");
        QCOMPARE(run.answerer.asked.size(), std::size_t(0));
        const std::string bytes = run.dir.readFile("kl_to_1c.txt");
        QCOMPARE(numbersIn(bytes), (std::vector<std::string>{"4", "1"}));
        QVERIFY(bytes.find(cp1251("Плательщик=ООО Ромашка\r\n")) != std::string::npos);
        QVERIFY(bytes.find(cp1251("ДатаНачала=01.03.2024\r\nДатаКонца=03.03.2024\r\n")) != std::string::npos);
        QVERIFY(w->isEnabled());
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->table()));
    }

    // A file already there is replaced only when the user says so; one that cannot be made is said so,
    // and leaves nothing behind; Cancel in the file window writes nothing.
    void replacingAndFailingAndCancelling() {
        OrderRun run;
        const int a = run.addPayee("ИП Петров", "710500000000");
        run.addOrder(day(2024, 3, 1), a, "100");
        auto* w = run.openList();
        run.dir.writeFile("old.txt", "old");
        const QString old = QString::fromStdString(run.dir.file("old.txt"));

        run.answerer.script({ButtonRole::No});
        exportTo(w, old);
        QCOMPARE(box(run), "Выгрузка в банк|Файл " + old.toStdString() + " уже есть. Заменить его?");
        QCOMPARE(run.dir.readFile("old.txt"), std::string("old"));

        run.answerer.script({ButtonRole::Yes});
        exportTo(w, old);
        QCOMPARE(run.answerer.asked.size(), std::size_t(2));
        run.answerer.asked.clear();
        QCOMPARE(numbersIn(run.dir.readFile("old.txt")), std::vector<std::string>{"1"});

        const QString nowhere = QString::fromStdString(run.dir.file("missing/kl_to_1c.txt"));
        exportTo(w, nowhere);
        QCOMPARE(box(run), "Выгрузка в банк|Файл " + nowhere.toStdString() +
                               " не записан: Путь не найден (3).\nПрежний файл, если он был, остался как был.");
        QVERIFY(!QDir(QString::fromStdString(run.dir.file("missing"))).exists());

        const FileDialogSeen seen = exportTo(w, QString());
        QVERIFY(seen.shown);
        QCOMPARE(run.answerer.asked.size(), std::size_t(0));
        QVERIFY(!QFile::exists(QString::fromStdString(run.dir.file("kl_to_1c.txt"))));
    }

    // Nothing to export: said at once, without a file window.
    void anEmptyListAsksForNoFile() {
        OrderRun run;
        auto* w = run.openList();
        const FileDialogSeen seen = exportTo(w, QString());
        QVERIFY(!seen.shown);
        QCOMPARE(box(run), std::string("Выгрузка в банк|Нет записей доступных процессу."));
    }
};

QTEST_MAIN(OrderExportTest)
#include "orderexport_guitest.moc"
