#pragma once
// What the payee list shows and how its locators read: the column texts and the two sort orders.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/records.h"

namespace dorv {

constexpr int kPayeeColumns = 7;

// Column `column` (0..6) of a payee row through its picture, Windows-1251.
std::string payeeCell(const DataFileRecord& r, int column);

// "@n_4" display and entry (nullopt: the typed text is rejected).
std::string showNumber4(std::int64_t value);
std::optional<std::int32_t> readNumber4(std::string_view text);

// Locator texts: false when the text is rejected (the key stays as it was).
bool setNumberLocator(const std::string& text, DataFileRecord& key);
bool setNameLocator(const std::string& text, DataFileRecord& key);
bool numberLocatorMeaningful(const std::string& text);
bool nameLocatorMeaningful(const std::string& text);

} // namespace dorv
