#pragma once
// The payment order list window "Платежные поручения": the order list's description on the list
// window, with "Печать" as its own handler.
#include <functional>

#include "data/records.h"
#include "lists/ui/listwindow.h"

namespace dorv {

using BrowseDorvenkiWindow = ListWindow<DorvenkiRecord>;
// The print run as the list calls it: the task's order buffer holds the order to print.
using PrintProcedure = std::function<void(Services&, Task&)>;
// The print run over every order the list shows: those that pass the filter, in the key's order.
using ListPrintProcedure = std::function<void(Services&, Task&, KeyId, FieldFilter<DorvenkiRecord>)>;

// Opens a new copy of the list in a new task, as an MDI child of services.mdi.
void BrowseDorvenki(Services& services);
// The same with other print runs in place of PrintDorv and PrintDorvList (tests).
BrowseDorvenkiWindow* openBrowseDorvenki(Services& services, PrintProcedure print, ListPrintProcedure printList = {});

} // namespace dorv
