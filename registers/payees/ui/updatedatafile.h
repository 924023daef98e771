#pragma once
// The payee form "Изменение записи файла получателя платежа": its description on the form window.
#include <functional>

#include "lists/formrun.h"

class QWidget;

namespace dorv {

struct Services;
class Task;

// Runs the form for request on the caller's task and its payee record buffer; caller's input is
// blocked while the form is open. done runs once: at once for a delete (no window), else when the
// form closes, with the response and the saved payee's position.
void UpdateDataFile(Services& services, Task& task, QWidget* caller, int request, std::function<void(FormResult)> done);

} // namespace dorv
