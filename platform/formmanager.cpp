/*
 * Recognises the history key, asks the three-way question and ties a calling window to its form.
 * CallerGuard disables the caller and watches the subwindow around it until release() is called.
 */
#include "platform/formmanager.h"

#include <QTimer>

namespace dorv {

bool isHistoryKey(const QKeyEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) return false;
    // One match among native code, Qt key and typed text is enough, so the key is found under
    // different layouts.
    if (event->nativeVirtualKey() == 0xDE) return true;
    switch (event->key()) {
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
    case 0x042D: // Э
    case 0x044D: // э
        return true;
    default: break;
    }
    const QString t = event->text();
    return t == QStringLiteral("Э") || t == QStringLiteral("э");
}

ButtonRole askYesNoCancel(Services& services, const char* titleUtf8, const char* textUtf8) {
    MessageBoxRequest box;
    box.title = cp1251(titleUtf8);
    box.text = cp1251(textUtf8);
    box.icon = BoxIcon::Question;
    box.buttons = {ButtonRole::Yes, ButtonRole::No, ButtonRole::Cancel};
    box.defaultButton = ButtonRole::Cancel;
    return services.answerer->ask(box);
}

namespace {

QMdiSubWindow* subWindowOf(QWidget* w) {
    // Starts with w itself; the result is null outside any subwindow.
    for (; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    return nullptr;
}

} // namespace

CallerGuard::CallerGuard(QWidget* caller, QMdiSubWindow* form)
    : caller_(caller), callerWindow_(subWindowOf(caller)), form_(form) {
    // caller must not be null; callerWindow_ may be, and then only input is blocked.
    caller->setEnabled(false);
    if (callerWindow_) callerWindow_->installEventFilter(this);
}

void CallerGuard::release() {
    if (caller_) caller_->setEnabled(true);
    if (callerWindow_) callerWindow_->removeEventFilter(this);
    form_ = nullptr;
}

bool CallerGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != callerWindow_ || !form_) return false;
    if (event->type() == QEvent::Close) {
        // The list closes only when its form agrees to close first.
        QPointer<QMdiSubWindow> form = form_;
        form->close();
        // A form that agrees ends its pass inside close(), where release() clears form_. If it is
        // still set, the form refused and the list stays open.
        if (form_) event->ignore();
        return !form_ ? false : true;
    }
    if (event->type() == QEvent::WindowActivate) {
        QPointer<QMdiSubWindow> form = form_;
        // Deferred until the current activation is over; the form may be gone by then, hence the
        // guarded pointer.
        QTimer::singleShot(0, this, [form] {
            if (form && form->mdiArea()) form->mdiArea()->setActiveSubWindow(form);
        });
    }
    return false;
}

} // namespace dorv
