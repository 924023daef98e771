#include "widgets/mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

namespace dorv {
namespace {

// The letter after the first single "&"; "&&" shows an ampersand.
QChar mnemonicOf(const QString& text) {
    for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'&', i + 2))
        if (text.at(i + 1) != u'&') return text.at(i + 1).toUpper();
    return {};
}

// Qt matches shortcuts on the symbol of the locked keyboard layout, which differs from the one the
// press carries when the layout is switched only for that press (a latched group, a remote or
// synthetic keyboard): the letter is taken from the press itself.
QChar letterOf(const QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods != Qt::AltModifier) return {};
    const int key = e->key();
    if (key > 0 && key <= 0xFFFF && QChar(char16_t(key)).isPrint()) return QChar(char16_t(key)).toUpper();
    if (!e->text().isEmpty() && e->text().at(0).isPrint()) return e->text().at(0).toUpper();
    return {};
}

// One control that answers to the letter.
struct Target {
    QWidget* focus = nullptr;         // where the focus goes
    QAbstractButton* press = nullptr; // clicked when it is the only one
    QTabBar* tabs = nullptr;
    int tab = -1;
};

bool usable(const QWidget* w) { return w->isVisible() && w->isEnabled(); }

// Controls of window with this letter: inside the active MDI child, and outside any MDI area and
// menu bar. Never those of an inactive child or of another window.
QList<Target> targetsIn(QWidget* window, QChar letter) {
    QList<QWidget*> roots;
    for (QMdiArea* mdi : window->findChildren<QMdiArea*>())
        if (mdi->window() == window && mdi->activeSubWindow()) roots << mdi->activeSubWindow();
    auto own = [window, &roots](QWidget* w) {
        if (w->window() != window) return false;
        for (QWidget* p = w; p && p != window; p = p->parentWidget()) {
            if (roots.contains(p)) return true;
            if (qobject_cast<QMdiArea*>(p) || qobject_cast<QMenuBar*>(p)) return false;
        }
        return true;
    };
    QList<Target> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!usable(w) || !own(w)) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (mnemonicOf(b->text()) == letter) found << Target{b, b};
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            QWidget* buddy = l->buddy();
            if (buddy && usable(buddy) && mnemonicOf(l->text()) == letter)
                found << Target{buddy, qobject_cast<QAbstractButton*>(buddy)};
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabEnabled(i) && bar->isTabVisible(i) && mnemonicOf(bar->tabText(i)) == letter)
                    found << Target{nullptr, nullptr, bar, i};
        }
    }
    return found;
}

QAction* menuTitleIn(QWidget* window, QChar letter, QMenuBar** barOut) {
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (bar->window() != window || !bar->isVisible()) continue;
        for (QAction* a : bar->actions())
            if (a->menu() && a->isVisible() && a->isEnabled() && mnemonicOf(a->text()) == letter) {
                *barOut = bar;
                return a;
            }
    }
    return nullptr;
}

void focus(QWidget* w) {
    if (w && w->focusPolicy() != Qt::NoFocus) w->setFocus(Qt::ShortcutFocusReason);
}

void activate(const Target& t) {
    if (t.tabs) {
        t.tabs->setCurrentIndex(t.tab);
        return;
    }
    if (t.press) {
        // As Qt presses a button from its own shortcut: the focus first, then the visible click.
        if (t.press->focusPolicy() & Qt::TabFocus) t.press->setFocus(Qt::ShortcutFocusReason);
        t.press->animateClick();
        return;
    }
    focus(t.focus);
}

// Several controls share the letter: as on Windows, the focus moves on to the next, nothing is pressed.
void moveAmong(const QList<Target>& targets) {
    qsizetype next = 0;
    for (qsizetype i = 0; i < targets.size(); ++i)
        if (targets[i].focus && targets[i].focus == QApplication::focusWidget()) next = (i + 1) % targets.size();
    const Target& t = targets[next];
    if (t.tabs) t.tabs->setCurrentIndex(t.tab);
    else focus(t.focus);
}

class MnemonicFilter : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QChar letter = letterOf(key);
        if (letter.isNull() || QApplication::activePopupWidget()) return false;
        QWidget* window = QApplication::activeWindow();
        // A key handed on from a window that has just closed is for the window it was handed to.
        if ((!window || !window->isVisible()) && watched->isWidgetType()) window = static_cast<QWidget*>(watched)->window();
        if (!window) return false;

        const QList<Target> targets = targetsIn(window, letter);
        QMenuBar* bar = nullptr;
        QAction* title = targets.isEmpty() ? menuTitleIn(window, letter, &bar) : nullptr;
        // As on Windows, a letter nothing answers to is no typing either: it would replace the
        // selection a field's own letter had just made.
        if (targets.isEmpty() && !title) return type == QEvent::KeyPress;
        if (type == QEvent::ShortcutOverride) {
            // Claimed, so Qt's own shortcut map (menu titles first) never sees it.
            key->accept();
            return true;
        }
        if (targets.size() == 1) activate(targets.front());
        else if (!targets.isEmpty()) moveAmong(targets);
        else openMenu(bar, title);
        return true;
    }

  private:
    static void openMenu(QMenuBar* bar, QAction* title) {
        bar->setActiveAction(title);
        // From the keyboard: the first item highlighted, ready for the arrows and Enter.
        QMenu* menu = title->menu();
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible() && a->isEnabled()) {
                menu->setActiveAction(a);
                break;
            }
    }
};

} // namespace

std::unique_ptr<QObject> installMnemonics(QApplication& app) {
    auto filter = std::make_unique<MnemonicFilter>(&app);
    app.installEventFilter(filter.get());
    return filter;
}

} // namespace dorv
