#include "registers/orders/ui/browsedorvenki.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtGlobal>

#include "base/busyscope.h"
#include "base/cp1251.h"
#include "base/messagerequest.h"
#include "data/errormanager.h"
#include "exchange/orderexport.h"
#include "printing/ui/previewspare.h"
#include "printing/ui/printdorv.h"
#include "registers/orders/orderlist.h"
#include "registers/orders/ordertotals.h"
#include "registers/orders/ui/updatedorvenki.h"
#include "widgets/filedialog.h"
#include "widgets/messageboxes.h"
#include "widgets/qtcp1251.h"

static void initOrderResources() { Q_INIT_RESOURCE(orders); }

namespace dorv {

namespace {

// A print run on the list's task while the list takes no input, then the list shown again at its
// page and highlight.
void printFromList(BrowseDorvenkiWindow& window, const std::function<void()>& print) {
    QPointer<QWidget> alive = &window;
    window.setEnabled(false);
    print();
    if (!alive) return;
    window.setEnabled(true);
    window.list().reread();
    window.updateButtons();
    window.table()->setFocus(Qt::OtherFocusReason);
}

// "Печать": the highlighted order read again (an empty list leaves number 0).
void printHighlighted(BrowseDorvenkiWindow& window, const PrintProcedure& print) {
    window.readHighlighted();
    printFromList(window, [&] { print(window.services(), window.task()); });
}

// "Печать &списка": every order the list shows, in the order of its tab.
void printList(BrowseDorvenkiWindow& window, const ListPrintProcedure& print) {
    const KeyId key = orderListDescription().orders[static_cast<std::size_t>(window.list().order())].key;
    printFromList(window, [&] { print(window.services(), window.task(), key, window.currentFilter()); });
}

// "&Копировать": a new order with its own number and today's date, everything else as the
// highlighted one has it, the payee the same record.
void copyHighlighted(BrowseDorvenkiWindow& window) {
    window.insertCopy([](DorvenkiRecord& primed, const DorvenkiRecord& from) {
        const auto number = primed.PL_ID;
        primed = from;
        primed.PL_ID = number;
    });
}

// "&Итоги": the orders the list shows, counted and added up under the busy pointer.
void showTotals(BrowseDorvenkiWindow& window) {
    Services& services = window.services();
    OrderTotals totals;
    {
        BusyScope busy(services.busy);
        auto view = services.files->orderView(window.task(), KeyId::DOR_ONID);
        if (!view) return;
        totals = totalOrders(*view, window.currentFilter());
    }
    if (totals.failed) return;
    MessageBoxRequest box;
    box.title = cp1251("Итоги");
    box.text = totalsText(totals);
    box.icon = BoxIcon::Information;
    services.answerer->ask(box);
    window.table()->setFocus(Qt::OtherFocusReason);
}

// "&Выгрузить в банк...": the orders the list shows, in the order of its tab, written for a
// bank-client program to a file the user names.
void exportToBank(BrowseDorvenkiWindow& window) {
    Services& services = window.services();
    const std::string procedure = window.task().procedureName();
    const char* const title = "Выгрузка в банк";
    auto say = [&](const std::string& text, BoxIcon icon) {
        tell(*services.answerer, cp1251(title), text, icon, procedure);
        window.table()->setFocus(Qt::OtherFocusReason);
    };
    if (window.list().empty()) return say(cp1251("Нет записей доступных процессу."), BoxIcon::Exclamation);
    const QString path = askFileName(&window, FileDialogMode::Save, QString::fromUtf8(title), QDir::current().filePath(QStringLiteral("kl_to_1c.txt")),
                                     QStringLiteral("Файлы обмена с банком (*.txt);;Все файлы (*)"));
    if (path.isEmpty()) return;
    const std::string shown = toCp1251(QDir::toNativeSeparators(path)).value_or(cp1251(path.toStdString()));
    if (QFileInfo::exists(path)) {
        MessageBoxRequest box;
        box.title = cp1251(title);
        box.text = cp1251("Файл ") + shown + cp1251(" уже есть. Заменить его?");
        box.icon = BoxIcon::Question;
        box.buttons = {ButtonRole::Yes, ButtonRole::No};
        box.defaultButton = ButtonRole::Yes;
        box.procedure = procedure;
        if (services.answerer->ask(box) != ButtonRole::Yes) return;
    }
    OrderExport exported;
    {
        BusyScope busy(services.busy);
        // Drawn again where the file window was, and kept drawn, while a long export runs; what the
        // user types meanwhile waits for its end.
        QElapsedTimer since;
        auto keepDrawn = [&since] {
            if (since.isValid() && since.elapsed() < 100) return;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            since.start();
        };
        keepDrawn();
        const KeyId key = orderListDescription().orders[static_cast<std::size_t>(window.list().order())].key;
        auto orders = services.files->orderView(window.task(), key);
        auto payees = services.files->payeeView(window.task(), KeyId::DTF_KEYCUST_ID);
        if (!orders || !payees) return;
        const PayerDetails none;
        exported = exportOrders(QFile::encodeName(path).toStdString(), *orders, *payees, window.currentFilter(),
                                services.payer ? *services.payer : none, ExchangeStamp::now(), keepDrawn);
        if (exported.failed) return;
    }
    if (exported.fileError.number != 0)
        return say(cp1251("Файл ") + shown + cp1251(" не записан: ") + services.errors->errorText(exported.fileError) +
                       cp1251(".\nПрежний файл, если он был, остался как был."),
                   BoxIcon::Exclamation);
    const bool all = exported.unreadable == 0 && exported.payeeless == 0;
    say(exportSummary(exported, shown), all ? BoxIcon::Information : BoxIcon::Exclamation);
}

} // namespace

BrowseDorvenkiWindow* openBrowseDorvenki(Services& services, PrintProcedure print, ListPrintProcedure printAll) {
    if (!printAll)
        printAll = [](Services& s, Task& t, KeyId key, FieldFilter<DorvenkiRecord> filter) {
            PrintDorvList(s, t, key, std::move(filter));
        };
    initOrderResources();
    ListHandlers<DorvenkiRecord> handlers;
    handlers.form = UpdateDorvenki;
    handlers.buttons["print"] = [print = std::move(print)](BrowseDorvenkiWindow& w) { printHighlighted(w, print); };
    handlers.items.push_back({"&Копировать", "copy", QKeySequence(Qt::Key_F9), true, 0, "", copyHighlighted});
    handlers.items.push_back({"&Итоги", "totals", {}, false, CmdTotals, "Итоги списка", showTotals});
    handlers.items.push_back({"Печать &списка", "printList", {}, false, 0, "",
                              [printAll = std::move(printAll)](BrowseDorvenkiWindow& w) { printList(w, printAll); }});
    handlers.items.push_back({"&Выгрузить в банк...", "exportToBank", {}, false, CmdExport, "Выгрузить в банк", exportToBank});
    return openListWindow(services, orderListDescription(), std::move(handlers));
}

void BrowseDorvenki(Services& services) {
    openBrowseDorvenki(services, [](Services& s, Task& t) { PrintDorv(s, t); });
    // Printing starts from here: its preview is made while the user looks at the list.
    if (services.previewSpare) services.previewSpare->prepareWhenIdle();
}

} // namespace dorv
