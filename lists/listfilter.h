#pragma once
// The filter of a list: fields registered from the list's columns, conditions on them joined with
// AND, and the row predicate the keyed view applies to every row it reads. Texts are Windows-1251.
//
// Conditions run as a predicate over the rows the view reads, never as SQL: no value ever reaches
// SQL text, and texts compare in our own collation and case table, which SQL does not know.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/dates.h"
#include "base/fixedstring.h"
#include "data/picture.h"
#include "data/store/keyedview.h"

namespace dorv {

enum class FilterOperator { Contains, BeginsWith, NotEqual, Equal, AtMost, AtLeast };

// "Содержит", "Начинается", "НЕ =", "=", "<=", ">=" in that order.
const std::vector<std::string>& filterOperatorNames();
std::string_view filterOperatorName(FilterOperator op);
std::optional<FilterOperator> filterOperatorFromName(std::string_view name);

struct FilterCondition {
    std::string field; // the column's header text
    FilterOperator op = FilterOperator::Contains;
    std::string value; // as the user typed it, prefixes included
    bool operator==(const FilterCondition&) const = default;
};

// One condition ready to test values: the prefixes read, the value typed in the field's picture.
class ValueMatcher {
public:
    // nullopt when the picture cannot read the value. An amount's texts compare as sums of money
    // (containing and beginning still look at the text).
    static std::optional<ValueMatcher> make(const Picture& picture, FilterOperator op, std::string_view value,
                                            const Ymd& today, bool amount = false);

    bool matchText(std::string_view text) const;
    // The same test on the text as the file keeps it (UTF-8) for a field of width bytes, where that
    // gives what matchText gives on the field read from it; nullopt where it might not.
    std::optional<bool> matchStored(std::string_view utf8, std::size_t width) const {
        if (!storedNeedle_) return std::nullopt;
        return decideStoredText(storedTest_, *storedNeedle_, utf8, width);
    }
    bool testsStored() const { return storedNeedle_.has_value(); }
    // The condition as a store can test it where it keeps the rows, on a text field or a number field;
    // nullopt where it cannot be said so (case ignored, order of texts, sums, digits looked into).
    std::optional<KeptCondition> kept(bool textField) const;
    bool matchNumber(std::int64_t number) const; // numbers and dates (StandardDate)

private:
    enum class Mode { Contains, BeginsWith, Compare };
    explicit ValueMatcher(const Picture& picture) : picture_(picture) {}
    bool matchString(std::string_view text) const;
    // Containing, beginning, equal or not: byte for byte.
    bool matchBytes(std::string_view text, std::string_view needle) const;
    bool compared(int cmp) const;

    Picture picture_;
    FilterOperator op_ = FilterOperator::Equal;
    Mode mode_ = Mode::Compare;
    bool noCase_ = false;
    bool amount_ = false;
    std::string needle_; // upper-cased when noCase_
    // The needle in UTF-8 where the stored text can be tested as it is: case kept, no "?" (which
    // stands for whatever Windows-1251 cannot hold), no collation order, no sum.
    std::optional<std::string> storedNeedle_;
    KeptCondition::Test storedTest_ = KeptCondition::Test::Equal; // what is done with it
    std::int64_t number_ = 0;
};

// A registered field without its accessor: enough for the filter window and for checking saved
// filters.
struct FilterFieldInfo {
    std::string header;
    Picture picture;
    bool amount = false; // a text holding a sum of money
};

class FilterFieldList {
public:
    const std::vector<FilterFieldInfo>& fields() const { return fields_; }
    const FilterFieldInfo* find(std::string_view header) const;
    // Empty when the condition can be applied, otherwise the message saying why not.
    std::string check(const FilterCondition& c, const Ymd& today) const;

protected:
    std::vector<FilterFieldInfo> fields_;
};

template <typename Record>
class ListFilter : public FilterFieldList {
public:
    using Predicate = FieldFilter<Record>;
    using TextOf = std::function<std::string_view(const Record&)>;
    using NumberOf = std::function<std::int64_t(const Record&)>;

