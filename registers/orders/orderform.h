#pragma once
// The payment order form "Изменение Платежного Поручения" as a description. Its payee drop list
// and its sum buttons are the order register's own handlers, found by the control names below.
#include "lists/formdescription.h"

namespace dorv {

FormDescription orderFormDescription();

// Control names the handlers attach to.
inline constexpr const char* kOrderPayeeControl = "payee";
inline constexpr const char* kOrderSumButton = "sumButton";
inline constexpr const char* kOrderWordsButton = "wordsButton";
// The order's fields, numbered as DorvenkiRecord::fieldText numbers them.
inline constexpr int kOrderSumField = 4;

} // namespace dorv
