#pragma once
// The busy mouse pointer: what the file access and a form's save are given as their busy indicator
// (the scope itself is BusyScope). Calls nest.
namespace dorv {

void showBusyCursor(bool busy);

} // namespace dorv
