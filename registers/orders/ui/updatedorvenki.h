#pragma once
// The payment order form "Изменение Платежного Поручения": its description on the form window,
// with the payee drop list over the payee file and the sum button as its own handlers.
#include <functional>

#include "lists/formrun.h"

class QWidget;

namespace dorv {

struct Services;
class Task;

// Runs the form for request on the caller's task and its order buffer; caller's input is blocked
// while the form is open. done runs once, with the response and the saved order's position.
void UpdateDorvenki(Services& services, Task& task, QWidget* caller, int request, std::function<void(FormResult)> done);

} // namespace dorv
