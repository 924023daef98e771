#include "data/records.h"

#include <charconv>

#include "base/cp1251.h"

namespace dorv {
namespace {

std::int64_t parseNumber(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    std::int64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

} // namespace

const std::array<FieldInfo, DorvenkiRecord::fieldCount> DorvenkiRecord::fields = {{
    {"PL_ID", FieldKind::ULong, 4},
    {"PL_DATA", FieldKind::Date, 4},
    {"VID_PLATEZA", FieldKind::String, 20},
    {"POLUCHATEL_ID", FieldKind::Long, 4},
    {"SUMMA", FieldKind::String, 20},
    {"SUMMAPROP", FieldKind::String, 200},
    {"VID_OPL", FieldKind::String, 10},
    {"NAZN_PL", FieldKind::String, 200},
    {"NAZ_PL", FieldKind::String, 20},
    {"KOD", FieldKind::String, 10},
    {"SROK_PL", FieldKind::String, 20},
    {"OHER_PL", FieldKind::String, 20},
    {"REZ_POLE", FieldKind::String, 20},
}};

const std::array<FieldInfo, DataFileRecord::fieldCount> DataFileRecord::fields = {{
    {"POLUCH_ID", FieldKind::Long, 4},
    {"NAME", FieldKind::String, 120},
    {"INN", FieldKind::String, 20},
    {"BANK", FieldKind::String, 120},
    {"KORR_SHET", FieldKind::String, 30},
    {"SHET", FieldKind::String, 30},
    {"BIK", FieldKind::String, 12},
}};

void DorvenkiRecord::applyInitialValues() { VID_PLATEZA = cp1251("электронно"); }

std::string DorvenkiRecord::fieldText(int i) const {
    switch (i) {
    case 0: return std::to_string(PL_ID);
    case 1: return std::to_string(PL_DATA);
    case 2: return VID_PLATEZA.str();
    case 3: return std::to_string(POLUCHATEL_ID);
    case 4: return SUMMA.str();
    case 5: return SUMMAPROP.str();
    case 6: return VID_OPL.str();
    case 7: return NAZN_PL.str();
    case 8: return NAZ_PL.str();
    case 9: return KOD.str();
    case 10: return SROK_PL.str();
    case 11: return OHER_PL.str();
    case 12: return REZ_POLE.str();
    default: return {};
    }
}

void DorvenkiRecord::setFieldText(int i, std::string_view v) {
    switch (i) {
    case 0: PL_ID = static_cast<std::uint32_t>(parseNumber(v)); break;
    case 1: PL_DATA = static_cast<StandardDate>(parseNumber(v)); break;
    case 2: VID_PLATEZA = v; break;
    case 3: POLUCHATEL_ID = static_cast<std::int32_t>(parseNumber(v)); break;
    case 4: SUMMA = v; break;
    case 5: SUMMAPROP = v; break;
    case 6: VID_OPL = v; break;
    case 7: NAZN_PL = v; break;
    case 8: NAZ_PL = v; break;
    case 9: KOD = v; break;
    case 10: SROK_PL = v; break;
    case 11: OHER_PL = v; break;
    case 12: REZ_POLE = v; break;
    default: break;
    }
}

std::string DataFileRecord::fieldText(int i) const {
    switch (i) {
    case 0: return std::to_string(POLUCH_ID);
    case 1: return NAME.str();
    case 2: return INN.str();
    case 3: return BANK.str();
    case 4: return KORR_SHET.str();
    case 5: return SHET.str();
    case 6: return BIK.str();
    default: return {};
    }
}

void DataFileRecord::setFieldText(int i, std::string_view v) {
    switch (i) {
    case 0: POLUCH_ID = static_cast<std::int32_t>(parseNumber(v)); break;
    case 1: NAME = v; break;
    case 2: INN = v; break;
    case 3: BANK = v; break;
    case 4: KORR_SHET = v; break;
    case 5: SHET = v; break;
    case 6: BIK = v; break;
    default: break;
    }
}

} // namespace dorv
