/*
 * Keeps the chosen form as one string in the settings and builds the layout object that goes with
 * the choice.
 */
#include "printing/printedform.h"

#include "base/inifile.h"
#include "printing/currentformlayout.h"

namespace dorv {
namespace {

constexpr const char* kSection = "Print";
constexpr const char* kKey = "Form";
constexpr const char* kCurrent = "0401060";
// Not compared on reading: a value other than kCurrent reads back as Earlier, so this string just
// has to differ from kCurrent.
constexpr const char* kEarlier = "Earlier";

} // namespace

PrintedForm printedForm(const IniFile* ini) {
    return ini && ini->read(kSection, kKey) == kCurrent ? PrintedForm::Current : PrintedForm::Earlier;
}

bool keepPrintedForm(IniFile& ini, PrintedForm form) {
    return ini.write(kSection, kKey, form == PrintedForm::Current ? kCurrent : kEarlier);
}

std::unique_ptr<PageLayout> pageLayoutFor(PrintedForm form, const TextMeasurer& measure, const LongDateMask* longDate) {
    if (form == PrintedForm::Current) return std::make_unique<CurrentFormLayout>(measure, longDate);
    return std::make_unique<OrderLayout>(measure, longDate);
}

} // namespace dorv
