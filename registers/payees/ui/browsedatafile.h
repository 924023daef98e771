#pragma once
// The payee list window "Получатели платежей": the payee list's description on the list window.
#include "data/records.h"
#include "lists/ui/listwindow.h"

namespace dorv {

using BrowseDataFileWindow = ListWindow<DataFileRecord>;

// Opens a new copy of the list in a new task, as an MDI child of services.mdi.
void BrowseDataFile(Services& services);

} // namespace dorv
