#pragma once
// A list registers its columns with the filter by their field numbers alone (numbered as
// Record::fieldText numbers them); the filter reads the members the record's description names, so
// no text is made per row.
#include <cstddef>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "data/recorddescription.h"
#include "lists/listdescription.h"
#include "lists/listfilter.h"

namespace dorv {

// Registers field under header (Windows-1251); false for a field number the record does not have.
template <typename Record>
bool addFilterField(ListFilter<Record>& filter, const std::string& header, const Picture& picture, int field,
                    bool amount = false) {
    return withField<Record>(field, [&](const auto& f) { filter.add(header, picture, f.member, field, amount); });
}

// Every column of a list under its header text, with its picture and field. Columns whose picture
// or field cannot be had are left out.
template <typename Record>
void addFilterColumns(ListFilter<Record>& filter, const std::vector<ListColumn>& columns, const LongDateMask* longDate) {
    for (const ListColumn& c : columns)
        if (auto picture = Picture::parse(c.picture, longDate)) addFilterField(filter, cp1251(c.header), *picture, c.field, c.amount);
}

} // namespace dorv
