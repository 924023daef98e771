#pragma once
// Which form a payment order is printed on: the earlier edition (the default) or today's form
// 0401060. The choice lives in the settings file, section "Print", key "Form".
#include <memory>

#include "printing/orderlayout.h"

namespace dorv {

class IniFile;

enum class PrintedForm { Earlier, Current };

// Earlier without a settings file and for anything but the current form's value.
PrintedForm printedForm(const IniFile* ini);
// False when the file could not be written.
bool keepPrintedForm(IniFile& ini, PrintedForm form);

std::unique_ptr<PageLayout> pageLayoutFor(PrintedForm form, const TextMeasurer& measure, const LongDateMask* longDate);

} // namespace dorv
