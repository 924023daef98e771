#include "widgets/busycursor.h"

#include <QApplication>

namespace dorv {

BusyIndicator& busyCursor() {
    // The pointer belongs to the whole application, and so does its depth.
    static BusyIndicator cursor(showBusyCursor);
    return cursor;
}

void showBusyCursor(bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

} // namespace dorv
