/*
 * Gives both record types run-time field access by position, built on their compile-time
 * descriptions. The templates walk a description through forEachField or withField, and the member
 * functions only choose the record type.
 */
#include "data/records.h"

#include "base/cp1251.h"
#include "data/recorddescription.h"

namespace dorv {
namespace {

template <typename Record>
constexpr std::array<FieldInfo, Record::fieldCount> fieldInfosOf() {
    // fieldCount is written by hand in the record, so a field added to the description alone stops
    // the build here.
    static_assert(fieldCountOf<Record> == Record::fieldCount);
    std::array<FieldInfo, Record::fieldCount> out{};
    forEachField<Record>([&](int i, const auto& f) { out[static_cast<std::size_t>(i)] = {f.name, f.kind, f.width()}; });
    return out;
}

// A position that matches no field gives an empty string.
template <typename Record>
std::string textOf(const Record& r, int i) {
    std::string out;
    withField<Record>(i, [&](const auto& f) { out = fieldTextOf(r, f); });
    return out;
}

// An unmatched position changes nothing. A number field given text that does not parse is set to
// 0.
template <typename Record>
void setTextOf(Record& r, int i, std::string_view v) {
    withField<Record>(i, [&](const auto& f) { setFieldTextOf(r, f, v); });
}

} // namespace

const std::array<FieldInfo, DorvenkiRecord::fieldCount> DorvenkiRecord::fields = fieldInfosOf<DorvenkiRecord>();
const std::array<FieldInfo, DataFileRecord::fieldCount> DataFileRecord::fields = fieldInfosOf<DataFileRecord>();

void DorvenkiRecord::applyInitialValues() { VID_PLATEZA = cp1251("электронно"); }

std::string DorvenkiRecord::fieldText(int i) const { return textOf(*this, i); }
void DorvenkiRecord::setFieldText(int i, std::string_view v) { setTextOf(*this, i, v); }
std::string DataFileRecord::fieldText(int i) const { return textOf(*this, i); }
void DataFileRecord::setFieldText(int i, std::string_view v) { setTextOf(*this, i, v); }

} // namespace dorv
