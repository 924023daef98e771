#include "widgets/keyaliases.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace dorv {
namespace {

struct Alias {
    int key;
    Qt::KeyboardModifiers modifiers;
    int aliasKey;
    char control; // the text a Ctrl+letter stroke carries
};

constexpr Alias kAliases[] = {
    {Qt::Key_Insert, Qt::ControlModifier, Qt::Key_C, '\x03'},
    {Qt::Key_Insert, Qt::ShiftModifier, Qt::Key_V, '\x16'},
    {Qt::Key_Delete, Qt::ShiftModifier, Qt::Key_X, '\x18'},
};

const Alias* aliasOf(const QKeyEvent* e) {
    // The keypad flag does not matter; the lock keys never reach the modifiers.
    Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    for (const Alias& a : kAliases)
        if (a.key == e->key() && a.modifiers == mods) return &a;
    return nullptr;
}

class KeyAliasFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
        // Several widgets see the same event on its way up (and the filter sees each); act once.
        if (!watched->isWidgetType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Alias* alias = aliasOf(key);
        if (!alias) return false;
        if (type == QEvent::ShortcutOverride) {
            // Claimed, so no shortcut of a list or form on Insert or Delete fires for it.
            key->accept();
            return true;
        }
        if (type == QEvent::KeyPress && !delivering_) {
            QPointer<QWidget> target = QApplication::focusWidget();
            if (target) {
                delivering_ = true;
                QString text(QChar(char16_t(alias->control)));
                QKeyEvent press(QEvent::KeyPress, alias->aliasKey, Qt::ControlModifier, text, key->isAutoRepeat());
                QCoreApplication::sendEvent(target, &press);
                if (target) {
                    QKeyEvent release(QEvent::KeyRelease, alias->aliasKey, Qt::ControlModifier, text, key->isAutoRepeat());
                    QCoreApplication::sendEvent(target, &release);
                }
                delivering_ = false;
            }
        }
        return true;
    }

private:
    bool delivering_ = false;
};

} // namespace

std::unique_ptr<QObject> installKeyAliases(QApplication& app) {
    auto filter = std::make_unique<KeyAliasFilter>(&app);
    app.installEventFilter(filter.get());
    return filter;
}

} // namespace dorv
