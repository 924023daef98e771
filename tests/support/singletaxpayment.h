#pragma once
// The single tax payment as an accountant enters it: the treasury payee and the order's budget
// values, for the tests of today's form.
#include "base/cp1251.h"
#include "data/records.h"

namespace dorv::test {

inline void fillTreasuryPayee(DataFileRecord& p) {
    p.NAME = cp1251("Казначейство России (ФНС России)");
    p.INN = "7727406020";
    p.KPP = "770701001";
    p.BANK = cp1251("ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области, г Тула");
    p.BIK = "017003983";
    p.KORR_SHET = "40102810445370000059";
    p.SHET = "03100643000000018500";
}

// 12 345,67 with status 01, the single tax payment's КБК and "0" in 105 to 109 and the code.
inline void fillSingleTaxPayment(DorvenkiRecord& o) {
    o.VID_PLATEZA = cp1251("электронно");
    o.SUMMA = "12345.67";
    o.VID_OPL = "01";
    o.OHER_PL = "5";
    o.KOD = "0";
    o.NAZN_PL = cp1251("Единый налоговый платеж");
    o.STATUS = "01";
    o.KBK = "18201061201010000510";
    o.OKTMO = "0";
    o.OSNOV = "0";
    o.PERIOD = "0";
    o.NOMER_DOK = "0";
    o.DATA_DOK = "0";
}

} // namespace dorv::test
