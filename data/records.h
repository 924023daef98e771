#pragma once
// The record buffers of the two data files and the payer's details.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/dates.h"
#include "base/fixedstring.h"

namespace dorv {

enum class FieldKind { Long, ULong, Date, String };

struct FieldInfo {
    const char* name; // as the dictionary spells it, without the file prefix
    FieldKind kind;
    int width; // bytes: 4 for numbers, n for STRING(n)
};

// DORVENKI: one payment order, 552 bytes on the original layout; the budget fields and the wider
// code and purpose of today's form come after it.
struct DorvenkiRecord {
    std::uint32_t PL_ID = 0;
    StandardDate PL_DATA = 0;
    FixedString<20> VID_PLATEZA;
    std::int32_t POLUCHATEL_ID = 0;
    FixedString<20> SUMMA;
    FixedString<200> SUMMAPROP;
    FixedString<10> VID_OPL;
    FixedString<210> NAZN_PL;
    FixedString<20> NAZ_PL;
    FixedString<25> KOD; // УИН: 20 or 25 characters, "0" for a budget payment without one
    FixedString<20> SROK_PL;
    FixedString<20> OHER_PL;
    FixedString<20> REZ_POLE;
    // The budget row: payer status (101), КБК (104), ОКТМО (105), basis (106), period (107),
    // document number (108) and date (109) as printed, payment kind (110).
    FixedString<2> STATUS;
    FixedString<20> KBK;
    FixedString<11> OKTMO;
    FixedString<2> OSNOV;
    FixedString<10> PERIOD;
    FixedString<15> NOMER_DOK;
    FixedString<10> DATA_DOK;
    FixedString<2> TIP_PL;

    static constexpr int fieldCount = 21;
    static const std::array<FieldInfo, fieldCount> fields;

    void clear() { *this = DorvenkiRecord(); }
    // The values a new order starts with, after the buffer has been cleared.
    void applyInitialValues();
    // Field access by position (0-based) for the history copy, the filter and the store;
    // numbers and dates as decimal digits.
    std::string fieldText(int i) const;
    void setFieldText(int i, std::string_view cp1251);
    bool operator==(const DorvenkiRecord&) const = default;
};

// DATAFILE: one payee, 336 bytes on the original layout, then its КПП.
struct DataFileRecord {
    std::int32_t POLUCH_ID = 0;
    FixedString<120> NAME;
    FixedString<20> INN;
    FixedString<120> BANK;
    FixedString<30> KORR_SHET;
    FixedString<30> SHET;
    FixedString<12> BIK;
    FixedString<9> KPP;

    static constexpr int fieldCount = 8;
    static const std::array<FieldInfo, fieldCount> fields;

    void clear() { *this = DataFileRecord(); }
    void applyInitialValues() {}
    std::string fieldText(int i) const;
    void setFieldText(int i, std::string_view cp1251);
    bool operator==(const DataFileRecord&) const = default;
};

// CNST: the payer's own details, shared by every window.
struct PayerDetails {
    FixedString<60> Name;
    FixedString<20> INN;
    FixedString<120> Bank;
    FixedString<30> korr_shet;
    FixedString<30> shet;
    FixedString<12> bik;
    FixedString<9> KPP;

    bool operator==(const PayerDetails&) const = default;
};

} // namespace dorv
