#pragma once
// The payee form "Изменение записи файла получателя платежа" as a description.
#include "lists/formdescription.h"

namespace dorv {

FormDescription payeeFormDescription();

} // namespace dorv
