/*
 * Turns key presses and wheel turns into the same PageMove values, so a caller can act on both
 * alike.
 */
#include "lists/ui/pagekeys.h"

#include <QWheelEvent>
#include <cstdlib>

namespace dorv {

std::optional<PageMove> pageMoveForKey(int key) {
    switch (key) {
    case Qt::Key_Up: return PageMove::Up;
    case Qt::Key_Down: return PageMove::Down;
    case Qt::Key_PageUp: return PageMove::PageUp;
    case Qt::Key_PageDown: return PageMove::PageDown;
    case Qt::Key_Home: return PageMove::Home;
    case Qt::Key_End: return PageMove::End;
    default: return std::nullopt;
    }
}

WheelMoves wheelMoves(const QWheelEvent* event) {
    // Integer division drops a part notch: a delta of 60 gives count 0, -240 gives two moves Down.
    const int notches = event->angleDelta().y() / 120;
    return {notches > 0 ? PageMove::Up : PageMove::Down, std::abs(notches)};
}

} // namespace dorv
