#pragma once
// The order form's sum buttons: the question mark writes the sum as a number, which the user then
// finishes by hand; "Прописью" writes it in words as a bank expects. And what is wrong with a sum
// that cannot be saved.
#include <string>
#include <string_view>

#include "data/records.h"

namespace dorv {

// The sum text (Windows-1251) as the 13 characters of "@N13.2": blanks, signs and letters end the
// reading, a text without digits gives 0.00, a value too large for the picture shows as '#'.
std::string sumInFigures(std::string_view sumText);

// Replaces the whole of order.SUMMAPROP with sumInFigures(order.SUMMA).
void writeSumInFigures(DorvenkiRecord& order);

// The title of the messages below (Windows-1251).
std::string sumRefusalTitle();
// Empty for a sum an order may be saved with, else the message naming what is wrong (Windows-1251).
std::string sumRefusal(std::string_view sumText);

// Replaces order.SUMMAPROP with the sum in words and returns the empty text; for a sum that cannot be
// written so, leaves it and returns the message saying why (Windows-1251).
std::string writeSumInWords(DorvenkiRecord& order);

} // namespace dorv
