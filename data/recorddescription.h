#pragma once
// Each record described once: its file, its buffer in a task, its primary key, its fields in order
// with their names and kinds, and its view. The field texts, the filter's members and both stores'
// columns are all read from here, so a new field is added to the record and its description only.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "base/fixedstring.h"
#include "data/fileids.h"
#include "data/records.h"
#include "data/store/keyedview.h"
#include "data/task.h"

namespace dorv {

class FileAccess;

template <typename T>
inline constexpr bool isFixedString = false;
template <std::size_t N>
inline constexpr bool isFixedString<FixedString<N>> = true;

// One field: its name as the dictionary spells it (the column's name in both stores), its kind and
// the member that holds it.
template <typename Record, typename Member>
struct RecordField {
    const char* name;
    FieldKind kind;
    Member Record::*member;

    static constexpr bool isText = isFixedString<Member>;
    static constexpr int width() {
        if constexpr (isText) return static_cast<int>(Member::width);
        else return 4;
    }
};

// For a generic lambda's field parameter: if constexpr (isTextField<decltype(field)>).
template <typename Field>
inline constexpr bool isTextField = std::remove_cvref_t<Field>::isText;

template <typename Record, std::size_t N>
constexpr RecordField<Record, FixedString<N>> textField(const char* name, FixedString<N> Record::*member) {
    return {name, FieldKind::String, member};
}
template <typename Record, typename Number>
    requires std::is_integral_v<Number>
constexpr RecordField<Record, Number> numberField(const char* name, FieldKind kind, Number Record::*member) {
    return {name, kind, member};
}

// A column kept beside the fields for a key's order: the bytes of nameSortKey of one text field.
struct StoredSortKey {
    const char* column = nullptr; // nullptr: the record has none
    int field = -1;
};

template <typename Record>
struct RecordTraits;

template <>
struct RecordTraits<DorvenkiRecord> {
    using R = DorvenkiRecord;
    static constexpr FileId file = FileId::Dorvenki;
    static constexpr KeyId primaryKey = KeyId::DOR_ONID;
    static constexpr auto primary = &R::PL_ID;
    static constexpr StoredSortKey sortKey{};
    static constexpr auto fields = std::tuple{
        numberField("PL_ID", FieldKind::ULong, &R::PL_ID),
        numberField("PL_DATA", FieldKind::Date, &R::PL_DATA),
        textField("VID_PLATEZA", &R::VID_PLATEZA),
        numberField("POLUCHATEL_ID", FieldKind::Long, &R::POLUCHATEL_ID),
        textField("SUMMA", &R::SUMMA),
        textField("SUMMAPROP", &R::SUMMAPROP),
        textField("VID_OPL", &R::VID_OPL),
        textField("NAZN_PL", &R::NAZN_PL),
        textField("NAZ_PL", &R::NAZ_PL),
        textField("KOD", &R::KOD),
        textField("SROK_PL", &R::SROK_PL),
        textField("OHER_PL", &R::OHER_PL),
        textField("REZ_POLE", &R::REZ_POLE),
        textField("STATUS", &R::STATUS),
        textField("KBK", &R::KBK),
        textField("OKTMO", &R::OKTMO),
        textField("OSNOV", &R::OSNOV),
        textField("PERIOD", &R::PERIOD),
        textField("NOMER_DOK", &R::NOMER_DOK),
        textField("DATA_DOK", &R::DATA_DOK),
        textField("TIP_PL", &R::TIP_PL),
    };
    static R& buffer(Task& task) { return task.DOR; }
    static std::unique_ptr<KeyedView<R>> view(FileAccess& files, Task& task, KeyId key);
};

template <>
struct RecordTraits<DataFileRecord> {
    using R = DataFileRecord;
    static constexpr FileId file = FileId::DataFile;
    static constexpr KeyId primaryKey = KeyId::DTF_KEYCUST_ID;
    static constexpr auto primary = &R::POLUCH_ID;
    static constexpr StoredSortKey sortKey{"NAME_KEY", 1};
    static constexpr auto fields = std::tuple{
        numberField("POLUCH_ID", FieldKind::Long, &R::POLUCH_ID),
        textField("NAME", &R::NAME),
        textField("INN", &R::INN),
        textField("BANK", &R::BANK),
        textField("KORR_SHET", &R::KORR_SHET),
        textField("SHET", &R::SHET),
        textField("BIK", &R::BIK),
        textField("KPP", &R::KPP),
    };
    static R& buffer(Task& task) { return task.DTF; }
    static std::unique_ptr<KeyedView<R>> view(FileAccess& files, Task& task, KeyId key);
};

template <typename Record>
inline constexpr int fieldCountOf = static_cast<int>(std::tuple_size_v<std::remove_const_t<decltype(RecordTraits<Record>::fields)>>);

template <typename Record>
constexpr FileId fileOf() { return RecordTraits<Record>::file; }

// The record buffer of a file in a task.
template <typename Record>
Record& bufferOf(Task& task) { return RecordTraits<Record>::buffer(task); }

template <typename Record>
std::int64_t primaryOf(const Record& r) { return static_cast<std::int64_t>(r.*RecordTraits<Record>::primary); }
template <typename Record>
void setPrimary(Record& r, std::int64_t v) {
    auto& member = r.*RecordTraits<Record>::primary;
    member = static_cast<std::remove_reference_t<decltype(member)>>(v);
}
// The highest number the primary key's member holds.
template <typename Record>
constexpr std::int64_t primaryLimit() {
    using Member = std::remove_cvref_t<decltype(std::declval<Record&>().*RecordTraits<Record>::primary)>;
    return static_cast<std::int64_t>(std::numeric_limits<Member>::max());
}

// Calls f(index, field) for every field in order.
template <typename Record, typename F>
constexpr void forEachField(F&& f) {
    std::apply([&](const auto&... field) {
        int i = 0;
        (f(i++, field), ...);
    }, RecordTraits<Record>::fields);
}

// Calls f(field) for the field numbered i; false when the record has no such field.
template <typename Record, typename F>
constexpr bool withField(int i, F&& f) {
    bool found = false;
    forEachField<Record>([&](int k, const auto& field) {
        if (k == i) f(field), found = true;
    });
    return found;
}

// A field's text: Windows-1251 without its padding; numbers and dates as decimal digits.
template <typename Record, typename Member>
std::string fieldTextOf(const Record& r, const RecordField<Record, Member>& field) {
    if constexpr (RecordField<Record, Member>::isText) return (r.*field.member).str();
    else return std::to_string(r.*field.member);
}

template <typename Record, typename Member>
void setFieldTextOf(Record& r, const RecordField<Record, Member>& field, std::string_view text) {
    if constexpr (RecordField<Record, Member>::isText) {
        r.*field.member = text;
    } else {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        std::int64_t v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        r.*field.member = static_cast<Member>(v);
    }
}

} // namespace dorv
