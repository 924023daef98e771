/*
 * Recomputes each control's geometry from its recorded rectangle when the window resizes, so
 * rounding errors do not accumulate. The constructor records the window's size, add() the
 * controls' rectangles, and the event filter runs apply().
 */
#include "widgets/windowresizer.h"

#include <QEvent>
#include <QWidget>

namespace dorv {

QRect resizedGeometry(const QRect& d, ResizeRule rule, int dw, int dh, int designedWidth) {
    switch (rule) {
    case ResizeRule::KeepPlace: return d;
    case ResizeRule::GrowRightDown: return {d.x(), d.y(), d.width() + dw, d.height() + dh};
    case ResizeRule::KeepRightDistance: return d.translated(dw, 0);
    case ResizeRule::StayBottomRight: return d.translated(dw, dh);
    case ResizeRule::StretchRight: return {d.x(), d.y(), d.width() + dw, d.height()};
    case ResizeRule::KeepLeftStayBottom: return d.translated(0, dh);
    case ResizeRule::MoveWithWidth:
        // Shifts x in proportion to the growth, in integer arithmetic: x 100, dw 50 and designed
        // width 400 give 100 * 50 / 400 = 12.
        return designedWidth > 0 ? d.translated(d.x() * dw / designedWidth, 0) : d;
    }
    return d;
}

WindowResizer::WindowResizer(QWidget* window) : QObject(window), window_(window), designed_(window->size()) {
    window->setMinimumSize(designed_);
    window->installEventFilter(this);
}

// Call before the window grows, because later offsets are added to the geometry read here.
void WindowResizer::add(QWidget* control, ResizeRule rule) {
    entries_.push_back({control, control->geometry(), rule});
}

void WindowResizer::apply() {
    // Never below the designed size, even while a layout squeezes the window.
    int dw = std::max(0, window_->width() - designed_.width());
    int dh = std::max(0, window_->height() - designed_.height());
    for (auto& e : entries_)
        if (e.control) e.control->setGeometry(resizedGeometry(e.designed, e.rule, dw, dh, designed_.width()));
}

bool WindowResizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) apply();
    // The base returns false, so the window still handles its own resize.
    return QObject::eventFilter(watched, event);
}

} // namespace dorv
