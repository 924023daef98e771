#pragma once
// The busy mouse pointer. busyCursor() is the one indicator every scope that shows it counts on,
// so that nested scopes show it once and a box's pause hides it whoever opened the scope.
#include "base/busyscope.h"

namespace dorv {

BusyIndicator& busyCursor();

// The pointer itself, shown (true) and hidden (false); calls nest.
void showBusyCursor(bool busy);

} // namespace dorv
