/*
 * Builds a small floating window of push buttons that stand in for a list's own action buttons.
 * Each new button copies its source's caption and is tied to it by a ButtonMirror; a source that
 * is null gets no button, and the next one moves up.
 */
#include "platform/listtoolwindow.h"

#include <QAbstractButton>
#include <QPushButton>

#include "platform/dialogunits.h"

namespace dorv {

ListToolWindow::ListToolWindow(const ListButtons& buttons, QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("ListToolWindow"));
    setWindowTitle(QStringLiteral("Действия списка"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    const DialogUnits du(font());
    int y = 4;
    for (QAbstractButton* source : {buttons.add, buttons.change, buttons.remove, buttons.filter}) {
        if (!source) continue;
        auto* b = new QPushButton(source->text(), this);
        b->setGeometry(du.rect(4, y, 50, 14));
        // Pressing one must not move the focus away from the list it acts on.
        b->setFocusPolicy(Qt::NoFocus);
        new ButtonMirror(source, b);
        y += 16;
    }
    // Each row takes 16 units; with four buttons y ends at 68, so the height of 70 leaves 4 below
    // the last one.
    setFixedSize(du.size(58, y + 2));
}

ListToolWindow* ListToolWindow::open(const ListButtons& buttons, QWidget* owner) {
    ListToolWindow* w = nullptr;
    for (QObject* child : owner->children())
        if (auto* t = dynamic_cast<ListToolWindow*>(child)) w = t;
    if (!w) {
        // Reached only when the owner has no such child yet.
        w = new ListToolWindow(buttons, owner);
        // Beside the list's top right corner, on the screen.
        w->move(owner->mapToGlobal(QPoint(owner->width(), 0)) - QPoint(w->width() + 8, -24));
    }
    w->show();
    w->raise();
    return w;
}

} // namespace dorv
