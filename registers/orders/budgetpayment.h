#pragma once
// A payment to the treasury: the single tax payment's values, the treasury's payee in the payee file,
// and the question "&OK" asks when such a payment lacks its budget row.
#include <cstdint>
#include <vector>

#include "data/records.h"
#include "lists/formrun.h"

namespace dorv {

class FileAccess;
class Task;

inline constexpr const char* kTreasuryInn = "7727406020";
inline constexpr const char* kSingleTaxKbk = "18201061201010000510";

// The single tax payment: 101 "01", 104 its КБК, 105–109 and the code "0"; 110 as it was.
void fillSingleTaxPayment(DorvenkiRecord& order);

// The number of the first payee by name whose ИНН is the treasury's; 0 when the file has none.
std::int32_t treasuryPayee(FileAccess& files, Task& task);

// Which of 101 and 104–109 are empty, as the order form numbers its fields.
std::vector<int> emptyBudgetFields(const DorvenkiRecord& order);

// For an order whose payee's account is a treasury account (03…) and whose budget row has gaps: the
// question naming them, going back to the first. Nothing to ask otherwise.
FormCaution budgetCaution(FileAccess& files, Task& task, const DorvenkiRecord& order);

} // namespace dorv
