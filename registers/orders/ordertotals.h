#pragma once
// "&Итоги": how many orders a list shows and what they come to, read in one pass over the file.
#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"
#include "data/store/keyedview.h"

namespace dorv {

struct OrderTotals {
    static constexpr std::size_t kNamedUnreadable = 20;

    std::int64_t count = 0;   // orders that pass, readable sums or not
    std::int64_t kopecks = 0; // the readable sums added up
    bool tooLarge = false;    // the total went past what 64 bits of kopecks hold
    std::int64_t unreadable = 0;                // orders whose sum is no amount
    std::vector<std::uint32_t> unreadableNumbers; // the first kNamedUnreadable of them, in the view's order
    bool failed = false;      // the reading failed; its message has been shown
};

// The orders of view that pass filter (all for an empty one). The view's own filter is replaced.
OrderTotals totalOrders(KeyedView<DorvenkiRecord>& view, const FieldFilter<DorvenkiRecord>& filter);

// The totals as the box shows them (Windows-1251).
std::string totalsText(const OrderTotals& totals);

} // namespace dorv
