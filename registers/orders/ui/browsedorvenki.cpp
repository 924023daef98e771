#include "registers/orders/ui/browsedorvenki.h"

#include <QPointer>
#include <QtGlobal>

#include "base/busyscope.h"
#include "base/cp1251.h"
#include "base/messagerequest.h"
#include "printing/ui/printdorv.h"
#include "registers/orders/orderlist.h"
#include "registers/orders/ordertotals.h"
#include "registers/orders/ui/updatedorvenki.h"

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
    return openListWindow(services, orderListDescription(), std::move(handlers));
}

void BrowseDorvenki(Services& services) {
    openBrowseDorvenki(services, [](Services& s, Task& t) { PrintDorv(s, t); });
}

} // namespace dorv
