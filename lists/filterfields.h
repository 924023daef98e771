#pragma once
// The record members behind the numbered fields (numbered as Record::fieldText numbers them), so a
// list registers its columns with the filter by their field numbers alone. The filter reads the
// members themselves: no text is made per row.
#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "base/cp1251.h"
#include "data/records.h"
#include "lists/listdescription.h"
#include "lists/listfilter.h"

namespace dorv {

template <typename Record>
constexpr auto recordMembers();

template <>
constexpr auto recordMembers<DataFileRecord>() {
    using R = DataFileRecord;
    return std::tuple{&R::POLUCH_ID, &R::NAME, &R::INN, &R::BANK, &R::KORR_SHET, &R::SHET, &R::BIK};
}

template <>
constexpr auto recordMembers<DorvenkiRecord>() {
    using R = DorvenkiRecord;
    return std::tuple{&R::PL_ID,     &R::PL_DATA, &R::VID_PLATEZA, &R::POLUCHATEL_ID, &R::SUMMA,
                      &R::SUMMAPROP, &R::VID_OPL, &R::NAZN_PL,     &R::NAZ_PL,        &R::KOD,
                      &R::SROK_PL,   &R::OHER_PL, &R::REZ_POLE};
}

// Registers field under header (Windows-1251); false for a field number the record does not have.
template <typename Record>
bool addFilterField(ListFilter<Record>& filter, const std::string& header, const Picture& picture, int field) {
    constexpr auto members = recordMembers<Record>();
    static_assert(std::tuple_size_v<decltype(members)> == Record::fieldCount);
    bool added = false;
    std::apply(
        [&](auto... member) {
            int i = 0;
            ((i++ == field ? (filter.add(header, picture, member, field), added = true) : false), ...);
        },
        members);
    return added;
}

// Every column of a list under its header text, with its picture and field. Columns whose picture
// or field cannot be had are left out.
template <typename Record>
void addFilterColumns(ListFilter<Record>& filter, const std::vector<ListColumn>& columns, const LongDateMask* longDate) {
    for (const ListColumn& c : columns)
        if (auto picture = Picture::parse(c.picture, longDate)) addFilterField(filter, cp1251(c.header), *picture, c.field);
}

} // namespace dorv
