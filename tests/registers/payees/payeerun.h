#pragma once
// One program run for the payee window tests: the payee list opened in the run's frame, its form
// found and answered as a user does. Windows left open close with the run.
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "registers/payees/ui/browsedatafile.h"
#include "support/programrun.h"

namespace dorv::test {

struct PayeeRun : ProgramRun {
    ~PayeeRun() {
        mdi->closeAllSubWindows();
        settle();
    }

    BrowseDataFileWindow* openList() {
        BrowseDataFile(services);
        auto* sub = mdi->subWindowList().back();
        settle();
        return static_cast<BrowseDataFileWindow*>(sub->widget());
    }
    QMdiSubWindow* form() { return window("Изменение записи файла получателя платежа"); }
    template <typename W = QLineEdit>
    W* field(const char* name) {
        return form() ? form()->widget()->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    void press(const char* button) {
        form()->widget()->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        settle();
    }
};

} // namespace dorv::test
