#pragma once
// A menu as text for window tests, and its items by their text.
#include <QAction>
#include <QMenu>
#include <QStringList>

namespace dorv::test {

// Items by their text, "-" for a separator, a submenu as "title[items]", "(off)" after a disabled item.
inline QString menuShape(const QMenu* menu) {
    QStringList parts;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) parts << QStringLiteral("-");
        else if (a->menu()) parts << a->text() + QLatin1Char('[') + menuShape(a->menu()) + QLatin1Char(']');
        else parts << a->text() + (a->isEnabled() ? QString() : QStringLiteral("(off)"));
    }
    return parts.join(QLatin1Char(','));
}

inline QAction* menuItem(const QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace dorv::test
