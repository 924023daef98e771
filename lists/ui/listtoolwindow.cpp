#include "lists/ui/listtoolwindow.h"

#include <QAbstractButton>
#include <QPushButton>

#include "widgets/dialogunits.h"

namespace dorv {

ListToolWindow::ListToolWindow(const ListButtons& buttons, QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("ListToolWindow"));
    setWindowTitle(QStringLiteral("Действия списка"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    const DialogUnits du(font());
    // Two by two: wide enough for the title to show in the window's caption.
    int i = 0;
    for (QAbstractButton* source : {buttons.add, buttons.change, buttons.remove, buttons.filter}) {
        if (!source) continue;
        auto* b = new QPushButton(source->text(), this);
        b->setGeometry(du.rect(4 + (i % 2) * 78, 4 + (i / 2) * 17, 74, 14));
        // Pressing one must not move the focus away from the list it acts on.
        b->setFocusPolicy(Qt::NoFocus);
        new ButtonMirror(source, b);
        ++i;
    }
    setFixedSize(du.size(160, 4 + ((i + 1) / 2) * 17 + 1));
}

ListToolWindow* ListToolWindow::open(const ListButtons& buttons, QWidget* owner) {
    ListToolWindow* w = nullptr;
    for (QObject* child : owner->children())
        if (auto* t = dynamic_cast<ListToolWindow*>(child)) w = t;
    if (!w) {
        w = new ListToolWindow(buttons, owner);
        // Beside the list, clear of its controls.
        w->move(owner->mapToGlobal(QPoint(owner->width() + 8, 0)));
    }
    w->show();
    w->raise();
    return w;
}

} // namespace dorv
