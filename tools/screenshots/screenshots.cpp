// Opens the payee and the order register in a throw-away folder with made-up records and saves
// their list and form windows as PNG files into the folder named on the command line.
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

#include "base/dates.h"
#include "registers/orders/orderrun.h"
#include "registers/payees/payeerun.h"
#include "support/guisupport.h"
#include "support/singletaxpayment.h"

using namespace dorv;

namespace {

// Saves widget as <name>.png in folder; false, with a line on stderr, when it could not be written.
bool save(QWidget* widget, const QDir& folder, const char* name) {
    const QString file = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (widget && widget->grab().save(file)) {
        std::printf("%s\n", qPrintable(file));
        return true;
    }
    std::fprintf(stderr, "dorvenka_screenshots: %s not written\n", qPrintable(file));
    return false;
}

// The list with its second row highlighted, then that row's form; the form is left by "Отменить".
template <typename Run>
bool listAndForm(Run& run, const QDir& folder, const char* list, const char* form) {
    auto* w = run.openList();
    QTest::keyClick(w->table(), Qt::Key_Down);
    bool ok = save(w->subWindow(), folder, list);
    test::button(w, "change")->click();
    ok = save(run.form(), folder, form) && ok;
    run.press("cancel");
    return ok;
}

bool payees(const QDir& folder) {
    test::PayeeRun run;
    run.addPayee("", test::fillTreasuryPayee);
    run.addPayee("ООО \"Ромашка\"", "7701234567");
    run.addPayee("ЗАО Вектор", "5001002003");
    run.addPayee("ИП Сидоров Пётр Иванович", "");
    for (int i = 0; i < 30; ++i) run.addPayee("Получатель");
    return listAndForm(run, folder, "payee-list", "payee-form");
}

bool orders(const QDir& folder) {
    test::OrderRun run;
    int a = run.addPayee("ООО \"Ромашка\""), b = run.addPayee("ЗАО Вектор");
    for (int i = 0; i < 30; ++i)
        run.addOrder(dateFromYmd({2024, 3, 1 + i % 28}), i % 2 ? a : b, i % 3 ? "1500,50" : "20000");
    bool ok = listAndForm(run, folder, "order-list", "order-form");
    // A new order to the treasury by "ЕНП", then its budget tab.
    run.addPayee("", test::fillTreasuryPayee);
    test::button(run.openList(), "insert")->click();
    auto* sum = run.field<QLineEdit>("sum");
    sum->setFocus();
    sum->setText(QStringLiteral("12345,67"));
    QTest::keyClick(sum, Qt::Key_Tab); // left, so the sum is the order's
    run.press("singleTaxButton");
    ok = save(run.form(), folder, "order-form-payment") && ok;
    run.field<QTabWidget>("sheet")->setCurrentIndex(1);
    ok = save(run.form(), folder, "order-form-budget") && ok;
    run.answerer.script({ButtonRole::No});
    run.press("cancel");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dorvenka_screenshots FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    // Taken before a run makes its own folder the current one.
    const QDir folder(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "dorvenka_screenshots: cannot make %s\n", argv[1]);
        return 1;
    }
    test::useProgramFonts();
    const bool ok = payees(folder) & orders(folder);
    return ok ? 0 : 1;
}
