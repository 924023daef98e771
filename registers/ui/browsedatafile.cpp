/*
 * Opens the payee list with the payee form as the one handler set on top of its description.
 */
#include "registers/ui/browsedatafile.h"

#include "registers/payeelist.h"
#include "registers/ui/updatedatafile.h"

namespace dorv {

void BrowseDataFile(Services& services) {
    ListHandlers<DataFileRecord> handlers;
    handlers.form = UpdateDataFile;
    openListWindow(services, payeeListDescription(), std::move(handlers));
}

} // namespace dorv
