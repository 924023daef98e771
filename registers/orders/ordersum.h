#pragma once
// The order form's question-mark button: the sum text read as a number and written into the sum in
// words, which the user then finishes by hand.
#include <string>
#include <string_view>

#include "data/records.h"

namespace dorv {

// The sum text (Windows-1251) as the 13 characters of "@N13.2": blanks, signs and letters end the
// reading, a text without digits gives 0.00, a value too large for the picture shows as '#'.
std::string sumInFigures(std::string_view sumText);

// Replaces the whole of order.SUMMAPROP with sumInFigures(order.SUMMA).
void writeSumInFigures(DorvenkiRecord& order);

} // namespace dorv
