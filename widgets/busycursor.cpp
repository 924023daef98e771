/*
 * Pushes onto and pops from Qt's override cursor stack, so each show needs its own hide.
 */
#include "widgets/busycursor.h"

#include <QApplication>

namespace dorv {

void showBusyCursor(bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

} // namespace dorv
