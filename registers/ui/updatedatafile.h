#pragma once
// The payee form "Изменение записи файла получателя платежа".
#include <functional>

class QWidget;

namespace dorv {

struct Services;
class Task;
struct DataFileRecord;

// Runs the form for the request left in services.requestCode, on the caller's task and its payee
// record buffer; caller's input is blocked while the form is open. done(response) runs when the
// pass ends: at once for a delete (no window), else when the form closes.
void UpdateDataFile(Services& services, Task& task, QWidget* caller, std::function<void(int response)> done);

// The form's history copy, one for the whole run.
DataFileRecord& updateDataFileHistory();

} // namespace dorv
