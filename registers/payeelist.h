#pragma once
// The payee list "Получатели платежей" as a description: its columns, its two sort orders and its
// controls.
#include <optional>
#include <string>

#include "data/records.h"
#include "registers/listdescription.h"

namespace dorv {

ListDescription<DataFileRecord> payeeListDescription();

constexpr int kPayeeColumns = 7;
std::string payeeCell(const DataFileRecord& r, int column);
std::string showNumber4(std::int64_t value);
std::optional<std::int32_t> readNumber4(std::string_view text);
bool setNumberLocator(const std::string& text, DataFileRecord& key);
bool setNameLocator(const std::string& text, DataFileRecord& key);
bool numberLocatorMeaningful(const std::string& text);
bool nameLocatorMeaningful(const std::string& text);

} // namespace dorv
