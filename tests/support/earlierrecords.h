#pragma once
// A payee and an order with every field the layout before the budget row had filled: as the SQL another
// tool writes them into a stored table of that layout, and as they read after the upgrade.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/cp1251.h"
#include "data/records.h"

namespace dorv::test {

// Column names as both stores take them; the values as SQL text (UTF-8).
inline const std::string kEarlierPayeeColumns = "poluch_id, name, inn, bank, korr_shet, shet, bik";
inline std::string earlierPayeeValues(int id, const std::string& name) {
    return std::to_string(id) + ", '" + name + "', '7702', 'ПАО Банк', '30101810400000000225', '40702810900000000001', '044525225'";
}
inline const std::string kEarlierOrderColumns =
    "pl_id, pl_data, vid_plateza, poluchatel_id, summa, summaprop, vid_opl, nazn_pl, naz_pl, kod, srok_pl, oher_pl, rez_pole";
inline std::string earlierOrderValues(std::uint32_t id, std::int32_t payee) {
    return std::to_string(id) + ", 100, 'электронно', " + std::to_string(payee) +
           ", '20', 'Двадцать рублей', '01', 'За товар по счету 7', 'оч', '0', '01.02.2024', '5', 'рез'";
}

inline DataFileRecord earlierPayee(int id, const std::string& name) {
    DataFileRecord r;
    r.POLUCH_ID = id;
    r.NAME = cp1251(name);
    r.INN = "7702";
    r.BANK = cp1251("ПАО Банк");
    r.KORR_SHET = "30101810400000000225";
    r.SHET = "40702810900000000001";
    r.BIK = "044525225";
    return r;
}
inline DorvenkiRecord earlierOrder(std::uint32_t id, std::int32_t payee) {
    DorvenkiRecord r;
    r.PL_ID = id;
    r.PL_DATA = 100;
    r.VID_PLATEZA = cp1251("электронно");
    r.POLUCHATEL_ID = payee;
    r.SUMMA = "20";
    r.SUMMAPROP = cp1251("Двадцать рублей");
    r.VID_OPL = "01";
    r.NAZN_PL = cp1251("За товар по счету 7");
    r.NAZ_PL = cp1251("оч");
    r.KOD = "0";
    r.SROK_PL = "01.02.2024";
    r.OHER_PL = "5";
    r.REZ_POLE = cp1251("рез");
    return r;
}

// The fields today's form added, each filled to its full width.
inline void fillBudgetFields(DorvenkiRecord& r) {
    r.KOD = "0000000000000000000000025";
    r.NAZN_PL = std::string(209, 'n') + "z";
    r.STATUS = "01";
    r.KBK = "18201061201010000510";
    r.OKTMO = "70701000001";
    r.OSNOV = cp1251("ТП");
    r.PERIOD = cp1251("МС.01.2025");
    r.NOMER_DOK = "123456789012345";
    r.DATA_DOK = "01.02.2025";
    r.TIP_PL = "0";
}

// A field's number in its record, for a filter that names it.
template <typename Record>
int fieldNumber(std::string_view name) {
    for (int i = 0; i < Record::fieldCount; ++i)
        if (name == Record::fields[static_cast<std::size_t>(i)].name) return i;
    return -1;
}

} // namespace dorv::test
