#pragma once
// A list window's popup opened with the right mouse button over its list and one item chosen, as a
// user does, while a file window that the item opens is answered.
#include <QAction>
#include <QMenu>
#include <QTest>

#include "lists/ui/listwindow.h"
#include "support/guisupport.h"
#include "support/programrun.h"

namespace dorv::test {

// The item by its object name; what the file window showed, unset when none came (or the item was
// disabled). file empty: the file window is cancelled.
inline FileDialogSeen chooseWithFile(ListWindowBase* w, const char* item, const QString& file) {
    FileDialogAnswer answer(file);
    QMenu* menu = w->popup()->menu();
    QTest::mouseClick(w->table()->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    ProgramRun::settle();
    QAction* a = menu->findChild<QAction*>(QString::fromLatin1(item));
    if (a && a->isEnabled()) a->trigger();
    menu->close();
    ProgramRun::settle();
    return answer.seen;
}

} // namespace dorv::test
