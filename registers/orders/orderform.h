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
inline constexpr const char* kOrderSingleTaxButton = "singleTaxButton";
// The order's fields, numbered as DorvenkiRecord::fieldText numbers them.
inline constexpr int kOrderSumField = 4;
inline constexpr int kOrderCodeField = 9;
// The budget row: 101, then 104–110.
inline constexpr int kOrderStatusField = 13, kOrderKbkField = 14, kOrderOktmoField = 15, kOrderBasisField = 16,
                     kOrderPeriodField = 17, kOrderDocNumberField = 18, kOrderDocDateField = 19, kOrderPayKindField = 20;

} // namespace dorv
