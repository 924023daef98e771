#pragma once
// The keys and the wheel that move a page, the same in the list's table and the drop list.
#include <optional>

#include "lists/listpager.h"

class QWheelEvent;

namespace dorv {

// Up, Down, Page Up, Page Down, Home, End; none for any other key.
std::optional<PageMove> pageMoveForKey(int key);

// A wheel turn as moves by a record, one a notch; Up for a turn away from the user.
struct WheelMoves {
    PageMove move = PageMove::Down;
    int count = 0;
};
WheelMoves wheelMoves(const QWheelEvent* event);

} // namespace dorv
