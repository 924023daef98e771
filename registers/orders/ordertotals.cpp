/*
 * Counts the orders of a view, adds up their sums and puts the result into words for a message
 * box. The work is done inside a filter that turns down each row, so one request for a first row
 * drives the whole pass and no rows are collected. Sums that cannot be read are counted apart,
 * with the first few order numbers kept for the text.
 */
#include "registers/orders/ordertotals.h"

#include <algorithm>

#include "base/cp1251.h"
#include "base/money.h"

namespace dorv {

namespace {

constexpr int kNumberField = 0, kSumField = 4;

// Digits in groups of three: "1 500 000".
std::string grouped(std::int64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A blank goes in where the digits left are a multiple of three: 1500000 has seven, so
        // blanks come before i = 1 and i = 4. The number must not be negative, as a minus sign
        // would count as a digit.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// Rubles in groups, kopecks after a comma: "1 500 000,50".
std::string figures(std::int64_t kopecks) {
    // Both digits are written, so 150005 kopecks become "1 500,05".
    const std::int64_t k = kopecks % 100;
    return grouped(kopecks / 100) + "," + static_cast<char>('0' + k / 10) + static_cast<char>('0' + k % 10);
}

} // namespace

OrderTotals totalOrders(KeyedView<DorvenkiRecord>& view, const FieldFilter<DorvenkiRecord>& filter) {
    OrderTotals t;
    auto add = [&t, &filter](const DorvenkiRecord& r) {
        if (filter && !filter(r)) return false;
        ++t.count;
        AmountReading sum = readAmount(r.SUMMA.raw());
        if (!sum) {
            if (t.unreadableNumbers.size() < OrderTotals::kNamedUnreadable) t.unreadableNumbers.push_back(r.PL_ID);
            ++t.unreadable;
        } else if (__builtin_add_overflow(t.kopecks, sum.kopecks, &t.kopecks)) {
            // The total has wrapped round by now, so totalsText leaves it out once this is set.
            t.tooLarge = true;
        }
        // No row is wanted back: the store reads only the fields named and keeps every row to itself.
        return false;
    };
    const std::vector<int>* named = filter ? filter.fields() : nullptr;
    // A filter that does not name its fields may read any of them, so the counting filter names
    // none either.
    if (filter && !named) {
        view.setFilter(FieldFilter<DorvenkiRecord>(add));
    } else {
        // Counting needs the number and the sum besides the filter's own fields: {1, 4} becomes
        // {1, 4, 0}, and no filter gives {0, 4}.
        std::vector<int> fields = named ? *named : std::vector<int>();
        for (int f : {kNumberField, kSumField})
            if (std::find(fields.begin(), fields.end(), f) == fields.end()) fields.push_back(f);
        view.setFilter(FieldFilter<DorvenkiRecord>(std::move(fields), add));
    }
    // Asks for one row, but as none is accepted the search runs to the end.
    view.first(1);
    t.failed = view.failed();
    // The filter refers to this function's locals and must not stay in the view after the return.
    view.setFilter({});
    return t;
}

std::string totalsText(const OrderTotals& t) {
    std::string text = "Платежных поручений: " + grouped(t.count);
    if (t.tooLarge) {
        text += "\nСумма слишком велика, чтобы её сосчитать.";
    } else {
        text += "\nНа сумму: " + figures(t.kopecks);
        // An empty result means the total has no wording, and a remark takes its place.
        std::string words = sumInWords(t.kopecks);
        text += "\n" + (words.empty() ? std::string("(прописью не пишется)") : words);
    }
    if (t.unreadable > 0) {
        text += "\n\nНе читаются как сумма: " + grouped(t.unreadable) + " (№";
        for (std::size_t i = 0; i < t.unreadableNumbers.size(); ++i)
            text += (i ? ", " : " ") + std::to_string(t.unreadableNumbers[i]);
        // With 21 unreadable sums only 20 numbers are listed, and this tells the reader there are
        // more.
        if (t.unreadable > static_cast<std::int64_t>(t.unreadableNumbers.size())) text += " и другие";
        text += "); они в сумму не вошли.";
    }
    return cp1251(text);
}

} // namespace dorv
