/*
 * Opens the payee form by passing its description to the general form runner, with no hooks of its
 * own.
 */
#include "registers/payees/ui/updatedatafile.h"

#include "lists/ui/formwindow.h"
#include "registers/payees/payeeform.h"

namespace dorv {

void UpdateDataFile(Services& services, Task& task, QWidget* caller, int request, std::function<void(FormResult)> done) {
    runForm<DataFileRecord>(services, task, caller, request, payeeFormDescription(), FormHooks{}, std::move(done));
}

} // namespace dorv
