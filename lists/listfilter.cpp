/*
 * Turns a typed filter condition into a matcher once, then tests row values against it.
 * ValueMatcher::make strips the "^" and "*" marks, settles the mode, and prepares a byte needle, a
 * UTF-8 copy of it or a number, whichever the condition needs. matchText and matchNumber then
 * reduce each value either to a byte or collation test in matchString, or to a three-way result
 * that compared reads by operator. FilterFieldList::check calls the same make only to learn
 * whether the value can be read.
 */
#include "lists/listfilter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "base/collation.h"
#include "base/cp1251.h"
#include "base/money.h"

namespace dorv {

namespace {

// The text is already Windows-1251, so only the quote marks go through cp1251.
std::string quoted(std::string_view cp1251Text) { return cp1251("«") + std::string(cp1251Text) + cp1251("»"); }

// Eight blanks at a time: a fixed-width field is mostly padding, and this runs for every row read.
std::string_view trimRight(std::string_view s) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
    std::size_t n = s.size();
    // "AB" with 14 blanks is 16 bytes: one word of blanks leaves 8, the next holds "AB" and stops
    // the loop, and the byte loop takes the last 6. All bytes of kBlanks are alike, so byte order
    // does not matter; memcpy allows any alignment.
    for (std::uint64_t w; n >= 8; n -= 8) {
        std::memcpy(&w, s.data() + n - 8, 8);
        if (w != kBlanks) break;
    }
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// The longest field is 200 bytes; upper-casing into a stack buffer keeps the per-row test free of
// allocations.
constexpr std::size_t kMaxField = 256;

} // namespace

const std::vector<std::string>& filterOperatorNames() {
    // The order must follow FilterOperator, since the lookups cast between index and enumerator
    // both ways. Being static, the strings outlive the views filterOperatorName hands out.
    static const std::vector<std::string> names = {cp1251("Содержит"), cp1251("Начинается"), cp1251("НЕ ="),
                                                   "=", "<=", ">="};
    return names;
}

std::string_view filterOperatorName(FilterOperator op) {
    return filterOperatorNames()[static_cast<std::size_t>(op)];
}

std::optional<FilterOperator> filterOperatorFromName(std::string_view name) {
    const auto& names = filterOperatorNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<FilterOperator>(i);
    return std::nullopt;
}

std::optional<ValueMatcher> ValueMatcher::make(const Picture& picture, FilterOperator op, std::string_view value,
                                               const Ymd& today, bool amount) {
    ValueMatcher m(picture);
    m.op_ = op;
    bool contains = false, begins = false;
    // The two marks may come in either order but each is taken once: "^*ab" and "*^ab" mean the
    // same, while the second star of "**ab" stays in the needle.
    for (;;) {
        if (!m.noCase_ && value.starts_with('^')) {
            m.noCase_ = true;
            value.remove_prefix(1);
        } else if (!contains && value.starts_with('*')) {
            contains = true;
            value.remove_prefix(1);
        } else {
            break;
        }
    }
    if (value.ends_with('*')) {
        begins = true;
        value.remove_suffix(1);
    }
    // A typed star outranks the chosen operator, so "ab*" under "=" is a begins-with test; in
    // "*ab*" containing wins.
    if (contains || op == FilterOperator::Contains) m.mode_ = Mode::Contains;
    else if (begins || op == FilterOperator::BeginsWith) m.mode_ = Mode::BeginsWith;
    m.needle_ = m.noCase_ ? upper1251(value) : std::string(value);
    // Only a comparison drops trailing blanks, as matchString does with the field. In the other
    // modes they count: "AB " begins "AB C" but not a field holding just "AB".
    if (m.mode_ == Mode::Compare) m.needle_.resize(trimRight(m.needle_).size());
    // Equal texts are equal in either encoding, and so are a text and its part; "?" is left to the
    // converted text, where it also stands for any character the code page lacks.
    const bool byBytes = m.mode_ != Mode::Compare || op == FilterOperator::Equal || op == FilterOperator::NotEqual;
    // Where this is skipped, storedNeedle_ stays empty, which makes testsStored false and kept
    // give nullopt for a text field.
    if (!m.noCase_ && !amount && byBytes && m.needle_.find('?') == std::string::npos) {
        using T = KeptCondition::Test;
        m.storedNeedle_ = toUtf8(m.needle_);
        m.storedTest_ = m.mode_ == Mode::Contains ? T::Contains : m.mode_ == Mode::BeginsWith ? T::BeginsWith
                        : op == FilterOperator::Equal ? T::Equal : T::NotEqual;
    }
    if (m.mode_ == Mode::Compare && amount) {
        AmountReading sum = readAmount(value);
        if (!sum) return std::nullopt;
        m.amount_ = true;
        m.number_ = sum.kopecks;
        return m;
    }
    // Containing and beginning never use number_, so the picture has no say there: a fragment such
    // as "*15" is accepted on a date field.
    if (m.mode_ != Mode::Compare || picture.kind() == Picture::Kind::Text) return m;

    bool read = false;
    if (picture.kind() == Picture::Kind::Date) {
        if (auto d = picture.parseDate(value, today)) {
            m.number_ = *d;
            read = true;
        }
    } else if (auto digits = picture.parseEntry(value, today)) {
        // The whole entry must convert: a leftover character leaves end short of the end, and a
        // number too large for 64 bits sets ec. Either one rejects the condition.
        auto [end, ec] = std::from_chars(digits->data(), digits->data() + digits->size(), m.number_);
        read = ec == std::errc() && end == digits->data() + digits->size();
    }
    if (!read) return std::nullopt;
    return m;
}

// The field number is not known here; ListFilter::predicate fills it in.
std::optional<KeptCondition> ValueMatcher::kept(bool textField) const {
    using T = KeptCondition::Test;
    KeptCondition k;
    if (textField) {
        if (!storedNeedle_) return std::nullopt;
        k.text = true;
        k.value = *storedNeedle_;
        k.test = storedTest_;
        return k;
    }
    if (mode_ != Mode::Compare || amount_ || picture_.kind() == Picture::Kind::Text) return std::nullopt;
    k.number = number_;
    // In Compare mode op_ cannot be Contains or BeginsWith, so the default stands for Equal alone.
    switch (op_) {
    case FilterOperator::NotEqual: k.test = T::NotEqual; break;
    case FilterOperator::AtMost: k.test = T::AtMost; break;
    case FilterOperator::AtLeast: k.test = T::AtLeast; break;
    default: k.test = T::Equal; break;
    }
    return k;
}

bool ValueMatcher::compared(int cmp) const {
    switch (op_) {
    case FilterOperator::NotEqual: return cmp != 0;
    case FilterOperator::AtMost: return cmp <= 0;
    case FilterOperator::AtLeast: return cmp >= 0;
    default: return cmp == 0;
    }
}

bool ValueMatcher::matchString(std::string_view text) const {
    text = trimRight(text);
    char buf[kMaxField];
    if (noCase_) {
        // Bytes past kMaxField are not looked at when case is ignored, so a wider field needs a
        // larger buffer.
        std::size_t n = std::min(text.size(), kMaxField);
        for (std::size_t i = 0; i < n; ++i) buf[i] = static_cast<char>(toUpper1251(static_cast<unsigned char>(text[i])));
        text = std::string_view(buf, n);
    }
    // The collation weights are a permutation of the codes: equal texts are equal bytes.
    if (mode_ != Mode::Compare || op_ == FilterOperator::Equal || op_ == FilterOperator::NotEqual)
        return matchBytes(text, needle_);
    // Only "<=" and ">=" get here, the two operators that need the collating order.
    return compared(compare1251(text, needle_));
}

bool ValueMatcher::matchBytes(std::string_view text, std::string_view needle) const {
    switch (mode_) {
    case Mode::Contains: return containsBytes(text, needle);
    case Mode::BeginsWith: return text.starts_with(needle);
    case Mode::Compare: break;
    }
    // With NotEqual the right side is false, so the result is true exactly when the texts differ.
    return (text == needle) == (op_ == FilterOperator::Equal);
}

bool ValueMatcher::matchText(std::string_view text) const {
    if (!amount_) return matchString(text);
    // A stored text that is no sum is no amount: it passes no comparison of amounts.
    AmountReading sum = readAmount(trimRight(text));
    // An unreadable sum fails "НЕ =" too. Comparing three ways avoids a subtraction that could
    // overflow.
    return sum && compared(sum.kopecks < number_ ? -1 : sum.kopecks > number_ ? 1 : 0);
}

bool ValueMatcher::matchNumber(std::int64_t number) const {
    if (mode_ == Mode::Compare) return compared(number < number_ ? -1 : number > number_ ? 1 : 0);
    // Contains and begins-with look at what the column shows: the digits, or the date as text.
    if (picture_.kind() == Picture::Kind::Date) {
        // The view v points into shown, which must live until matchString returns. Leading blanks
        // go so that a begins-with test starts at the first visible character.
        std::string shown = picture_.displayDate(static_cast<StandardDate>(number));
        std::string_view v = shown;
        while (v.starts_with(' ')) v.remove_prefix(1);
        return matchString(v);
    }
    // The longest 64-bit value, "-9223372036854775808", takes 20 characters, so the conversion
    // cannot run out of room. No terminator is written; the length comes from end.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    (void)ec;
    return matchString(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// The first field wins when headers repeat. ListFilter subtracts fields_.data() from the result to
// get an index, so it must point into fields_, and registering another field may invalidate it.
const FilterFieldInfo* FilterFieldList::find(std::string_view header) const {
    for (const FilterFieldInfo& f : fields_)
        if (f.header == header) return &f;
    return nullptr;
}

std::string FilterFieldList::check(const FilterCondition& c, const Ymd& today) const {
    const FilterFieldInfo* f = find(c.field);
    if (!f) return cp1251("В списке нет поля ") + quoted(c.field) + ".";
    // ListFilter::predicate dereferences its own make result on the strength of this check, so
    // both calls must pass the same arguments.
    if (!ValueMatcher::make(f->picture, c.op, c.value, today, f->amount))
        return cp1251("Значение ") + quoted(c.value) + cp1251(" не подходит к полю ") + quoted(f->header) + ".";
    return {};
}

} // namespace dorv
