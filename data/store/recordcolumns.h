#pragma once
// The record's columns in the order of its description, for the SQL text of both stores.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/dictionary.h"
#include "data/recorddescription.h"

namespace dorv {

// The fields of a file's record, in the order of its description.
inline std::span<const FieldInfo> fieldsOf(FileId file) {
    if (file == FileId::DataFile) return DataFileRecord::fields;
    return DorvenkiRecord::fields;
}

// piece(number, field) for every field (numbered from 1, as the statements number their parameters),
// joined by ", ".
template <typename Record, typename Piece>
std::string eachColumn(Piece&& piece) {
    std::string out;
    for (int i = 0; i < Record::fieldCount; ++i)
        out += (i ? ", " : "") + std::string(piece(i + 1, Record::fields[static_cast<std::size_t>(i)]));
    return out;
}

// Column names as the dictionary spells them (the local files keep its case).
inline const char* asNamed(const char* name) { return name; }

// The fields' column names, each as name(field) gives it.
template <typename Record, typename Name>
std::string columnNames(Name&& name) {
    return eachColumn<Record>([&](int, const FieldInfo& f) { return name(f.name); });
}

// A field's column as a query reads it: a field whose column the stored table lacks (a bit of absent)
// reads as its empty value, so the query names no column the table does not have.
template <typename Record, typename Name>
std::string readColumn(int field, std::uint32_t absent, Name&& name) {
    const FieldInfo& f = Record::fields[static_cast<std::size_t>(field)];
    if (absent >> field & 1) return f.kind == FieldKind::String ? "''" : "0";
    return name(f.name);
}

// Every field's column as a query reads it.
template <typename Record, typename Name>
std::string readColumns(std::uint32_t absent, Name&& name) {
    return eachColumn<Record>([&](int i, const FieldInfo&) { return readColumn<Record>(i - 1, absent, name); });
}

// The fields whose columns are not among the table's (each as name(field) gives it).
template <typename Record, typename Name>
std::uint32_t absentFields(const std::vector<std::string>& present, Name&& name) {
    static_assert(Record::fieldCount <= 32);
    std::uint32_t absent = 0;
    for (int i = 0; i < Record::fieldCount; ++i) {
        const std::string column = name(Record::fields[static_cast<std::size_t>(i)].name);
        bool found = false;
        for (const std::string& p : present) found = found || p == column;
        if (!found) absent |= 1u << i;
    }
    return absent;
}

// The sort-key column, or nullptr when the record keeps none.
template <typename Record>
constexpr const char* sortKeyColumn() { return RecordTraits<Record>::sortKey.column; }

// The bytes the sort-key column holds for a record.
template <typename Record>
std::string sortKeyOf(const Record& r) {
    std::string key;
    withField<Record>(RecordTraits<Record>::sortKey.field, [&](const auto& f) {
        if constexpr (isTextField<decltype(f)>) key = nameSortKey((r.*f.member).text());
    });
    return key;
}

// The field a key orders by: its column's, or for the sort-key column the field it is made of; -1
// when the record has neither.
template <typename Record>
int keyFieldOf(KeyId key) {
    const std::string_view column = keyInfo(key).column;
    if (const char* sortKey = sortKeyColumn<Record>(); sortKey && column == sortKey) return RecordTraits<Record>::sortKey.field;
    for (int i = 0; i < Record::fieldCount; ++i)
        if (column == Record::fields[static_cast<std::size_t>(i)].name) return i;
    return -1;
}

// A set of fields as bits, for the reads that take only some columns.
template <typename Record>
std::uint32_t fieldMask(const std::vector<int>& fields) {
    static_assert(Record::fieldCount <= 32);
    std::uint32_t mask = 0;
    for (int field : fields)
        if (field >= 0 && field < Record::fieldCount) mask |= 1u << field;
    return mask;
}

// The position column and the columns of the fields in mask, in field order: no other column is read.
template <typename Record, typename Name>
std::string maskedColumns(const char* position, std::uint32_t mask, std::uint32_t absent, Name&& name) {
    std::string out = position;
    for (int i = 0; i < Record::fieldCount; ++i)
        if (mask >> i & 1) out += ", " + readColumn<Record>(i, absent, name);
    return out;
}

// Where a field of mask stands among maskedColumns' columns.
inline int maskedColumn(std::uint32_t mask, int field) { return 1 + std::popcount(mask & ((1u << field) - 1)); }

} // namespace dorv
