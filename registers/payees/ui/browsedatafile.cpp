#include "registers/payees/ui/browsedatafile.h"

#include "registers/payees/payeelist.h"
#include "registers/payees/ui/updatedatafile.h"

namespace dorv {

void BrowseDataFile(Services& services) {
    ListHandlers<DataFileRecord> handlers;
    handlers.form = UpdateDataFile;
    openListWindow(services, payeeListDescription(), std::move(handlers));
}

} // namespace dorv
