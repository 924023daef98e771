#pragma once
// The payee form "Изменение записи файла получателя платежа" as a description.
#include <string>
#include <vector>

#include "data/records.h"
#include "lists/formdescription.h"

namespace dorv {

FormDescription payeeFormDescription();

// What the payee's ИНН, accounts and БИК look wrong by (UTF-8), in the form's order; empty when
// nothing does. The same checks warn beside the payee form's fields.
std::vector<std::string> payeeDetailWarnings(const DataFileRecord& payee);

} // namespace dorv
