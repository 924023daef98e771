#pragma once
// The payee list "Получатели платежей" as a description: its columns, its two sort orders and its
// controls.
#include "data/records.h"
#include "lists/listdescription.h"

namespace dorv {

ListDescription<DataFileRecord> payeeListDescription();


} // namespace dorv
