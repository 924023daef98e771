#pragma once
// For timing start-up from outside, as a whole process: with DORVENKA_EXIT_AFTER_PAINT set, the
// process ends just after the first paint of its main window, writing nothing on the way out.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdlib>

namespace dorv {

class FirstPaintExit : public QObject {
public:
    using QObject::QObject;

    // Installed on app only when the environment asks for it; the program is otherwise untouched.
    static void installIfAsked(QApplication& app) {
        if (std::getenv("DORVENKA_EXIT_AFTER_PAINT")) app.installEventFilter(new FirstPaintExit(&app));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted_ && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && qobject_cast<QMainWindow*>(widget->window())) {
                painted_ = true;
                // The rest of this paint pass and its flush to the screen run before the timer.
                QTimer::singleShot(0, this, [] { std::_Exit(0); });
            }
        }
        return false;
    }

private:
    bool painted_ = false;
};

} // namespace dorv
