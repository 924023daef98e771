#pragma once
// Keyset reads of one data file in one key's order, for the lists and the print run. Each call
// touches only the rows it returns: no OFFSET, no counting the file.
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace dorv {

// One condition of a filter as a store may test it where it keeps the rows: every row the filter's test
// passes meets it, so a store may leave out the rows that fail it (it still tests those it keeps).
struct KeptCondition {
    enum class Test { Contains, BeginsWith, Equal, NotEqual, AtMost, AtLeast };
    int field = -1; // numbered as Record::fieldText numbers them
    Test test = Test::Equal;
    // A text field (Contains, BeginsWith, Equal, NotEqual): the value in UTF-8, found byte for byte in
    // the stored UTF-8 text, or compared with it without its trailing blanks. It says nothing of a
    // stored text of more characters than the field holds: that one is cut when read.
    bool text = false;
    std::string value;
    // A number or a date field (Equal, NotEqual, AtMost, AtLeast): compared with the stored number, where
    // that is one the field can hold.
    std::int64_t number = 0;
};

// Whether needle occurs in text, byte for byte. In UTF-8 every Cyrillic letter begins with one of two
// bytes: a needle beginning with a letter is looked for by its second byte, which stops the search far
// less often.
inline bool containsBytes(std::string_view text, std::string_view needle) {
    if (needle.empty()) return true;
    const std::size_t at = needle.size() > 1 && static_cast<unsigned char>(needle[0]) >= 0xC0 ? 1 : 0;
    const char* end = text.data() + text.size();
    for (const char* p = text.data() + at; p < end;) {
        p = static_cast<const char*>(std::memchr(p, needle[at], static_cast<std::size_t>(end - p)));
        if (!p) return false;
        const char* start = p - at;
        if (static_cast<std::size_t>(end - start) < needle.size()) return false;
        if (std::memcmp(start, needle.data(), needle.size()) == 0) return true;
        ++p;
    }
    return false;
}

// A text condition (see KeptCondition) decided on the text as a file keeps it, for a field of width
// bytes: what testing the field read from it gives, or nullopt where that text may read otherwise.
// In line: it runs inside a store's scan, for every row a filter leaves out.
[[gnu::always_inline]] inline std::optional<bool> decideStoredText(KeptCondition::Test test, std::string_view needle,
                                                                   std::string_view utf8, std::size_t width) {
    // Each character is at least one byte in UTF-8 and exactly one in the field: a text this short is
    // read whole. Blanks are the same byte in both.
    if (utf8.size() > width) return std::nullopt;
    if (test == KeptCondition::Test::Equal || test == KeptCondition::Test::NotEqual) {
        // The value (its own blanks dropped), then only blanks. Byte by byte: the values compared are
        // short, shorter than a call of memcmp.
        bool same = utf8.size() >= needle.size();
        for (std::size_t i = 0; same && i < needle.size(); ++i) same = utf8[i] == needle[i];
        for (std::size_t i = needle.size(); same && i < utf8.size(); ++i) same = utf8[i] == ' ';
        return same == (test == KeptCondition::Test::Equal);
    }
    while (!utf8.empty() && utf8.back() == ' ') utf8.remove_suffix(1);
    if (test == KeptCondition::Test::Contains) return containsBytes(utf8, needle);
    if (test == KeptCondition::Test::BeginsWith) return utf8.starts_with(needle);
    return std::nullopt;
}

// The rows a view or a store passes. One that names the record fields it reads (numbered as
// Record::fieldText numbers them) lets a store read only those to test a row, and the whole row once
// it passes; any other may read every field.
template <typename Record>
class FieldFilter {
public:
    using Test = std::function<bool(const Record&)>;

    // Every row passes.
    FieldFilter() = default;
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FieldFilter> && std::is_invocable_r_v<bool, const F&, const Record&>)
    FieldFilter(F test) : test_(std::move(test)) {}
    FieldFilter(std::vector<int> fields, Test test) : test_(std::move(test)), fields_(std::move(fields)), named_(true) {}
    // A shortcut over the named fields' texts as the file keeps them (UTF-8, indexed by field number):
    // true or false when it decides the row as the test would, nullopt when the test must decide.
    using StoredTextTest = std::function<std::optional<bool>(const std::string_view* storedTexts)>;
    FieldFilter(std::vector<int> fields, Test test, StoredTextTest stored, std::vector<KeptCondition> kept = {})
        : FieldFilter(std::move(fields), std::move(test)) {
        stored_ = std::move(stored);
        kept_ = std::move(kept);
    }

    explicit operator bool() const { return static_cast<bool>(test_); }
    bool operator()(const Record& r) const { return test_(r); }
    // The fields the test reads; nullptr when it may read any.
    const std::vector<int>* fields() const { return named_ ? &fields_ : nullptr; }
    // Empty when the filter offers no shortcut: a store then always converts the fields and tests.
    const StoredTextTest& storedTextTest() const { return stored_; }
    // Conditions every passing row meets, on fields among fields(); empty when none can be told.
    const std::vector<KeptCondition>& keptConditions() const { return kept_; }

private:
    Test test_;
    StoredTextTest stored_;
    std::vector<KeptCondition> kept_;
    std::vector<int> fields_;
    bool named_ = false;
};

template <typename Record>
struct PageRow {
    std::int64_t position = 0; // the record's position in the file, by which it is re-read
    Record record;
};

template <typename Record>
class KeyedView {
public:
    using Row = PageRow<Record>;
    using Filter = FieldFilter<Record>;
    virtual ~KeyedView() = default;

    // Every result is in the key's ascending order (ties by position), at most count rows, and holds
    // only records that pass the filter. Records left out of an excluded key never appear.
    virtual std::vector<Row> first(int count) = 0;
    virtual std::vector<Row> last(int count) = 0;                       // the last count rows
    virtual std::vector<Row> after(const Row& row, int count) = 0;      // rows that follow row
    virtual std::vector<Row> before(const Row& row, int count) = 0;     // rows that precede row
    // Rows from the first whose key value is >= the key field of keyValue (for the name key: without
    // regard to case; a prefix finds the names beginning with it).
    virtual std::vector<Row> from(const Record& keyValue, int count) = 0;
    // The record at a position, if it still exists (the filter does not apply).
    virtual std::optional<Row> reread(std::int64_t position) = 0;

    // Conditions all rows must pass; an empty filter passes everything.
    virtual void setFilter(Filter filter) = 0;

    // Whether the last read failed rather than found no (more) rows; its message has been shown.
    // Rows it returned before failing are still valid.
    virtual bool failed() const { return false; }
    // The error number of that failure (0 when the last read went well).
    virtual int lastError() const { return 0; }
};

} // namespace dorv
