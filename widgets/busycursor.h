#pragma once
// The busy mouse pointer, given to a BusyIndicator that start-up owns for the run: nested scopes show
// it once, and a box's pause hides it whoever opened the scope.
namespace dorv {

// The pointer itself, shown (true) and hidden (false); calls nest.
void showBusyCursor(bool busy);

} // namespace dorv
