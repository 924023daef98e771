#pragma once
// One program run for the order window tests: a frame with its MDI area in a fresh folder, real data
// files, scripted boxes, the long date "d MMMM yyyy" read day-month-year.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "data/datepicture.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/task.h"
#include "registers/orders/ui/browsedorvenki.h"
#include "support/guisupport.h"
#include "support/programrun.h"
#include "widgets/navigation.h"
#include "widgets/services.h"

namespace dorv::test {

inline QString u(const char* s) { return QString::fromUtf8(s); }

struct OrderRun : ProgramRun {
    // Forms left open by a failed check go first, without saving, before the lists whose tasks they use.
    ~OrderRun() {
        answerer.script(std::vector<ButtonRole>(8, ButtonRole::No));
        auto windows = mdi->subWindowList(QMdiArea::CreationOrder);
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            (*it)->close();
            settle();
        }
    }

    // An order written straight through the file access, as another window would; its number.
    int addOrder(StandardDate date, int payee, const char* sum = "") {
        return static_cast<int>(ProgramRun::addOrder([&](DorvenkiRecord& o) {
                                    o.PL_DATA = date;
                                    o.POLUCHATEL_ID = payee;
                                    o.SUMMA = cp1251(sum);
                                }).PL_ID);
    }
    std::vector<DorvenkiRecord> orders() { return all<DorvenkiRecord>(FileId::Dorvenki, KeyId::DOR_ONID); }

    // The list, with a print run that does nothing unless one is given.
    BrowseDorvenkiWindow* openList(PrintProcedure print = {}) {
        if (!print) print = [](Services&, Task&) {};
        auto* w = openBrowseDorvenki(services, std::move(print));
        settle();
        return w;
    }
    QMdiSubWindow* form() { return window("Изменение Платежного Поручения"); }
    QMdiSubWindow* payeeForm() { return window("Изменение записи файла получателя платежа"); }
    template <typename W = QWidget>
    W* field(const char* name, QMdiSubWindow* in = nullptr) {
        if (!in) in = form();
        return in ? in->widget()->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    void press(const char* button, QMdiSubWindow* in = nullptr) {
        field<QPushButton>(button, in)->click();
        settle();
    }
};

inline QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

inline int highlightedNumber(BrowseDorvenkiWindow* w) {
    auto* r = w->list().highlighted();
    return r ? static_cast<int>(r->PL_ID) : 0;
}

} // namespace dorv::test
