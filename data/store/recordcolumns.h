#pragma once
// The record's columns in the order of its description, for the SQL text of both stores.
#include <cstddef>
#include <string>

#include "data/dictionary.h"
#include "data/recorddescription.h"

namespace dorv {

// piece(number, field) for every field (numbered from 1, as the statements number their parameters),
// joined by ", ".
template <typename Record, typename Piece>
std::string eachColumn(Piece&& piece) {
    std::string out;
    for (int i = 0; i < Record::fieldCount; ++i)
        out += (i ? ", " : "") + std::string(piece(i + 1, Record::fields[static_cast<std::size_t>(i)]));
    return out;
}

// The fields' column names, each as name(field) gives it.
template <typename Record, typename Name>
std::string columnNames(Name&& name) {
    return eachColumn<Record>([&](int, const FieldInfo& f) { return name(f.name); });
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

} // namespace dorv
