#pragma once
// The long-date mask from the system's regional settings, read once at start.
#include <QLocale>

#include "data/datepicture.h"

namespace dorv {

// The long-date pattern and the short-date order of locale; a pattern with a character that
// Windows-1251 cannot hold counts as none (the default pattern).
LongDateMask systemLongDateMask(const LocaleTexts& texts, const QLocale& locale = QLocale::system());

} // namespace dorv
