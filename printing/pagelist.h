#pragma once
// The preview's "pages to print" text: items separated by ","; "a-b" (a > 0, b > 0, b >= a) is the
// pages a to b, a lone number is that page, anything else selects nothing.
#include <string_view>
#include <vector>

namespace dorv {

// The selected pages (1-based) that exist among pageCount, in ascending order, each once.
std::vector<int> selectedPages(std::string_view text, int pageCount);

} // namespace dorv
