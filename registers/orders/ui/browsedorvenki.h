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

// Opens a new copy of the list in a new task, as an MDI child of services.mdi.
void BrowseDorvenki(Services& services);
// The same with another print run in place of PrintDorv (tests).
BrowseDorvenkiWindow* openBrowseDorvenki(Services& services, PrintProcedure print);

} // namespace dorv
