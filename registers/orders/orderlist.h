#pragma once
// The payment order list "Платежные поручения" as a description: its thirteen columns, its three
// sort orders (by number, by date, by payee number) and its controls.
#include "data/records.h"
#include "lists/listdescription.h"

namespace dorv {

ListDescription<DorvenkiRecord> orderListDescription();

} // namespace dorv
