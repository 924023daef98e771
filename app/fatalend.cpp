#include "app/fatalend.h"

#include <cstdio>
#include <cstdlib>

#include "base/inifile.h"
#include "payer/payerdetails.h"

namespace dorv {

void endAfterFatal(IniFile* ini, const PayerDetails& payer) {
    // Losing what the user typed to a file error elsewhere would be a second fault.
    if (ini) storePayerDetails(*ini, payer);
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace dorv
