#pragma once
// "&Загрузить получателей...": the payees of an exchange file's documents added to the payee file,
// each numbered as a new payee is.
#include <string>
#include <string_view>

#include "data/fileaccess.h"
#include "exchange/clientbank.h"

namespace dorv {

// The payee a document names, as the payee file keeps it (no number): the name alone (…1) where the
// file has it, the account from …Счет or else …РасчСчет.
DataFileRecord payeeOf(const ExchangeDocument& d);

struct PayeeImport {
    int added = 0;   // new payees written
    int present = 0; // payees of the file that the payee file had already
    bool failed = false; // a read or a write failed (its message shown); what was added stays
};

// Adds, in the file's order, the payees the payee file lacks; the same ИНН and account make the same
// payee, and one named by several documents counts once. A document without any payee detail names
// none. The task has registered its use of the payee file; its payee buffer is used for the writes.
PayeeImport importPayees(FileAccess& files, Task& task, const ExchangeFile& file);

// The box after the import from the file named, Windows-1251.
std::string importSummary(const PayeeImport& result, std::string_view fileName);

} // namespace dorv
