#pragma once
// The payment order form "Изменение Платежного Поручения" as a description. Its payee drop list
// and its sum button are the order register's own handlers, found by the control names below.
#include "lists/formdescription.h"

namespace dorv {

FormDescription orderFormDescription();

// Control names the handlers attach to.
inline constexpr const char* kOrderPayeeControl = "payee";
inline constexpr const char* kOrderSumButton = "sumButton";

} // namespace dorv