    // field: the record field read, numbered as Record::fieldText numbers them; -1 when unknown.
    // width: the bytes the field holds, for a field the store may hand over as stored; 0 when none.
    void addText(std::string header, Picture picture, TextOf text, int field = -1, bool amount = false,
                 std::size_t width = 0) {
        fields_.push_back({std::move(header), std::move(picture), amount});
        access_.push_back({std::move(text), {}, field, width});
    }
    void addNumber(std::string header, Picture picture, NumberOf number, int field = -1) {
        fields_.push_back({std::move(header), std::move(picture)});
        access_.push_back({{}, std::move(number), field});
    }
    // A column bound straight to a record member: a fixed string, a number or a date.
    template <std::size_t N>
    void add(std::string header, Picture picture, FixedString<N> Record::*member, int field = -1, bool amount = false) {
        // With its padding: the matcher drops trailing blanks itself.
        addText(std::move(header), std::move(picture), [member](const Record& r) { return (r.*member).raw(); }, field,
                amount, N);
    }
    template <typename Number>
        requires std::is_integral_v<Number>
    void add(std::string header, Picture picture, Number Record::*member, int field = -1, bool = false) {
        addNumber(std::move(header), std::move(picture),
                  [member](const Record& r) { return static_cast<std::int64_t>(r.*member); }, field);
    }

    // The record fields the conditions read, each once; nullopt when one was registered without its
    // number. Conditions on unknown fields are left out.
    std::optional<std::vector<int>> fieldsRead(const std::vector<FilterCondition>& conditions) const {
        std::vector<int> out;
        for (const FilterCondition& c : conditions) {
            const FilterFieldInfo* f = find(c.field);
            if (!f) continue;
            int field = access_[static_cast<std::size_t>(f - fields_.data())].field;
            if (field < 0) return std::nullopt;
            if (std::find(out.begin(), out.end(), field) == out.end()) out.push_back(field);
        }
        return out;
    }

    // All conditions joined with AND; an empty function for no conditions (every row passes).
    // nullopt, with the first problem in *error, when a condition cannot be applied.
    std::optional<Predicate> predicate(const std::vector<FilterCondition>& conditions, const Ymd& today,
                                       std::string* error = nullptr) const {
        struct Test {
            Access access;
            ValueMatcher matcher;
        };
        std::vector<Test> tests;
        for (const FilterCondition& c : conditions) {
            std::string why = check(c, today);
            if (!why.empty()) {
                if (error) *error = why;
                return std::nullopt;
            }
            std::size_t i = static_cast<std::size_t>(find(c.field) - fields_.data());
            tests.push_back({access_[i], *ValueMatcher::make(fields_[i].picture, c.op, c.value, today, fields_[i].amount)});
        }
        if (tests.empty()) return Predicate();
        // Every condition on a text the store can hand over as it keeps it: rows are tested unconverted,
        // and converted only where that cannot decide.
        const bool stored = std::all_of(tests.begin(), tests.end(), [](const Test& t) {
            return t.access.text && t.access.field >= 0 && t.access.width > 0 && t.matcher.testsStored();
        });
        typename Predicate::StoredTextTest storedTest;
        if (stored)
            storedTest = [tests](const std::string_view* texts) -> std::optional<bool> {
                bool sure = true;
                for (const Test& t : tests) {
                    std::optional<bool> ok = t.matcher.matchStored(texts[t.access.field], t.access.width);
                    if (ok && !*ok) return false;
                    sure = sure && ok;
                }
                return sure ? std::optional<bool>(true) : std::nullopt;
            };
        std::vector<KeptCondition> kept;
        for (const Test& t : tests)
            if (t.access.field >= 0 && (t.access.number || t.access.width > 0))
                if (auto k = t.matcher.kept(static_cast<bool>(t.access.text))) {
                    k->field = t.access.field;
                    kept.push_back(std::move(*k));
                }
        typename Predicate::Test test = [tests = std::move(tests)](const Record& r) {
            for (const Test& t : tests) {
                bool ok = t.access.text ? t.matcher.matchText(t.access.text(r)) : t.matcher.matchNumber(t.access.number(r));
                if (!ok) return false;
            }
            return true;
        };
        // Naming the fields lets the store decode only them for the rows the filter leaves out.
        if (auto fields = fieldsRead(conditions))
            return Predicate(std::move(*fields), std::move(test), std::move(storedTest), std::move(kept));
        return Predicate(std::move(test));
    }

private:
    struct Access {
        TextOf text;
        NumberOf number;
        int field = -1;
        std::size_t width = 0;
    };
    // Kept beside fields_, same index.
    std::vector<Access> access_;
};

} // namespace dorv
