/*
 * Wraps a window's contents in an MDI subwindow that deletes itself, and the contents with it, on
 * close.
 */
#include "widgets/mdichild.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "widgets/helpviewer.h"
#include "widgets/services.h"

namespace dorv {

QMdiSubWindow* addMdiChild(Services& services, QWidget* contents, const WindowFrame& frame) {
    QMdiSubWindow* sub = services.mdi->addSubWindow(contents, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                                  Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    sub->setWindowTitle(QString::fromUtf8(frame.title));
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Set on the contents, which a search up the parents from a focused field inside meets before
    // the subwindow.
    setHelpTopic(contents, QString::fromLatin1(frame.procedure));
    return sub;
}

} // namespace dorv
